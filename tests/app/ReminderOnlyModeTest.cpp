#include "core/StudyReminder.h"
#include "platform/ApplicationActivation.h"
#include "support/FakeNotifications.h"
#include "support/PrivateBus.h"
#include "support/WaitFor.h"

#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

const QString kQuillory = QStringLiteral(QUILLORY_BINARY_DIR "/src/quillory");

} // namespace

// The real executable in its reminder-only mode, as the desktop's timer starts
// it, on a private session bus where the test plays the notification service
// and, where a case needs it, the running application.
class ReminderOnlyModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon not available";
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(empty.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The session's display as the user manager passes it on (the
        // offscreen platform below leaves it unused).
        environment.insert("DISPLAY", ":57");
        environment.insert("WAYLAND_DISPLAY", "wayland-57");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        // The application it may start: offscreen, and away from the user's
        // systemd units and any user manager.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        environment.insert("XDG_CONFIG_HOME", empty.path());
        environment.insert("PATH", empty.path());
        reminder.setProcessEnvironment(environment);
        reminder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }

    void TearDown() override {
        if (reminder.state() != QProcess::NotRunning) {
            reminder.kill();
            reminder.waitForFinished(5000);
        }
        if (startedPid > 0)
            ::kill(pid_t(startedPid), SIGKILL);
    }

    void offerNotifications() { ASSERT_TRUE(notifications.registerOn(bus.service())); }

    void startReminder() {
        reminder.start(kQuillory, {"--show-reminder", "--data-dir", data.path(), "--site",
                                   "http://127.0.0.1:1", "--idiom", "phone"});
        ASSERT_TRUE(reminder.waitForStarted(kPatientWaitMs));
    }

    // The exit code, or -1 when it did not end by itself.
    int exitCode() {
        if (!waitFor([&] { return reminder.state() == QProcess::NotRunning; }))
            return -1;
        return reminder.exitStatus() == QProcess::NormalExit ? reminder.exitCode() : -1;
    }

    PrivateBus bus;
    FakeNotifications notifications;
    QTemporaryDir data, empty;
    QProcess reminder;
    qint64 startedPid = 0;
};

TEST_F(ReminderOnlyModeTest, LeavesTheReminderToARunningApplication) {
    offerNotifications();
    ApplicationActivation running(bus.service());
    int activations = 0;
    running.activated = [&] { ++activations; };
    ASSERT_TRUE(running.registerService());
    startReminder();
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(notifications.shown.isEmpty()) << "never shown twice";
    EXPECT_EQ(activations, 0);
}

TEST_F(ReminderOnlyModeTest, ShowsTheInAppReminderAndOpeningItStartsTheApplication) {
    offerNotifications();
    startReminder();
    ASSERT_TRUE(waitFor([&] { return notifications.shown.size() == 1; }));
    const FakeNotifications::Shown shown = notifications.shown.first();
    const LocalNotification inApp = StudyReminder::makeNotification(QDateTime(), QTimeZone());
    // Named as the running application names its own, with its desktop entry.
    EXPECT_EQ(shown.app, "Quillory");
    EXPECT_EQ(shown.summary, "Quillory");
    EXPECT_EQ(shown.hints.value("desktop-entry").toString(), "com.quillory.Quillory");
    EXPECT_EQ(shown.body, inApp.alertBody);
    EXPECT_EQ(shown.actions, QStringList({"default", inApp.alertAction}));
    EXPECT_EQ(reminder.state(), QProcess::Running) << "waits for the user's answer";

    FakeNotifications::sendActionInvoked(bus.service(), FakeNotifications::kFirstId);
    // The application it starts takes its place on the bus.
    ASSERT_TRUE(waitFor([&] { return ApplicationActivation::isRunning(bus.client()); }, 60000));
    startedPid = bus.client().interface()->servicePid(ApplicationActivation::kService).value();
    ASSERT_GT(startedPid, 0);
    EXPECT_EQ(exitCode(), 0);
    QFile cmdline(QString("/proc/%1/cmdline").arg(startedPid));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(cmdline.readAll()).split(QChar(0));
    EXPECT_TRUE(arguments.value(0).endsWith("/quillory"));
    EXPECT_FALSE(arguments.contains("--show-reminder"));
    for (const QString& option : {QString("--data-dir"), QString("--site"), QString("--idiom")})
        EXPECT_TRUE(arguments.contains(option)) << option.toStdString();
    EXPECT_TRUE(arguments.contains(data.path())) << "the same library";
    EXPECT_TRUE(arguments.contains("phone"));
    QFile environment(QString("/proc/%1/environ").arg(startedPid));
    ASSERT_TRUE(environment.open(QIODevice::ReadOnly));
    const QList<QByteArray> variables = environment.readAll().split('\0');
    EXPECT_TRUE(variables.contains("DISPLAY=:57")) << "the session's display";
    EXPECT_TRUE(variables.contains("WAYLAND_DISPLAY=wayland-57"));
}

TEST_F(ReminderOnlyModeTest, OpeningItBringsAnApplicationStartedMeanwhileForward) {
    offerNotifications();
    startReminder();
    ASSERT_TRUE(waitFor([&] { return notifications.shown.size() == 1; }));
    ApplicationActivation running(bus.service());
    int activations = 0;
    running.activated = [&] { ++activations; };
    ASSERT_TRUE(running.registerService());
    FakeNotifications::sendActionInvoked(bus.service(), FakeNotifications::kFirstId);
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(activations, 1);
}

TEST_F(ReminderOnlyModeTest, EndsWhenDismissedOrWhenNothingCanShowIt) {
    offerNotifications();
    startReminder();
    ASSERT_TRUE(waitFor([&] { return notifications.shown.size() == 1; }));
    FakeNotifications::sendActionInvoked(bus.service(), 999); // not ours
    FakeNotifications::sendClosed(bus.service(), FakeNotifications::kFirstId);
    EXPECT_EQ(exitCode(), 0);
    EXPECT_FALSE(ApplicationActivation::isRunning(bus.client())) << "nothing was started";

    // No notification service on the bus: told as a failure, at once.
    bus.service().unregisterService(FakeNotifications::kService);
    startReminder();
    EXPECT_EQ(exitCode(), 1);
}
