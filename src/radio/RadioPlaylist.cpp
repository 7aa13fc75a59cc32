/*
 * Classifies station addresses and reads their playlists for the stream worker. Suffix and
 * content-type checks decide whether an address is a playlist, and parse turns a body into stream
 * addresses. The parser picks one format from the text: any "<asx" tag means ref elements; a
 * "[playlist]" or "[Reference]" section header means keyed FileN/RefN lines; otherwise every
 * non-comment line is a candidate. All candidates then pass one shared filter, which resolves
 * relative entries and keeps only stream schemes that have a host.
 */
#include "radio/RadioPlaylist.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
QString suffixOf(const QString& url) {
    const QString path = QUrl(url).path().toLower();
    const qsizetype dot = path.lastIndexOf('.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

bool isStreamScheme(const QString& scheme) {
    static const QStringList schemes{"http", "https", "mms", "mmsh", "mmst"};
    return schemes.contains(scheme.toLower());
}
} // namespace

// A plain prefix test, so "mmsh" and "mmst" addresses count as well.
bool RadioPlaylist::isMmsAddress(const QString& url) {
    return url.startsWith("mms", Qt::CaseInsensitive);
}

bool RadioPlaylist::looksLikePlaylist(const QString& url, const QString& mimeType) {
    static const QStringList suffixes{"pls", "m3u", "asx"};
    static const QStringList types{"audio/x-scpls",  "audio/scpls",        "audio/x-mpegurl",
                                   "audio/mpegurl",  "video/x-ms-asx",     "video/x-ms-asf",
                                   "audio/x-ms-wax", "application/pls+xml"};
    // Parameters after a semicolon are dropped, so "audio/x-mpegurl; charset=utf-8" still matches.
    const QString type = mimeType.section(';', 0, 0).trimmed().toLower();
    return suffixes.contains(suffixOf(url)) || types.contains(type);
}

bool RadioPlaylist::isAsfReference(const QByteArray& body) {
    return body.trimmed().startsWith("[Reference]");
}

std::optional<QStringList> RadioPlaylist::parse(const QByteArray& body, const QString& baseUrl) {
    if (body.size() > kMaxBytes)
        return std::nullopt;
    const QString text = QString::fromUtf8(body);
    QStringList candidates;
    if (text.contains(QRegularExpression("<\\s*asx", QRegularExpression::CaseInsensitiveOption))) {
        static const QRegularExpression ref("<\\s*(?:ref|entryref)\\s+href\\s*=\\s*\"([^\"]*)\"",
                                            QRegularExpression::CaseInsensitiveOption);
        for (auto it = ref.globalMatch(text); it.hasNext();)
            candidates << it.next().captured(1).trimmed();
    } else {
        static const QRegularExpression keyed("^\\s*(?:File|Ref)\\d+\\s*=\\s*(.+)$",
                                              QRegularExpression::CaseInsensitiveOption);
        // Once a section header is present, only keyed lines count, so lines such as
        // "NumberOfEntries=2" or "Title1=…" are skipped.
        const bool keyedList = text.contains(QRegularExpression(
            "^\\s*\\[(playlist|Reference)\\]",
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption));
        for (const QString& raw : text.split(QRegularExpression("[\r\n]+"))) {
            const QString line = raw.trimmed();
            if (keyedList) {
                if (const auto m = keyed.match(line); m.hasMatch())
                    candidates << m.captured(1).trimmed();
            } else if (!line.isEmpty() && !line.startsWith('#')) {
                candidates << line;
            }
        }
    }
    QStringList entries;
    const QUrl base(baseUrl);
    for (const QString& candidate : candidates) {
        // Strict parsing drops a candidate that has illegal characters instead of repairing it.
        QUrl url(candidate, QUrl::StrictMode);
        if (!url.isValid())
            continue;
        if (url.isRelative())
            url = base.resolved(url);
        if (isStreamScheme(url.scheme()) && !url.host().isEmpty())
            entries << url.toString(QUrl::FullyEncoded);
    }
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}
