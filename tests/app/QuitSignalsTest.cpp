/*
 * Starts the built executable once for each of SIGTERM, SIGINT and SIGHUP, each time with fresh
 * data and config folders. Each run is checked to end normally with code 0, to have written its
 * window file, and to have logged the Home page view. Readiness and shutdown are both judged by
 * whether the activation service is on the private bus.
 */
#include "platform/ApplicationActivation.h"
#include "support/PrivateBus.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

const QString kQuillory = QStringLiteral(QUILLORY_BINARY_DIR "/src/quillory");

// The page views in the analytics log: they are written when they end.
QStringList pageViews(const QString& path) {
    QFile file(path);
    QStringList names;
    // A missing log gives an empty list, so the caller's contains check fails instead of crashing.
    if (!file.open(QIODevice::ReadOnly))
        return names;
    while (!file.atEnd()) {
        // Each line is parsed as its own JSON object. A line that is not valid JSON gives an empty
        // object and is passed over.
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        if (line.value("kind").toString() == "pageView")
            names << line.value("name").toString();
    }
    return names;
}

} // namespace

// The real executable, offscreen on a private session bus and away from the
// user's units, ended by the signals a desktop or a terminal sends.
TEST(QuitSignals, EndTheApplicationThroughItsQuitPath) {
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon not available";
    // SCOPED_TRACE tags every failure in this pass with the signal number.
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        QTemporaryDir data, config;
        ASSERT_TRUE(data.isValid() && config.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        environment.insert("XDG_CONFIG_HOME", config.path());
        // PATH points at the empty config folder, so the application finds no program on the
        // user's path.
        environment.insert("PATH", config.path());
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Port 1 on the loopback address gives the run a site that does not answer.
        app.start(kQuillory, {"--data-dir", data.path(), "--site", "http://127.0.0.1:1"});
        ASSERT_TRUE(app.waitForStarted(kPatientWaitMs));
        // Up and listening: its activation service is on the bus.
        ASSERT_TRUE(waitFor([&] { return ApplicationActivation::isRunning(bus.client()); }, 60000));
        ::kill(pid_t(app.processId()), number);
        ASSERT_TRUE(app.waitForFinished(kPatientWaitMs));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_TRUE(QFileInfo::exists(data.filePath("window.ini"))) << "the window's place";
        EXPECT_TRUE(pageViews(data.filePath("Documents/analytics.log")).contains("Home"))
            << "the page view open at the quit";
        // Leaves no running copy behind before the bus is checked.
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
        // The next pass waits for the service to appear, so this run's service must first leave
        // the bus.
        ASSERT_TRUE(waitFor([&] { return !ApplicationActivation::isRunning(bus.client()); }));
    }
}
