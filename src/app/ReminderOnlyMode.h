#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <functional>

// What the desktop's timer starts while the application is closed
// (--show-reminder): the study reminder, the same notification the running
// application shows. When the application runs, it shows its own and this
// leaves at once. Opening the notification brings the running application
// forward, or starts it with `applicationCommand` (the program and the
// options of the run that set the timer). Ends once the notification is
// answered or closed, or at once without a notification service.
class ReminderOnlyMode : public QObject {
    Q_OBJECT
public:
    ReminderOnlyMode(QDBusConnection bus, QStringList applicationCommand,
                     QObject* parent = nullptr);

    // Runs on the current event loop until the end; the exit code.
    int exec();

    // Starts the application (the default starts `applicationCommand`
    // detached); tests replace it.
    std::function<bool(const QStringList& command)> startApplication;

private:
    QDBusConnection m_bus;
    QStringList m_applicationCommand;
};
