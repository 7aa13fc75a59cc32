/*
 * Writes a language code as an HTML comment appended to a stored page and reads it back from the
 * page's last 128 bytes. of() accepts only a code that mark() would write again.
 */
#include "core/PageLanguage.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {
const QByteArray kOpening = "\n<!-- quillory-page-language: ";
const QByteArray kClosing = " -->\n";
constexpr int kTail = 128;
} // namespace

QByteArray PageLanguage::mark(const QString& language) {
    static const QRegularExpression code("^[A-Za-z0-9_-]{0,32}$");
    if (!code.match(language).hasMatch())
        return {};
    return kOpening + language.toLatin1() + kClosing;
}

std::optional<QString> PageLanguage::of(const QByteArray& page) {
    if (!page.endsWith(kClosing))
        return std::nullopt;
    const QByteArray tail = page.right(kTail);
    const qsizetype start = tail.lastIndexOf(kOpening);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + kOpening.size();
    // The code is what lies between the end of the last opening marker and the closing marker.
    // Example: a page ending in mark("de") yields "de".
    const QString language =
        QString::fromLatin1(tail.mid(from, tail.size() - kClosing.size() - from));
    if (mark(language).isEmpty())
        return std::nullopt;
    return language;
}

QByteArray PageLanguage::markOf(const QString& address) {
    const QUrlQuery query{QUrl(address)};
    if (!query.hasQueryItem("language"))
        return {};
    return mark(query.queryItemValue("language", QUrl::FullyDecoded));
}
