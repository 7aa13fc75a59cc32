#include "core/RefreshStamp.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString RefreshStamp::publisherKey(const QString& shortName) {
    return QStringLiteral("lastUpdateForPublisher") + shortName;
}

QString RefreshStamp::channelKey(const QString& channelId) {
    return QStringLiteral("lastUpdateForChannel") + channelId;
}

QString RefreshStamp::format(const QDateTime& moment) {
    return QLocale::c().toString(moment.toUTC(), kFormat);
}

std::optional<QDateTime> RefreshStamp::parse(const QString& text) {
    // Read as fields, not as a local time: a GMT text may name a moment that
    // does not exist on the local clock (a daylight-saving gap).
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<qint64> RefreshStamp::howRecent(const QString& text, const QDateTime& now) {
    const auto moment = parse(text);
    if (!moment)
        return std::nullopt;
    // Truncated toward zero, as whole seconds of a difference are.
    return (moment->toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000;
}

bool RefreshStamp::isFresh(const QVariant& stamp, const QDateTime& now) {
    if (stamp.typeId() != QMetaType::QString)
        return false;
    const auto recent = howRecent(stamp.toString(), now);
    return recent && *recent <= 0 && *recent > -kFreshSeconds;
}
