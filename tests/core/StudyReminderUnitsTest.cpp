/*
 * Tests the reminder for when the application is closed: the stored setting, through
 * startLocalNotification or StudyReminder::arm, drives a SystemdUserTimer that writes a .timer and
 * .service pair under XDG_CONFIG_HOME/systemd/user and calls systemctl --user. The fixture puts a
 * shell script named systemctl first on PATH. It appends its arguments to calls.log and fails the
 * show-environment probe while an "offline" file exists, so each test reads back exactly which
 * calls were made. arm() clears that log, stores the setting, arms, and waits for settled when the
 * timer is still busy. The in-app notification is checked alongside the units.
 */
#include "core/GlobalVariables.h"
#include "core/StudyReminder.h"
#include "platform/SystemdUserTimer.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The program path contains a space, and the data folder contains %, double quotes and $, so every
// argument needs quoting in ExecStart.
const QStringList kCommand{"/opt/Quillory Apps/bin/quillory", "--show-reminder", "--data-dir",
                           "/home/ann/100% \"news\" $HOME"};
// Each argument is double-quoted and inner quotes are backslash-escaped. % is doubled to %% and $
// to $$, so systemd takes them literally instead of as specifiers or variable expansion.
const char* kExecStart = "ExecStart=\"/opt/Quillory Apps/bin/quillory\" \"--show-reminder\" "
                         "\"--data-dir\" \"/home/ann/100%% \\\"news\\\" $$HOME\"";

} // namespace

// The reminder while the application is closed, from the stored setting to
// the user's systemd units: a temporary XDG_CONFIG_HOME, and a systemctl on
// PATH that records its calls and answers as a user manager would (or does
// not answer at all).
class StudyReminderUnits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin.isValid());
        ASSERT_TRUE(config.isValid());
        // Both variables are saved so TearDown can restore them.
        oldPath = qgetenv("PATH");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Prepending the temporary folder makes the script win over any real systemctl.
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        log = bin.filePath("calls.log");
        offline = bin.filePath("offline");
        // "$*" logs the arguments joined by spaces, giving lines such as "--user enable --now
        // NAME.timer". "$2" is the verb after "--user". Only the show-environment probe fails,
        // with exit 1, and only while the offline marker exists; every other call succeeds.
        ASSERT_TRUE(TestFiles::writeProgram(
            bin.filePath("systemctl"),
            "#!/bin/sh\n"
            "echo \"$*\" >> '" +
                log.toLocal8Bit() +
                "'\n"
                "if [ \"$2\" = show-environment ] && [ -e '" +
                offline.toLocal8Bit() +
                "' ]; then\n"
                "  echo 'Failed to connect to bus: No medium found' >&2; exit 1\n"
                "fi\n"
                "exit 0\n"));

        g = &env.startGlobals();
        // The unit name is derived from the library's data folder, so each library gets its own
        // units.
        name = Platform::reminderUnitName(env.device.homePath);
        // Ownership moves to the platform. units keeps a non-owning pointer for the spy and
        // isBusy.
        auto timer = std::make_unique<SystemdUserTimer>(name, "Quillory study reminder", kCommand,
                                                        SystemdUserTimer::userUnitDirectory());
        units = timer.get();
        env.platform().backgroundReminder = std::move(timer);
        // The tests expect userUnitDirectory() to resolve here under the temporary
        // XDG_CONFIG_HOME.
        unitDir = config.path() + "/systemd/user";
    }

    void TearDown() override {
        qputenv("PATH", oldPath);
        // qgetenv returns a null array for a missing variable, so one that was unset is unset
        // again rather than left set to empty.
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // Stores the setting as the settings screen does, arms the reminder and
    // waits until the units are set; the systemctl calls it made.
    QStringList arm(const QVariant& on, const QString& time) {
        // Removing the log means the returned calls come only from this arming.
        QFile::remove(log);
        g->setSettingItemValue("general", "localNotificationTime", {}, on);
        g->setSettingItemValue("general", "localNotificationTime", "stringValue", time);
        // The spy exists before arming, so a settled emitted during startLocalNotification is
        // still counted.
        QSignalSpy settled(units, &SystemdUserTimer::settled);
        g->startLocalNotification();
        // When arming started no systemctl work, for example after an unparsable time, there is
        // nothing to wait for.
        if (units->isBusy()) {
            EXPECT_TRUE(settled.wait(kPatientWaitMs));
        }
        const QString calls = TestFiles::readText(log);
        // An empty log means no calls, and returns an empty list rather than one empty entry.
        return calls.isEmpty() ? QStringList() : calls.trimmed().split('\n');
    }

    QString timer() const { return TestFiles::readText(unitDir + "/" + name + ".timer"); }
    QString service() const { return TestFiles::readText(unitDir + "/" + name + ".service"); }
    bool anyUnit() const {
        return QFileInfo::exists(unitDir + "/" + name + ".timer") ||
               QFileInfo::exists(unitDir + "/" + name + ".service");
    }

    QTemporaryDir bin, config;
    QByteArray oldPath, oldConfig;
    QString log, offline, unitDir, name;
    TestEnvironment env;
    GlobalVariables* g = nullptr;
    SystemdUserTimer* units = nullptr;
};

