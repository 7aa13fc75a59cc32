/*
 * Builds stream players in either mode, only for addresses whose scheme that mode accepts,
 * returning null for the rest.
 */
#include "radio/RadioKit.h"

#include <QUrl>

namespace {
bool hasScheme(const QString& url, const QStringList& schemes) {
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && !parsed.host().isEmpty() &&
           schemes.contains(parsed.scheme().toLower());
}
} // namespace

StreamRadioPlayer* RadioKit::httpPlayer(const QString& url, StreamRadioPlayer::SinkFactory sink,
                                        QObject* parent) {
    if (!hasScheme(url, {"http", "https", "mms"}))
        return nullptr;
    return new StreamRadioPlayer(StreamRadioPlayer::Mode::Http, url, std::move(sink), parent);
}

StreamRadioPlayer* RadioKit::mmsPlayer(const QString& url, StreamRadioPlayer::SinkFactory sink,
                                       QObject* parent) {
    if (!hasScheme(url, {"mms", "mmsh", "mmst", "http", "https"}))
        return nullptr;
    return new StreamRadioPlayer(StreamRadioPlayer::Mode::Mms, url, std::move(sink), parent);
}
