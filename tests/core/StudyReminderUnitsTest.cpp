#include "core/GlobalVariables.h"
#include "platform/SystemdUserTimer.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList kCommand{"/opt/Quillory Apps/bin/quillory", "--show-reminder", "--data-dir",
                           "/home/ann/100% \"news\" $HOME"};
const char* kExecStart = "ExecStart=\"/opt/Quillory Apps/bin/quillory\" \"--show-reminder\" "
                         "\"--data-dir\" \"/home/ann/100%% \\\"news\\\" $$HOME\"";

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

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
        oldPath = qgetenv("PATH");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        log = bin.filePath("calls.log");
        offline = bin.filePath("offline");
        ASSERT_TRUE(
            TestFiles::write(bin.filePath("systemctl"),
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
        QFile::setPermissions(bin.filePath("systemctl"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        g = &env.startGlobals();
        auto timer =
            std::make_unique<SystemdUserTimer>(Platform::kReminderUnit, "Quillory study reminder",
                                               kCommand, SystemdUserTimer::userUnitDirectory());
        units = timer.get();
        env.platform().backgroundReminder = std::move(timer);
        unitDir = config.path() + "/systemd/user";
    }

    void TearDown() override {
        qputenv("PATH", oldPath);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // Stores the setting as the settings screen does, arms the reminder and
    // waits until the units are set; the systemctl calls it made.
    QStringList arm(const QVariant& on, const QString& time) {
        QFile::remove(log);
        g->setSettingItemValue("general", "localNotificationTime", {}, on);
        g->setSettingItemValue("general", "localNotificationTime", "stringValue", time);
        QSignalSpy settled(units, &SystemdUserTimer::settled);
        g->startLocalNotification();
        if (units->isBusy()) {
            EXPECT_TRUE(settled.wait(10000));
        }
        const QString calls = readText(log);
        return calls.isEmpty() ? QStringList() : calls.trimmed().split('\n');
    }

    QString timer() const { return readText(unitDir + "/quillory-study-reminder.timer"); }
    QString service() const { return readText(unitDir + "/quillory-study-reminder.service"); }
    bool anyUnit() const {
        return QFileInfo::exists(unitDir + "/quillory-study-reminder.timer") ||
               QFileInfo::exists(unitDir + "/quillory-study-reminder.service");
    }

    QTemporaryDir bin, config;
    QByteArray oldPath, oldConfig;
    QString log, offline, unitDir;
    TestEnvironment env;
    GlobalVariables* g = nullptr;
    SystemdUserTimer* units = nullptr;
};

TEST_F(StudyReminderUnits, FollowTheSettingWhileAUserManagerAnswers) {
    const QString probe = "--user show-environment";
    const QString reload = "--user daemon-reload";
    const QString enable = "--user enable --now quillory-study-reminder.timer";
    const QString disable = "--user disable --now quillory-study-reminder.timer";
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
        EXPECT_EQ(env.notifications()
                      .scheduled()[0]
                      .fireDate.toTimeZone(QTimeZone::systemTimeZone())
                      .time()
                      .toString("HH:mm:00"),
                  s.calendar.mid(6));
    }
}

TEST_F(StudyReminderUnits, WithoutAUserManagerNothingIsWrittenAndOldUnitsStillGo) {
    ASSERT_TRUE(TestFiles::write(offline, ""));
    EXPECT_EQ(arm(true, "20:00"), QStringList{"--user show-environment"});
    EXPECT_FALSE(anyUnit());
    EXPECT_FALSE(QFileInfo::exists(unitDir)) << "not even the folder";
    ASSERT_EQ(env.notifications().scheduled().size(), 1u) << "the in-app reminder stays";

    // Units (and the link `enable` made) left by a run that had a manager.
    ASSERT_TRUE(TestFiles::write(unitDir + "/quillory-study-reminder.timer", "[Timer]\n"));
    ASSERT_TRUE(TestFiles::write(unitDir + "/quillory-study-reminder.service", "[Service]\n"));
    QDir().mkpath(unitDir + "/timers.target.wants");
    ASSERT_TRUE(QFile::link(unitDir + "/quillory-study-reminder.timer",
                            unitDir + "/timers.target.wants/quillory-study-reminder.timer"));
    EXPECT_EQ(arm(false, "20:00"), QStringList{"--user show-environment"});
    EXPECT_FALSE(anyUnit());
    EXPECT_FALSE(
        QFileInfo(unitDir + "/timers.target.wants/quillory-study-reminder.timer").isSymLink());
    EXPECT_TRUE(env.notifications().scheduled().empty());
}

TEST_F(StudyReminderUnits, NoSystemctlAtAllLeavesStartUpAndTheInAppReminderAlone) {
    qputenv("PATH", config.path().toLocal8Bit()); // a folder without systemctl
    EXPECT_TRUE(arm(true, "08:15").isEmpty());
    EXPECT_FALSE(anyUnit());
    ASSERT_EQ(env.notifications().scheduled().size(), 1u);
}
