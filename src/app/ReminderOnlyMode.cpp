/*
 * Runs the reminder on its own. exec schedules one study notification on the session bus and spins
 * a local event loop until the notification is answered, closed or fails to show. Answering it
 * brings a running instance forward, or else starts the application with the stored command.
 */
#include "app/ReminderOnlyMode.h"

#include "core/StudyReminder.h"
#include "platform/ApplicationActivation.h"
#include "platform/DesktopNotificationScheduler.h"
#include "platform/SystemClock.h"

#include <QEventLoop>
#include <QProcess>

ReminderOnlyMode::ReminderOnlyMode(QDBusConnection bus, QStringList applicationCommand,
                                   QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_applicationCommand(std::move(applicationCommand)) {
    startApplication = [](const QStringList& command) {
        // An empty command counts as a failed start. Otherwise the first element is the program
        // and the rest are its arguments.
        return !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
    };
}

int ReminderOnlyMode::exec() {
    // Without a bus, or with an instance already running, it leaves with 0 and shows nothing.
    if (!m_bus.isConnected() || ApplicationActivation::isRunning(m_bus))
        return 0;
    SystemClock clock;
    DesktopNotificationScheduler scheduler(clock, m_bus);
    QEventLoop loop;
    int exitCode = 0;
    scheduler.didReceiveLocalNotification = [&](const LocalNotification&) {
        // The application may have been started since the reminder showed.
        if (!ApplicationActivation::activateRunning(m_bus) &&
            !(startApplication && startApplication(m_applicationCommand)))
            exitCode = 1;
        loop.quit();
    };
    // Closing the notification without answering it leaves exitCode at 0.
    connect(&scheduler, &DesktopNotificationScheduler::closed, &loop, &QEventLoop::quit);
    connect(&scheduler, &DesktopNotificationScheduler::showFailed, &loop, [&] {
        exitCode = 1;
        loop.quit();
    });
    const QTimeZone zone = QTimeZone::systemTimeZone();
    LocalNotification notification = StudyReminder::makeNotification(clock.now(), zone);
    // One showing only, because this process ends once the notification is answered or closed.
    notification.repeatsDaily = false;
    scheduler.schedule(notification);
    loop.exec();
    return exitCode;
}
