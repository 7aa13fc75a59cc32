/*
 * Parses the page's bridge addresses into a BridgeRequest and reads typed values from its
 * arguments. parse() splits the text on "/", then "?", then "=". Each accessor looks up one key
 * and reads it with readInt, readFloat, a digit pattern or URL checks, falling back to 0, empty or
 * none.
 */
#include "reader/BridgeRequest.h"

#include <QRegularExpression>
#include <limits>

namespace {

BridgeRequest::Function functionNamed(const QString& name) {
    using F = BridgeRequest::Function;
    // Names are matched with exact case; any other name gives Unknown.
    static const QMap<QString, F> functions{
        {"share", F::Share},       {"showImage", F::ShowImage},
        {"section", F::Section},   {"playSection", F::PlaySection},
        {"appStore", F::AppStore}, {"redirect", F::Redirect},
    };
    return functions.value(name, F::Unknown);
}

} // namespace

std::optional<BridgeRequest> BridgeRequest::parse(const QString& address) {
    const QStringList parts = address.split('/');
    if (parts.size() != 4 || parts[0].compare("jsbridge:", Qt::CaseInsensitive) != 0 ||
        !parts[1].isEmpty())
        return std::nullopt;

    BridgeRequest request;
    request.object = parts[2];
    const QStringList pieces = parts[3].split('?');
    request.functionName = pieces[0];
    request.function = functionNamed(request.functionName);
    // A trailing "?" alone still sets arguments, to an empty map.
    if (pieces.size() >= 2) {
        QMap<QString, QString> arguments;
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const QStringList keyValue = pieces[i].split('=');
            if (keyValue.size() == 2)
                arguments.insert(keyValue[0], keyValue[1]);
        }
        request.arguments = arguments;
    }
    return request;
}

QString BridgeRequest::addressText(const QUrl& url) {
    return QString::fromUtf8(url.toEncoded());
}

bool BridgeRequest::isBridgeScheme(const QUrl& url) {
    return url.scheme().compare("jsbridge", Qt::CaseInsensitive) == 0;
}

QString BridgeRequest::argument(const QString& key) const {
    return arguments ? arguments->value(key) : QString();
}

int BridgeRequest::section() const {
    return readInt(argument("section"));
}

float BridgeRequest::currentTime() const {
    return readFloat(argument("currentTime"));
}

std::optional<float> BridgeRequest::sectionSeconds() const {
    const QStringList parts = argument("sectionTime").split(':');
    if (parts.size() != 3)
        return std::nullopt;
    const float minutes = readFloat(parts[0]);
    const float seconds = readFloat(parts[1]);
    const float hundredths = readFloat(parts[2]);
    // Example: "1:05:50" gives 60 + 5 + 0.5 + 0.01 = 65.51; a part that is not a number counts as
    // 0.
    return minutes * 60.0f + seconds + hundredths / 100.0f + 0.01f;
}

std::optional<QString> BridgeRequest::appId() const {
    static const QRegularExpression digits("^[0-9]+$");
    const QString id = argument("appId");
    // An empty or absent id fails the match, since the pattern needs at least one digit.
    if (!digits.match(id).hasMatch())
        return std::nullopt;
    return id;
}

std::optional<QUrl> BridgeRequest::redirectUrl() const {
    const QUrl url(argument("url"), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme == "http" || scheme == "https") && !url.host().isEmpty())
        return url;
    // mailto needs a non-empty path, that is, a recipient.
    if (scheme == "mailto" && !url.path().isEmpty())
        return url;
    return std::nullopt;
}

int BridgeRequest::readInt(const QString& text) {
    static const QRegularExpression number("^\\s*([+-]?[0-9]+)");
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    // toLongLong fails only for digits beyond the 64-bit range; the sign then picks the int limit.
    // A value that fits, such as 99999999999, is clamped to INT_MAX instead.
    const qlonglong value = match.captured(1).toLongLong(&ok);
    if (!ok)
        return match.captured(1).startsWith('-') ? std::numeric_limits<int>::min()
                                                 : std::numeric_limits<int>::max();
    return int(std::clamp<qlonglong>(value, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

float BridgeRequest::readFloat(const QString& text) {
    static const QRegularExpression number(
        "^\\s*([+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?)");
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0f;
    return match.captured(1).toFloat();
}
