/*
 * Writes, enables and removes a pair of systemd user units that run a command daily. scheduleDaily
 * and cancel only record the wanted state in m_wanted and call carryOutNext, which carries out at
 * most one change at a time. A change probes the user manager with show-environment, clears units
 * under the former name if they run the same command, then installs or uninstalls. Each systemctl
 * call is asynchronous, and every path ends in finish. finish clears m_running and takes up any
 * change asked for meanwhile, and settled is emitted once nothing waits.
 */
#include "platform/SystemdUserTimer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

namespace {

// A user manager that does not answer within this is taken as absent.
constexpr int kSystemctlTimeoutMSecs = 20000;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An identical file already there is left alone, and *changed is set only after a commit. changed
// is never cleared here, so one flag can collect both files for install's daemon-reload decision.
bool writeIfChanged(const QString& path, const QByteArray& text, bool* changed) {
    if (QFileInfo(path).isFile() && readAll(path) == text)
        return true;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write keeps the earlier unit.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    *changed = true;
    return true;
}

} // namespace

SystemdUserTimer::SystemdUserTimer(QString name, QString description, QStringList command,
                                   QString unitDirectory, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_description(std::move(description)),
      m_command(std::move(command)), m_directory(std::move(unitDirectory)) {}

SystemdUserTimer::~SystemdUserTimer() = default;

QString SystemdUserTimer::userUnitDirectory(const QProcessEnvironment& environment) {
    QString config = environment.value("XDG_CONFIG_HOME");
    // A relative value is invalid by the base-directory rules and is ignored.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = environment.value("HOME", QDir::homePath()) + "/.config";
    return config + "/systemd/user";
}

namespace {

// Builds one double-quoted ExecStart word. For example, the argument 50%$x becomes "50%%$$x" when
// expandsVariables is true and "50%%$x" when it is false.
QString quoted(const QString& argument, bool expandsVariables) {
    QString text = QStringLiteral("\"");
    for (const QChar c : argument) {
        switch (c.unicode()) {
        case '\\':
            text += QStringLiteral("\\\\");
            break;
        case '"':
            text += QStringLiteral("\\\"");
            break;
        case '\n':
            text += QStringLiteral("\\n");
            break;
        case '\t':
            text += QStringLiteral("\\t");
            break;
        case '\r':
            text += QStringLiteral("\\r");
            break;
        case '%':
            text += QStringLiteral("%%");
            break;
        case '$':
            text += expandsVariables ? QStringLiteral("$$") : QStringLiteral("$");
            break;
        default:
            // Any other control character below 0x20 becomes a two-digit hex escape, so 0x01 is
            // written as \x01.
            if (c.unicode() < 0x20)
                text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
            else
                text += c;
        }
    }
    return text + '"';
}

} // namespace

QString SystemdUserTimer::execStart(const QStringList& command) {
    if (command.isEmpty())
        return {};
    const QString& program = command.first();
    // The program must be an absolute path without quotes, backslashes, control characters or DEL.
    // Any other program yields an empty string, which callers take as not runnable.
    static const QRegularExpression unsafe(QStringLiteral("[\"'\\\\\\x00-\\x1f\\x7f]"));
    if (!program.startsWith('/') || program.contains(unsafe))
        return {};
    // The program is quoted without doubling "$", so its path stays as written; each argument gets
    // "$$".
    QStringList parts{quoted(program, false)};
    for (qsizetype i = 1; i < command.size(); ++i)
        parts << quoted(command[i], true);
    return parts.join(' ');
}

QString SystemdUserTimer::dailyCalendar(const QTime& time) {
    // For 07:30 this gives "*-*-* 07:30:00"; the seconds are always zero.
    return QStringLiteral("*-*-* ") + time.toString(QStringLiteral("HH:mm")) + ":00";
}

QByteArray SystemdUserTimer::timerText(const Units& units) {
    // Persistent: a time missed while the machine was off fires once at the
    // next start, as the running application does after a sleep.
    return QStringLiteral("[Unit]\n"
                          "Description=%1\n"
                          "\n"
                          "[Timer]\n"
                          "OnCalendar=%2\n"
                          "Persistent=true\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=timers.target\n")
        .arg(units.description, units.onCalendar)
        .toUtf8();
}

QByteArray SystemdUserTimer::serviceText(const Units& units) {
    const QString exec = execStart(units.command);
    if (exec.isEmpty())
        return {};
    // The reminder waits for the user's answer; a notification left
    // unanswered must not keep the next day's from starting.
    return QStringLiteral("[Unit]\n"
                          "Description=%1\n"
                          "\n"
                          "[Service]\n"
                          "Type=simple\n"
                          "ExecStart=%2\n"
                          "RuntimeMaxSec=12h\n")
        .arg(units.description, exec)
        .toUtf8();
}

QString SystemdUserTimer::timerPath() const {
    return m_directory + "/" + m_name + ".timer";
}

QString SystemdUserTimer::servicePath() const {
    return m_directory + "/" + m_name + ".service";
}

void SystemdUserTimer::scheduleDaily(const QTime& time) {
    if (!time.isValid())
        return;
    // A command systemd cannot run is reported here and never queued.
    if (execStart(m_command).isEmpty()) {
        qWarning("The study reminder cannot be left to systemd: it cannot run %s",
                 qPrintable(m_command.value(0)));
        return;
    }
    // Assigning here replaces any change still waiting; a change already running completes first.
    m_wanted = Units{m_description, dailyCalendar(time), m_command};
    carryOutNext();
}

void SystemdUserTimer::cancel() {
    // An engaged m_wanted holding an empty Units optional means remove the units, while a
    // disengaged m_wanted means nothing waits.
    m_wanted = std::optional<Units>();
    carryOutNext();
}

void SystemdUserTimer::carryOutNext() {
    if (m_running)
        return;
    if (!m_wanted) {
        emit settled();
        return;
    }
    // The request is taken and cleared before any call starts, so one made during the systemctl
    // calls is seen as new by the next carryOutNext.
    const std::optional<Units> wanted = *m_wanted;
    m_wanted.reset();
    const bool former = formerUnitsAreOurs();
    // Nothing to clear: no need to ask the user manager at all.
    if (!wanted && !former && !QFileInfo::exists(timerPath()) &&
        !QFileInfo::exists(servicePath())) {
        carryOutNext();
        return;
    }
    m_running = true;
    // show-environment only tests whether a user manager answers; that answer decides whether
    // later steps call systemctl or only touch files.
    systemctl({"show-environment"}, [this, wanted, former](bool answers) {
        const auto carryOut = [this, wanted, answers] {
            if (!wanted)
                uninstall(answers);
            else if (answers)
                install(*wanted);
            else
                finish(); // a timer nobody runs would only mislead: write nothing
        };
        if (!former) {
            carryOut();
            return;
        }
        // The former files are removed whether or not the disable succeeded, and then the wanted
        // change goes on.
        const auto removeFormer = [this, carryOut](bool) {
            removeFiles(m_formerName);
            carryOut();
        };
        if (answers)
            systemctl({"disable", "--now", m_formerName + ".timer"}, removeFormer);
        else
            removeFormer(false);
    });
}

// True only when the former service holds a line that is exactly "ExecStart=" followed by this
// timer's own ExecStart value; units of that name that run anything else are kept.
bool SystemdUserTimer::formerUnitsAreOurs() const {
    if (m_formerName.isEmpty())
        return false;
    const QString exec = execStart(m_command);
    const QString service = m_directory + "/" + m_formerName + ".service";
    return !exec.isEmpty() && QFileInfo(service).isFile() &&
           QString::fromUtf8(readAll(service)).split('\n').contains("ExecStart=" + exec);
}

void SystemdUserTimer::install(const Units& units) {
    bool changed = false;
    // mkpath and the two writes stop at the first failure, and finish then ends the change with
    // whatever had already been written.
    if (!QDir().mkpath(m_directory) ||
        !writeIfChanged(servicePath(), serviceText(units), &changed) ||
        !writeIfChanged(timerPath(), timerText(units), &changed)) {
        finish();
        return;
    }
    const QString timer = m_name + ".timer";
    const auto enable = [this, timer](bool) {
        systemctl({"enable", "--now", timer}, [this](bool) { finish(); });
    };
    // daemon-reload runs only when a file was rewritten, and enable --now runs either way; finish
    // follows regardless of what either reports.
    if (changed)
        systemctl({"daemon-reload"}, enable);
    else
        enable(true);
}

void SystemdUserTimer::uninstall(bool managerAnswers) {
    if (!managerAnswers) {
        removeFiles(m_name);
        finish();
        return;
    }
    // The timer is disabled first so the manager removes its enablement link. The files are
    // deleted after that, and a reload makes the manager forget the units.
    systemctl({"disable", "--now", m_name + ".timer"}, [this](bool) {
        removeFiles(m_name);
        systemctl({"daemon-reload"}, [this](bool) { finish(); });
    });
}

void SystemdUserTimer::removeFiles(const QString& name) {
    // The link `enable` made, in case no manager was there to take it away.
    const QString unit = m_directory + "/" + name;
    const QString wants = m_directory + "/timers.target.wants/" + name + ".timer";
    // isSymLink is checked as well, because exists follows links and returns false for a dangling
    // one.
    for (const QString& path : {unit + ".timer", unit + ".service", wants})
        if (QFileInfo(path).isSymLink() || QFileInfo::exists(path))
            QFile::remove(path);
}

void SystemdUserTimer::systemctl(const QStringList& arguments, Done done) {
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // A systemctl still running after 20 seconds is killed; finished then reports a crash exit,
    // which counts as a failure.
    QTimer::singleShot(kSystemctlTimeoutMSecs, process, [process] { process->kill(); });
    connect(process, &QProcess::finished, this,
            [process, arguments, done](int exitCode, QProcess::ExitStatus status) {
                process->deleteLater();
                const bool ok = status == QProcess::NormalExit && exitCode == 0;
                // A failing show-environment is the expected case where no manager answers, so it
                // is not logged.
                if (!ok && arguments.first() != "show-environment")
                    qWarning("systemctl --user %s: %s", qPrintable(arguments.join(' ')),
                             qPrintable(QString::fromLocal8Bit(process->readAll()).trimmed()));
                done(ok);
            });
    connect(process, &QProcess::errorOccurred, this, [process, done](QProcess::ProcessError e) {
        // Only FailedToStart is handled here, because in that case finished is never emitted;
        // other errors still end in finished.
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        done(false);
    });
    process->start("systemctl", QStringList{"--user"} + arguments);
}

void SystemdUserTimer::finish() {
    m_running = false;
    carryOutNext();
}
