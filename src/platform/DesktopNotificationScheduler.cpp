/*
 * Keeps scheduled notifications in a list and arms one single-shot Timer for the earliest fire
 * date. When the timer fires, fireDue collects what is due, moves daily notifications forward and
 * drops one-shot ones, re-arms, and then emits fired and sends each notification to the desktop
 * notification service over D-Bus without waiting. The id in the service's reply maps to the
 * notification in m_shown, so later ActionInvoked and NotificationClosed signals can be matched to
 * it. These signals may come before the reply; while any reply is outstanding, signals for unknown
 * ids are parked in m_early and replayed by takeAnswer.
 */
#include "platform/DesktopNotificationScheduler.h"

#include "platform/Clock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <algorithm>

DesktopNotificationScheduler::DesktopNotificationScheduler(Clock& clock, QDBusConnection bus,
                                                           QObject* parent)
    : QObject(parent), m_clock(clock), m_bus(std::move(bus)), m_timer(clock) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &Timer::timeout, this, &DesktopNotificationScheduler::fireDue);
    // Without a connection nothing is subscribed, and show reports showFailed for every
    // notification.
    if (m_bus.isConnected()) {
        // QtDBus offers no functor form for bus signals.
        m_bus.connect(kService, kPath, kInterface, "ActionInvoked", this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(kService, kPath, kInterface, "NotificationClosed", this,
                      SLOT(onNotificationClosed(uint, uint)));
    }
}

DesktopNotificationScheduler::~DesktopNotificationScheduler() = default;

QDateTime DesktopNotificationScheduler::nextFireDate(const LocalNotification& notification,
                                                     const QDateTime& now) {
    const QTimeZone zone =
        notification.timeZone.isValid() ? notification.timeZone : QTimeZone::systemTimeZone();
    QDateTime next = notification.fireDate.toTimeZone(zone);
    // A past one-shot date is returned unchanged.
    if (next > now || !notification.repeatsDaily)
        return next;
    // Step in calendar days from the first fire date so that the local time
    // of day stays put across daylight-saving changes.
    const QDateTime first = next;
    // Example: the first firing is at 08:00 on some day, and now is 09:00 three days later. daysTo
    // gives 3, but that day's 08:00 is not after now, so the loop steps to 08:00 on the fourth
    // day. The clamp keeps days at 0 or more.
    qint64 days = std::max<qint64>(0, first.daysTo(now.toTimeZone(zone)));
    next = first.addDays(days);
    while (next <= now)
        next = first.addDays(++days);
    return next;
}

void DesktopNotificationScheduler::schedule(const LocalNotification& notification) {
    // A notification without a valid fire date is dropped silently.
    if (!notification.fireDate.isValid())
        return;
    m_scheduled.push_back(notification);
    arm();
}

void DesktopNotificationScheduler::cancelAll() {
    m_scheduled.clear();
    m_timer.stop();
}

void DesktopNotificationScheduler::arm() {
    // The timer restarts from the earliest entry of the whole list; past dates clamp to 0 and fire
    // at once.
    m_timer.stop();
    if (m_scheduled.empty())
        return;
    const auto earliest =
        std::min_element(m_scheduled.begin(), m_scheduled.end(),
                         [](const LocalNotification& a, const LocalNotification& b) {
                             return a.fireDate < b.fireDate;
                         });
    m_timer.start(std::max<qint64>(0, earliest->fireDate.toMSecsSinceEpoch() -
                                          m_clock.currentMSecsSinceEpoch()));
}

