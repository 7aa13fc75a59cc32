#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <vector>

// Small platform services whose outcome tests must see. Each has a desktop
// implementation and a recording one (see Platform).

// Keeps the screen from locking (while a recording plays).
class KeepAwake {
public:
    virtual ~KeepAwake() = default;
    virtual void setIdleTimerDisabled(bool disabled) = 0;
    virtual bool idleTimerDisabled() const = 0;
};

// One repeating local notification (the daily study reminder).
struct LocalNotification {
    QDateTime fireDate;
    QTimeZone timeZone;
    bool repeatsDaily = true;
    QString alertBody;
    QString alertAction;
    bool defaultSound = true;
};

// Schedules local notifications; fires them through the desktop's
// notification service while the application runs.
class LocalNotificationScheduler {
public:
    virtual ~LocalNotificationScheduler() = default;
    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;
    // The notifications still to come, each with its next fire date.
    virtual std::vector<LocalNotification> scheduled() const = 0;
    virtual void setIconBadgeNumber(int number) = 0;

    // Called on the main thread when the user opens a delivered notification.
    std::function<void(const LocalNotification&)> didReceiveLocalNotification;
};

// The daily reminder while the application is closed: the desktop's own
// timer service runs the application's reminder-only mode at the time of
// day. Where the desktop offers none, nothing happens.
class BackgroundReminder {
public:
    virtual ~BackgroundReminder() = default;
    virtual void scheduleDaily(const QTime& time) = 0;
    virtual void cancel() = 0;
};

// Watches whether a host is reachable; reports changes on the main thread.
class ReachabilityWatcher : public QObject {
    Q_OBJECT
public:
    enum class Status { NotReachable, ReachableViaWWAN, ReachableViaWiFi, Unknown };
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual Status currentStatus() const = 0;
signals:
    void statusChanged();
};