// The steps run in order and share state: each starts from the units the step before left.
TEST_F(StudyReminderUnits, FollowTheSettingWhileAUserManagerAnswers) {
    const QString probe = "--user show-environment";
    const QString reload = "--user daemon-reload";
    const QString enable = "--user enable --now " + name + ".timer";
    const QString disable = "--user disable --now " + name + ".timer";
    struct Step {
        const char* name;
        QVariant on;
        QString time;
        QString calendar; // empty: no units afterwards
        QStringList calls;
    } steps[] = {
        {"on at 20:00", true, "20:00", "*-*-* 20:00:00", {probe, reload, enable}},
        {"another time", true, "7:05", "*-*-* 07:05:00", {probe, reload, enable}},
        {"the same time again", true, "07:05", "*-*-* 07:05:00", {probe, enable}},
        {"an unparsable time keeps the units", true, "25:00", "*-*-* 07:05:00", {}},
        {"off", false, "07:05", "", {probe, disable, reload}},
        {"off again: nothing to clear", false, "07:05", "", {}},
        {"on again", true, "23:59", "*-*-* 23:59:00", {probe, reload, enable}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(arm(s.on, s.time), s.calls);
        // An empty calendar means the step expects both unit files gone.
        if (s.calendar.isEmpty()) {
            EXPECT_FALSE(anyUnit());
            continue;
        }
        EXPECT_EQ(timer(), "[Unit]\n"
                           "Description=Quillory study reminder\n"
                           "\n"
                           "[Timer]\n"
                           "OnCalendar=" +
                               s.calendar +
                               "\n"
                               "Persistent=true\n"
                               "\n"
                               "[Install]\n"
                               "WantedBy=timers.target\n");
        EXPECT_EQ(service(), QString("[Unit]\n"
                                     "Description=Quillory study reminder\n"
                                     "\n"
                                     "[Service]\n"
                                     "Type=simple\n") +
                                 kExecStart +
                                 "\n"
                                 "RuntimeMaxSec=12h\n");
        // The reminder in the running application stays as it was.
        ASSERT_EQ(env.notifications().scheduled().size(), 1u);
        // mid(6) drops "*-*-* ", so "*-*-* 07:05:00" becomes "07:05:00". This matches the in-app
        // time formatted "HH:mm:00", including after the unparsable step, where both still show
        // 07:05.
        EXPECT_EQ(env.notifications()
                      .scheduled()[0]
                      .fireDate.toTimeZone(QTimeZone::systemTimeZone())
                      .time()
                      .toString("HH:mm:00"),
                  s.calendar.mid(6));
    }
}

TEST_F(StudyReminderUnits, WithoutAUserManagerNothingIsWrittenAndOldUnitsStillGo) {
    // The marker makes the fake probe fail, as when no user manager answers.
    ASSERT_TRUE(TestFiles::write(offline, ""));
    EXPECT_EQ(arm(true, "20:00"), QStringList{"--user show-environment"});
    EXPECT_FALSE(anyUnit());
    // Only the probe is called, and the unit folder is not even created.
    EXPECT_FALSE(QFileInfo::exists(unitDir)) << "not even the folder";
    ASSERT_EQ(env.notifications().scheduled().size(), 1u) << "the in-app reminder stays";

    // Units (and the link `enable` made) left by a run that had a manager.
    ASSERT_TRUE(TestFiles::write(unitDir + "/" + name + ".timer", "[Timer]\n"));
    ASSERT_TRUE(TestFiles::write(unitDir + "/" + name + ".service", "[Service]\n"));
    QDir().mkpath(unitDir + "/timers.target.wants");
    ASSERT_TRUE(QFile::link(unitDir + "/" + name + ".timer",
                            unitDir + "/timers.target.wants/" + name + ".timer"));
    // Turned off with no manager answering, the files and the link are still removed directly,
    // though the only call is the probe.
    EXPECT_EQ(arm(false, "20:00"), QStringList{"--user show-environment"});
    EXPECT_FALSE(anyUnit());
    EXPECT_FALSE(QFileInfo(unitDir + "/timers.target.wants/" + name + ".timer").isSymLink());
    EXPECT_TRUE(env.notifications().scheduled().empty());
}

TEST_F(StudyReminderUnits, NoSystemctlAtAllLeavesStartUpAndTheInAppReminderAlone) {
    // With PATH pointing at a folder without systemctl, no call is logged, no units appear, and
    // the in-app reminder is still scheduled.
    qputenv("PATH", config.path().toLocal8Bit()); // a folder without systemctl
    EXPECT_TRUE(arm(true, "08:15").isEmpty());
    EXPECT_FALSE(anyUnit());
    ASSERT_EQ(env.notifications().scheduled().size(), 1u);
}

// Each library (data folder) arms and clears a timer of its own: two with
// the reminder on keep theirs, whichever armed last, and one turned off
// removes only its own.
TEST_F(StudyReminderUnits, EachLibraryHasATimerOfItsOwn) {
    QTemporaryDir second, third;
    ASSERT_TRUE(second.isValid() && third.isValid());
    struct Library {
        QString folder;
        QVariant on;
        QString time;
        std::unique_ptr<SystemdUserTimer> timer;
    };
    // The first two libraries are on with different times; the third is off.
    Library libraries[] = {{env.device.homePath, true, "20:00", nullptr},
                           {second.path(), true, "07:30", nullptr},
                           {third.path(), false, "09:00", nullptr}};
    QStringList names;
    for (Library& library : libraries) {
        names << Platform::reminderUnitName(library.folder);
        library.timer = std::make_unique<SystemdUserTimer>(
            names.last(), "Quillory study reminder",
            QStringList{"/usr/bin/quillory", "--data-dir", library.folder},
            SystemdUserTimer::userUnitDirectory());
    }
    // All three folder-derived names are distinct.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
    // A trailing slash must not change the name.
    EXPECT_EQ(Platform::reminderUnitName(second.path() + "/"), names[1]) << "the same folder";
    EXPECT_TRUE(names[0].startsWith("quillory-study-reminder-"));
    // The third library had a timer from an earlier run with its reminder on.
    ASSERT_TRUE(TestFiles::write(unitDir + "/" + names[2] + ".timer", "[Timer]\n"));
    ASSERT_TRUE(TestFiles::write(unitDir + "/" + names[2] + ".service", "[Service]\n"));

    for (Library& library : libraries) {
        RecordingNotificationScheduler inApp;
        QSignalSpy settled(library.timer.get(), &SystemdUserTimer::settled);
        // The off library passes an invalid QVariant instead of a time. Each library arms with its
        // own in-app scheduler and its own timer.
        StudyReminder::arm(library.on.toBool() ? QVariant(library.time) : QVariant(),
                           QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), inApp,
                           library.timer.get());
        if (library.timer->isBusy()) {
            ASSERT_TRUE(settled.wait(kPatientWaitMs));
        }
    }
    // Arming the second library must not touch the first's units: each keeps its own time and its
    // own data folder.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_TRUE(TestFiles::readText(unitDir + "/" + names[i] + ".timer")
                        .contains("OnCalendar=*-*-* " + libraries[i].time + ":00"));
        EXPECT_TRUE(TestFiles::readText(unitDir + "/" + names[i] + ".service")
                        .contains("\"--data-dir\" \"" + libraries[i].folder + "\""));
    }
    EXPECT_FALSE(QFileInfo::exists(unitDir + "/" + names[2] + ".timer"));
    EXPECT_FALSE(QFileInfo::exists(unitDir + "/" + names[2] + ".service"));
    const QStringList calls = TestFiles::readText(log).trimmed().split('\n');
    EXPECT_TRUE(calls.contains("--user disable --now " + names[2] + ".timer"));
    // The only disable allowed is the one for the third library's timer.
    for (const QString& call : calls)
        EXPECT_FALSE(call.startsWith("--user disable") && !call.endsWith(names[2] + ".timer"))
            << call.toStdString();
}

