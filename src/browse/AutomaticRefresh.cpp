#include "browse/AutomaticRefresh.h"

#include <QStringList>
#include <QTimeZone>
#include <cstdlib>

bool AutomaticRefresh::isDue(const QVariant& newestPubDate, const QDateTime& now) {
    if (newestPubDate.isNull() || !newestPubDate.isValid())
        return true;
    // Date and time apart, so that a GMT text is never read as a local time
    // that a daylight-saving gap would make invalid.
    const QStringList parts = newestPubDate.toString().trimmed().split(' ');
    if (parts.size() != 2)
        return false;
    const QDate date = QDate::fromString(parts[0], "yyyy-MM-dd");
    const QTime time = QTime::fromString(parts[1], "HH:mm:ss");
    if (!date.isValid() || !time.isValid())
        return false;
    const QDateTime moment(date, time, QTimeZone::utc());
    // Whole seconds, cut toward zero.
    const qint64 distance = (moment.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000;
    return std::llabs(distance) > kMaxAgeSeconds;
}
