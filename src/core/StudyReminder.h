#pragma once

#include "platform/PlatformServices.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

// The daily study reminder: one repeating local notification at the time of
// day the user chose ("HH:mm", local time).
class StudyReminder {
public:
    // Hour and minute of a "HH:mm" text; none unless it is two numbers of
    // one or two digits within a day.
    static std::optional<QTime> parseTime(const QString& text);

    // The first firing at `time` in `zone`: today, or the next calendar day
    // when today's time lies a whole second or more in the past. The next
    // day keeps the wall-clock time across daylight-saving changes.
    static QDateTime nextFireDate(const QTime& time, const QDateTime& now, const QTimeZone& zone);

    static LocalNotification makeNotification(const QDateTime& fireDate, const QTimeZone& zone);

    // Arms the reminder from the stored setting: none cancels every scheduled
    // reminder; an unparsable time leaves whatever is scheduled; otherwise the
    // one reminder replaces every earlier one. The same goes for the
    // reminder while the application is closed, when there is one.
    static void arm(const QVariant& setting, const QDateTime& now, const QTimeZone& zone,
                    LocalNotificationScheduler& scheduler,
                    BackgroundReminder* background = nullptr);
};