// The one timer of earlier versions goes when it ran this library's reminder,
// and stays when it ran another library's.
TEST_F(StudyReminderUnits, TheFormerSharedTimerGoesOnlyWhenItWasThisLibrarys) {
    // The former name is the single fixed unit name, with no per-folder part.
    units->setFormerName(Platform::kReminderUnit);
    const QString former = unitDir + "/" + Platform::kReminderUnit;
    // "ours" carries this library's ExecStart, while "another" runs a different command.
    const QString ours = QString("[Service]\n") + kExecStart + "\n";
    const QString another = "[Service]\nExecStart=\"/usr/bin/quillory\" \"--show-reminder\"\n";
    // The other library's service is tried first, then ours, rewriting both former files each
    // time.
    for (const QString& service : {another, ours}) {
        SCOPED_TRACE(service.toStdString());
        ASSERT_TRUE(TestFiles::write(former + ".timer", "[Timer]\n"));
        ASSERT_TRUE(TestFiles::write(former + ".service", service.toUtf8()));
        const QStringList calls = arm(true, "20:00");
        const bool wasOurs = service == ours;
        // The former unit's timer is disabled and its files removed only when its ExecStart
        // matched this library's. This library's own timer is written in both cases.
        EXPECT_EQ(calls.contains("--user disable --now quillory-study-reminder.timer"), wasOurs);
        EXPECT_EQ(QFileInfo::exists(former + ".timer"), !wasOurs);
        EXPECT_EQ(QFileInfo::exists(former + ".service"), !wasOurs);
        EXPECT_TRUE(timer().contains("OnCalendar=*-*-* 20:00:00"));
    }
    // Turned off, with the former timer ours: both go.
    ASSERT_TRUE(TestFiles::write(former + ".service", ours.toUtf8()));
    arm(false, "20:00");
    EXPECT_FALSE(anyUnit());
    EXPECT_FALSE(QFileInfo::exists(former + ".service"));
}
