/*
 * Turns the stored reminder time into a next firing date and a daily repeating notification. arm
 * runs parseTime, then nextFireDate and makeNotification, then clears the scheduler and hands it
 * the one notification, mirroring this on the background reminder when one is given.
 */
#include "core/StudyReminder.h"

#include "platform/Localization.h"

#include <QRegularExpression>

std::optional<QTime> StudyReminder::parseTime(const QString& text) {
    // Surrounding whitespace is allowed, and single digits are too, so "7:5" means 07:05.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    // QTime rejects hour 24 and up and minute 60 and up, so "24:00" gives none.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QDateTime StudyReminder::nextFireDate(const QTime& time, const QDateTime& now,
                                      const QTimeZone& zone) {
    // Today is taken in the reminder's zone, which need not be the zone of now.
    const QDate today = now.toTimeZone(zone).date();
    QDateTime fire(today, time, zone);
    // Whole seconds, truncated toward zero: a time less than a second ago
    // still counts as today.
    if ((fire.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000 < 0)
        fire = QDateTime(today.addDays(1), time, zone);
    return fire;
}

LocalNotification StudyReminder::makeNotification(const QDateTime& fireDate,
                                                  const QTimeZone& zone) {
    LocalNotification notification;
    notification.fireDate = fireDate;
    notification.timeZone = zone;
    notification.repeatsDaily = true;
    notification.alertBody = localized("It's time to learn english");
    notification.alertAction = localized("Launch");
    notification.defaultSound = true;
    return notification;
}

void StudyReminder::arm(const QVariant& setting, const QDateTime& now, const QTimeZone& zone,
                        LocalNotificationScheduler& scheduler, BackgroundReminder* background) {
    if (setting.isNull()) {
        scheduler.cancelAll();
        if (background)
            background->cancel();
        return;
    }
    const std::optional<QTime> time = parseTime(setting.toString());
    // Returning before any cancel keeps whatever was scheduled before.
    if (!time)
        return;
    const LocalNotification notification = makeNotification(nextFireDate(*time, now, zone), zone);
    // Cancelling first leaves exactly one scheduled reminder.
    scheduler.cancelAll();
    scheduler.schedule(notification);
    if (background)
        background->scheduleDaily(*time);
}