void DesktopNotificationScheduler::fireDue() {
    const QDateTime now = m_clock.now();
    std::vector<LocalNotification> due;
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
        if (it->fireDate > now) {
            ++it;
            continue;
        }
        due.push_back(*it);
        if (it->repeatsDaily) {
            // The next date is computed from now, so several days missed while asleep collapse
            // into a single firing.
            it->fireDate = nextFireDate(*it, now);
            ++it;
        } else {
            // erase returns the next element, so removal does not skip or invalidate the walk.
            it = m_scheduled.erase(it);
        }
    }
    // The timer is re-armed before any signal is emitted, so a handler that schedules or cancels
    // works on the updated list; the due copies are local and are all still shown.
    arm();
    for (const LocalNotification& notification : due) {
        emit fired(notification);
        show(notification);
    }
}

void DesktopNotificationScheduler::show(const LocalNotification& notification) {
    if (!m_bus.isConnected()) {
        emit showFailed(notification);
        return;
    }
    // The desktop shows the application's name and, through its desktop
    // entry, its icon.
    QString appName = QGuiApplication::applicationDisplayName();
    if (appName.isEmpty())
        appName = QStringLiteral("Quillory");
    // Actions come in key and label pairs. The key default is the action for clicking the body,
    // and alertAction is its label.
    QStringList actions{QStringLiteral("default"), notification.alertAction};
    QVariantMap hints;
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    if (notification.defaultSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    // The Notify arguments are: application name, replaces-id 0 (a new notification), no icon,
    // summary, body, actions, hints and timeout -1 (the server's default).
    message << appName << uint(0) << QString() << appName << notification.alertBody << actions
            << hints << int(-1);
    // The counter goes up before the call, so signals that arrive ahead of the reply are parked
    // rather than dropped.
    ++m_awaitedAnswers;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, notification](QDBusPendingCallWatcher* w) {
                // The watcher is still inside its own finished signal, so it is deleted later
                // rather than now.
                w->deleteLater();
                takeAnswer(notification, *w);
            });
}

void DesktopNotificationScheduler::takeAnswer(const LocalNotification& notification,
                                              const QDBusPendingReply<uint>& reply) {
    // The count drops first, so the loop knows whether any other reply is still outstanding.
    --m_awaitedAnswers;
    const bool shown = !reply.isError();
    QList<EarlySignal> early;
    for (auto it = m_early.begin(); it != m_early.end();) {
        // On error, no parked signal matches. Signals for other ids stay only while other replies
        // are outstanding, and are discarded once none are.
        const bool ours = shown && it->id == reply.value();
        if (ours)
            early << *it;
        // Once no answer is awaited, the rest were other programs' signals.
        it = ours || m_awaitedAnswers == 0 ? m_early.erase(it) : it + 1;
    }
    if (!shown) {
        emit showFailed(notification);
        return;
    }
    // The notification is registered before the parked signals are replayed, so the handlers below
    // find it.
    m_shown.insert(reply.value(), notification);
    for (const EarlySignal& signal : early) {
        // Parked signals replay in arrival order; a close removes the notification from m_shown.
        if (signal.closed)
            onNotificationClosed(signal.id, 0);
        else
            onActionInvoked(signal.id, QString());
    }
}

void DesktopNotificationScheduler::onActionInvoked(uint id, const QString& actionKey) {
    Q_UNUSED(actionKey)
    const auto it = m_shown.constFind(id);
    if (it == m_shown.cend()) {
        // An unknown id with no reply outstanding belongs to another program and is ignored.
        if (m_awaitedAnswers > 0)
            m_early << EarlySignal{id, false};
        return;
    }
    // The notification is copied before the callback, so the callback may change the scheduler.
    const LocalNotification notification = *it;
    if (didReceiveLocalNotification)
        didReceiveLocalNotification(notification);
}

void DesktopNotificationScheduler::onNotificationClosed(uint id, uint reason) {
    Q_UNUSED(reason)
    const auto it = m_shown.constFind(id);
    if (it == m_shown.cend()) {
        if (m_awaitedAnswers > 0)
            m_early << EarlySignal{id, true};
        return;
    }
    const LocalNotification notification = *it;
    // The entry is removed before the signal, so shownCount already excludes it inside handlers.
    m_shown.erase(it);
    emit closed(notification);
}
