/*
 * Test doubles for platform services that only record what they are asked: the keep-awake state
 * with its call count, scheduled notifications, the daily reminder time, and a reachability status
 * that the test sets.
 */
#pragma once

#include "platform/PlatformServices.h"

#include <optional>

class RecordingKeepAwake : public KeepAwake {
public:
    void setIdleTimerDisabled(bool disabled) override {
        m_disabled = disabled;
        // Counts every call, including one that repeats the current value.
        ++changes;
    }
    bool idleTimerDisabled() const override { return m_disabled; }
    int changes = 0;

private:
    bool m_disabled = false;
};

class RecordingNotificationScheduler : public LocalNotificationScheduler {
public:
    void schedule(const LocalNotification& notification) override {
        m_scheduled.push_back(notification);
    }
    void cancelAll() override {
        m_scheduled.clear();
        ++cancelCount;
    }
    std::vector<LocalNotification> scheduled() const override { return m_scheduled; }
    void setIconBadgeNumber(int number) override { badge = number; }
    // The user opens `notification`, as from the desktop's notification list.
    void open(const LocalNotification& notification) {
        // Runs the receive callback, if one is set, with the notification as given; it need not be
        // among those scheduled.
        if (didReceiveLocalNotification)
            didReceiveLocalNotification(notification);
    }
    int cancelCount = 0;
    // -1 until setIconBadgeNumber is first called.
    int badge = -1;

private:
    std::vector<LocalNotification> m_scheduled;
};

class RecordingBackgroundReminder : public BackgroundReminder {
public:
    void scheduleDaily(const QTime& time) override { daily = time; }
    void cancel() override {
        // Empties daily and counts, even when nothing was scheduled.
        daily.reset();
        ++cancelCount;
    }
    std::optional<QTime> daily;
    int cancelCount = 0;
};

// A watcher whose status the test sets; setStatus reports a change.
class RecordingReachabilityWatcher : public ReachabilityWatcher {
    Q_OBJECT
public:
    explicit RecordingReachabilityWatcher(QString watchedHost) : host(std::move(watchedHost)) {}
    void start() override { started = true; }
    void stop() override { started = false; }
    Status currentStatus() const override { return status; }
    // Emits statusChanged even when the status is unchanged.
    void setStatus(Status s) {
        status = s;
        emit statusChanged();
    }
    QString host;
    bool started = false;
    Status status = Status::Unknown;
};
