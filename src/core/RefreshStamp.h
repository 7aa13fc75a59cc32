#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// The refresh stamps kept in the settings group "system": GMT date texts
// "yyyy-MM-dd HH:mm:ss" under "lastUpdateForPublisher<short name>" and
// "lastUpdateForChannel<channel id>". A stamp is fresh while it is less than
// an hour old. One that is missing, cannot be parsed, or lies in the future
// (a clock set back, a hand-edited file) counts as stale, so the next refresh
// asks again instead of waiting for a moment that may never come.
class RefreshStamp {
public:
    static constexpr qint64 kFreshSeconds = 3600;

    static QString publisherKey(const QString& shortName);
    static QString channelKey(const QString& channelId);

    // The stamp text of `moment` (fixed format and calendar, not a translated one).
    static QString format(const QDateTime& moment);
    static std::optional<QDateTime> parse(const QString& text);
    // Whole seconds from `now` to the stamp, negative for the past; nothing
    // when the text does not parse.
    static std::optional<qint64> howRecent(const QString& text, const QDateTime& now);
    static bool isFresh(const QVariant& stamp, const QDateTime& now);
};
