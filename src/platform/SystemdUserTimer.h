#pragma once

#include "platform/PlatformServices.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

// A daily timer of the user's systemd instance that runs a command while the
// application is closed: "<name>.timer" and "<name>.service" in the user's
// unit folder, enabled with `systemctl --user daemon-reload` and
// `enable --now`, disabled and removed on cancel.
//
// Changes are carried out in the background, one systemctl call after the
// other (a busy user manager may be slow to answer); a change asked for
// meanwhile replaces the one still waiting, and settled() tells when the
// last one is done. Without a user instance that answers (containers, CI)
// nothing is written, and cancelling still removes files left by an earlier
// run. Failures are only logged: the reminder in the running application
// stays. Main thread only.
class SystemdUserTimer : public QObject, public BackgroundReminder {
    Q_OBJECT
public:
    struct Units {
        QString description;
        QString onCalendar;
        QStringList command; // the program (absolute) and its arguments
    };

    // `command` runs when the timer fires; `unitDirectory` is usually
    // userUnitDirectory().
    SystemdUserTimer(QString name, QString description, QStringList command, QString unitDirectory,
                     QObject* parent = nullptr);
    ~SystemdUserTimer() override;

    // $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user.
    static QString userUnitDirectory(
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // The ExecStart value that runs `command` as it stands: each part in
    // double quotes with "\", """ and control characters escaped and "%"
    // doubled (no specifiers); "$" is doubled in the arguments (no
    // variables), while the program's path is never expanded. Empty when
    // systemd cannot run the program (a relative path, or quotes,
    // backslashes or control characters in it).
    static QString execStart(const QStringList& command);
    // "*-*-* HH:MM:00".
    static QString dailyCalendar(const QTime& time);
    static QByteArray timerText(const Units& units);
    // Empty when the command cannot be written (see execStart).
    static QByteArray serviceText(const Units& units);

    QString timerPath() const;
    QString servicePath() const;

    // Units of `name` that run exactly this timer's command are this
    // timer's own under an earlier name: they go whenever it is armed or
    // cleared. Units of that name that run anything else stay.
    void setFormerName(const QString& name) { m_formerName = name; }

    void scheduleDaily(const QTime& time) override;
    void cancel() override;

    // A change is being carried out or waits.
    bool isBusy() const { return m_running || m_wanted.has_value(); }

signals:
    // The last change asked for is carried out (or given up).
    void settled();

private:
    using Done = std::function<void(bool ok)>;
    void carryOutNext();
    void install(const Units& units);
    void uninstall(bool managerAnswers);
    void removeFiles(const QString& name);
    bool formerUnitsAreOurs() const;
    // systemctl --user with `arguments`; `done` gets whether it exited 0.
    void systemctl(const QStringList& arguments, Done done);
    void finish();

    QString m_name;
    QString m_description;
    QStringList m_command;
    QString m_directory;
    QString m_formerName;
    // The change still to carry out: units to install, or none to remove.
    std::optional<std::optional<Units>> m_wanted;
    bool m_running = false;
};
