#pragma once

#include "platform/PlatformServices.h"
#include "platform/Timer.h"

#include <QDBusConnection>
#include <QDBusPendingReply>
#include <QHash>
#include <QList>
#include <QObject>

class Clock;

// Local notifications on the injectable clock, shown through
// org.freedesktop.Notifications (Notify) with the body and the action.
// A notification fires at its fire date; a daily one then moves to the same
// local time of the next calendar day in its time zone (daylight-saving
// safe), and occurrences missed while the machine slept fire once. Opening
// a shown notification calls didReceiveLocalNotification. Without a bus or a
// notification service the firing still happens; only the showing is skipped.
class DesktopNotificationScheduler : public QObject, public LocalNotificationScheduler {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    explicit DesktopNotificationScheduler(Clock& clock,
                                          QDBusConnection bus = QDBusConnection::sessionBus(),
                                          QObject* parent = nullptr);
    ~DesktopNotificationScheduler() override;

    void schedule(const LocalNotification& notification) override;
    void cancelAll() override;
    std::vector<LocalNotification> scheduled() const override { return m_scheduled; }
    // The desktop has no application badge; the number is only kept.
    void setIconBadgeNumber(int number) override { m_badge = number; }
    int iconBadgeNumber() const { return m_badge; }
    // Notifications the service shows now (until it reports them closed).
    int shownCount() const { return int(m_shown.size()); }

    // The first occurrence of `notification` after `now`: its fire date when
    // later, else for a daily one the same local time on a later day.
    static QDateTime nextFireDate(const LocalNotification& notification, const QDateTime& now);

signals:
    // A notification fell due and is being shown.
    void fired(const LocalNotification& notification);
    // The service could not show it (no bus or no notification service).
    void showFailed(const LocalNotification& notification);
    // The service reports a shown notification closed (after its action
    // too).
    void closed(const LocalNotification& notification);

private slots:
    // D-Bus signals of the notification service.
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void arm();
    void fireDue();
    void show(const LocalNotification& notification);
    // The service's answer to showing `notification`: its id, or an error.
    void takeAnswer(const LocalNotification& notification, const QDBusPendingReply<uint>& reply);

    Clock& m_clock;
    QDBusConnection m_bus;
    Timer m_timer;
    std::vector<LocalNotification> m_scheduled;
    QHash<uint, LocalNotification> m_shown;
    // The service's signals may overtake the answer to Notify that names
    // their id (and QtDBus may hand them over first): while answers are
    // awaited, signals for unknown ids wait here for them, in order.
    struct EarlySignal {
        uint id;
        bool closed; // else the action was invoked
    };
    int m_awaitedAnswers = 0;
    QList<EarlySignal> m_early;
    int m_badge = 0;
};
