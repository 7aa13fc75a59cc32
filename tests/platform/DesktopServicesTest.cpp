/*
 * Tests the desktop services in two settings: against a private D-Bus daemon, when one can be
 * started, with fake screen saver and notification services exported on it, and against a
 * connection to a bus name that was never opened, where no service is needed. ScreenSaverKeepAwake
 * must pair each Inhibit with an UnInhibit of its own cookie and settle on the last request.
 * DesktopNotificationScheduler must compute the next local fire time, fire on the ManualClock,
 * show notifications and match ActionInvoked and NotificationClosed signals to its own ids.
 * NetworkReachabilityWatcher must map system reports and host names to a status.
 */
#include "platform/DesktopNotificationScheduler.h"
#include "platform/ManualClock.h"
#include "platform/NetworkReachabilityWatcher.h"
#include "platform/ScreenSaverKeepAwake.h"

#include "support/FakeNotifications.h"
#include "support/PrivateBus.h"
#include "support/WaitFor.h"

#include <QDBusMessage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stands in for the screen saver service. It records each call as text and tracks the cookies
// handed out and not yet released. Cookies start at 42, because nextCookie is incremented before
// it is stored and returned.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    uint nextCookie = 41;
    QSet<uint> held;
public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls << "Inhibit " + application + " / " + reason;
        held.insert(++nextCookie);
        return nextCookie;
    }
    void UnInhibit(uint cookie) {
        calls << QString("UnInhibit %1").arg(cookie);
        held.remove(cookie);
    }
};

// Builds a wall-clock time in the given zone, so the cases below read as local times.
QDateTime local(int y, int mo, int d, int h, int mi, const QTimeZone& zone) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), zone);
}

// Makes a notification that fires at `at`, with its zone taken from `at`, daily unless told
// otherwise. Its body and action are what the showing test expects the service to receive.
LocalNotification reminder(const QDateTime& at, bool daily = true) {
    LocalNotification n;
    n.fireDate = at;
    n.timeZone = at.timeZone();
    n.repeatsDaily = daily;
    n.alertBody = "It's time to learn english";
    n.alertAction = "Launch";
    return n;
}

} // namespace

TEST(ScreenSaverKeepAwake, WithoutABusTheStateIsKeptAndNothingFails) {
    // A connection to a bus name that was never opened is not connected. The wanted state is kept,
    // but no inhibition is ever in force.
    ScreenSaverKeepAwake keepAwake(QDBusConnection(QStringLiteral("no-such-bus")));
    keepAwake.setIdleTimerDisabled(true);
    EXPECT_TRUE(keepAwake.idleTimerDisabled());
    EXPECT_FALSE(keepAwake.isInhibited());
    keepAwake.setIdleTimerDisabled(false);
    EXPECT_FALSE(keepAwake.idleTimerDisabled());
}

TEST(ScreenSaverKeepAwake, InhibitsWhileDisabledAndReleasesItsOwnCookie) {
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon not available";
    FakeScreenSaver saver;
    // The service name and object path are the ones ScreenSaverKeepAwake calls, so its calls reach
    // the fake.
    ASSERT_TRUE(bus.service().registerService(ScreenSaverKeepAwake::kService));
    ASSERT_TRUE(bus.service().registerObject(ScreenSaverKeepAwake::kPath, &saver,
                                             QDBusConnection::ExportAllSlots));
    ScreenSaverKeepAwake keepAwake(bus.client());
    keepAwake.setIdleTimerDisabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keepAwake.isInhibited(); }, kPatientWaitMs));
    EXPECT_EQ(saver.held, QSet<uint>{42});
    // A second true while already inhibited sends nothing. The recorded calls end up as one
    // Inhibit and one UnInhibit of cookie 42.
    keepAwake.setIdleTimerDisabled(true);
    keepAwake.setIdleTimerDisabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.held.isEmpty(); }, kPatientWaitMs));
    EXPECT_EQ(saver.calls.size(), 2) << saver.calls.join("; ").toStdString();
    EXPECT_EQ(saver.calls.last(), "UnInhibit 42");

    // Quick toggles while a call is under way settle on the last request.
    keepAwake.setIdleTimerDisabled(true);
    keepAwake.setIdleTimerDisabled(false);
    keepAwake.setIdleTimerDisabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keepAwake.isInhibited() && saver.held.size() == 1; },
                                kPatientWaitMs));
    keepAwake.setIdleTimerDisabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.held.isEmpty() && !keepAwake.isInhibited(); },
                                kPatientWaitMs));
}

TEST(ScreenSaverKeepAwake, NoScreenSaverServiceIsNotAFailure) {
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon not available";
    ScreenSaverKeepAwake keepAwake(bus.client());
    int settled = 0;
    QObject::connect(&keepAwake, &ScreenSaverKeepAwake::settled, [&] { ++settled; });
    keepAwake.setIdleTimerDisabled(true);
    // With no registered service the call fails. Settled is still emitted once, the requested
    // state is kept, and isInhibited stays false. The qWait(0) below runs pending events, so a
    // retry would show up as a second settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled == 1; }, kPatientWaitMs));
    EXPECT_TRUE(keepAwake.idleTimerDisabled());
    EXPECT_FALSE(keepAwake.isInhibited());
    QTest::qWait(0);
    EXPECT_EQ(settled, 1) << "a missing service is not asked again and again";
}

TEST(DesktopNotificationScheduler, NextFireDateKeepsTheLocalTimeAcrossDaylightSaving) {
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    struct Case {
        const char* name;
        QDateTime fire;
        bool daily;
        QDateTime now;
        QDateTime expected;
    };
    // Every case fires at 07:30 Berlin time. A fire time equal to now counts as passed. Missed
    // days are skipped to the first occurrence after now. A one-time notification keeps its own
    // date even when passed. The spring and autumn cases cross a daylight saving change.
    const std::vector<Case> cases{
        {"later today", local(2024, 3, 20, 7, 30, berlin), true, local(2024, 3, 20, 7, 0, berlin),
         local(2024, 3, 20, 7, 30, berlin)},
        {"passed today", local(2024, 3, 20, 7, 30, berlin), true, local(2024, 3, 20, 8, 0, berlin),
         local(2024, 3, 21, 7, 30, berlin)},
        {"at the fire time", local(2024, 3, 20, 7, 30, berlin), true,
         local(2024, 3, 20, 7, 30, berlin), local(2024, 3, 21, 7, 30, berlin)},
        {"over the spring change", local(2024, 3, 30, 7, 30, berlin), true,
         local(2024, 3, 30, 9, 0, berlin), local(2024, 3, 31, 7, 30, berlin)},
        {"over the autumn change", local(2024, 10, 26, 7, 30, berlin), true,
         local(2024, 10, 26, 9, 0, berlin), local(2024, 10, 27, 7, 30, berlin)},
        {"days missed", local(2024, 3, 1, 7, 30, berlin), true, local(2024, 3, 10, 12, 0, berlin),
         local(2024, 3, 11, 7, 30, berlin)},
        {"once, passed", local(2024, 3, 20, 7, 30, berlin), false, local(2024, 3, 21, 8, 0, berlin),
         local(2024, 3, 20, 7, 30, berlin)},
    };
    for (const Case& c : cases) {
        const QDateTime next =
            DesktopNotificationScheduler::nextFireDate(reminder(c.fire, c.daily), c.now);
        EXPECT_EQ(next, c.expected) << c.name << ": " << next.toString(Qt::ISODate).toStdString();
        // Beyond equal instants, the result's Berlin wall time must still be 07:30.
        EXPECT_EQ(next.toTimeZone(berlin).time(), QTime(7, 30)) << c.name;
    }
}

TEST(DesktopNotificationScheduler, FiresAtItsDateAndDailyOnTheClock) {
    const QTimeZone berlin("Europe/Berlin");
    // The clock starts at 08:00 on 29 March, before the first fire time. The three days advanced
    // cross the spring change, and the notification still fires at 07:30 local on 30 March, 31
    // March and 1 April.
    ManualClock clock(local(2024, 3, 29, 8, 0, berlin).toMSecsSinceEpoch());
    DesktopNotificationScheduler scheduler(clock, QDBusConnection(QStringLiteral("no-such-bus")));
    QList<QDateTime> fired;
    QObject::connect(&scheduler, &DesktopNotificationScheduler::fired,
                     [&](const LocalNotification&) { fired << clock.now().toTimeZone(berlin); });
    scheduler.schedule(reminder(local(2024, 3, 30, 7, 30, berlin)));
    clock.advance(qint64(3) * 24 * 3600 * 1000);
    EXPECT_EQ(fired, QList<QDateTime>({local(2024, 3, 30, 7, 30, berlin),
                                       local(2024, 3, 31, 7, 30, berlin),
                                       local(2024, 4, 1, 7, 30, berlin)}));
    ASSERT_EQ(scheduler.scheduled().size(), 1u);
    EXPECT_EQ(scheduler.scheduled().front().fireDate, local(2024, 4, 2, 7, 30, berlin))
        << "scheduled() shows the next occurrence";

    // cancelAll removes the schedule and stops its timer. The clock has no active timers left, and
    // the two further days fire nothing.
    scheduler.cancelAll();
    EXPECT_TRUE(scheduler.scheduled().empty());
    EXPECT_EQ(clock.activeTimerCount(), 0);
    clock.advance(qint64(2) * 24 * 3600 * 1000);
    EXPECT_EQ(fired.size(), 3) << "nothing after cancelAll";
}

TEST(DesktopNotificationScheduler, AOneTimeNotificationFiresOnceAndLeaves) {
    ManualClock clock(0);
    DesktopNotificationScheduler scheduler(clock, QDBusConnection(QStringLiteral("no-such-bus")));
    int fired = 0;
    QObject::connect(&scheduler, &DesktopNotificationScheduler::fired, [&] { ++fired; });
    // The notification is due 60 000 ms after the epoch. One millisecond early nothing happens, at
    // the exact time it fires once, and being one-time it is then removed.
    scheduler.schedule(reminder(QDateTime::fromMSecsSinceEpoch(60'000, QTimeZone::utc()), false));
    clock.advance(59'999);
    EXPECT_EQ(fired, 0);
    clock.advance(1);
    EXPECT_EQ(fired, 1);
    clock.advance(qint64(5) * 24 * 3600 * 1000);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(scheduler.scheduled().empty());
}

TEST(DesktopNotificationScheduler, ShowsTheBodyAndTheActionAndReportsTheOpening) {
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon not available";
    FakeNotifications service;
    ASSERT_TRUE(bus.service().registerService(DesktopNotificationScheduler::kService));
    ASSERT_TRUE(bus.service().registerObject(DesktopNotificationScheduler::kPath, &service,
                                             QDBusConnection::ExportAllSlots));
    ManualClock clock(0);
    DesktopNotificationScheduler scheduler(clock, bus.client());
    QList<QString> opened;
    scheduler.didReceiveLocalNotification = [&](const LocalNotification& n) {
        opened << n.alertBody;
    };
    // Firing follows the clock, but showing goes over D-Bus, so the test waits for shownCount to
    // reach one.
    scheduler.schedule(reminder(QDateTime::fromMSecsSinceEpoch(1000, QTimeZone::utc())));
    clock.advance(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.shownCount() == 1; }, kPatientWaitMs));
    const FakeNotifications::Shown shown = service.shown.first();
    EXPECT_EQ(shown.body, "It's time to learn english");
    EXPECT_EQ(shown.actions, QStringList({"default", "Launch"}));
    EXPECT_TRUE(shown.hints.contains("sound-name"));

    // The service tells which notification the user opened.
    auto other =
        QDBusMessage::createSignal(DesktopNotificationScheduler::kPath,
                                   DesktopNotificationScheduler::kInterface, "ActionInvoked");
    // An ActionInvoked for an id this scheduler did not show must not reach
    // didReceiveLocalNotification. The test relies on the fake service having answered the show
    // call with id 101.
    other << uint(999) << QString("default");
    bus.service().send(other);
    auto signal =
        QDBusMessage::createSignal(DesktopNotificationScheduler::kPath,
                                   DesktopNotificationScheduler::kInterface, "ActionInvoked");
    signal << uint(101) << QString("default");
    bus.service().send(signal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, kPatientWaitMs));
    EXPECT_EQ(opened, QList<QString>{"It's time to learn english"}) << "only our own notification";

    auto closed =
        QDBusMessage::createSignal(DesktopNotificationScheduler::kPath,
                                   DesktopNotificationScheduler::kInterface, "NotificationClosed");
    // NotificationClosed for id 101 drops the shown notification and emits closed once.
    closed << uint(101) << uint(2);
    int closedSignals = 0;
    QObject::connect(&scheduler, &DesktopNotificationScheduler::closed,
                     [&](const LocalNotification&) { ++closedSignals; });
    bus.service().send(closed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.shownCount() == 0; }, kPatientWaitMs));
    EXPECT_EQ(closedSignals, 1);
}

// The service's signals for a notification may overtake the answer that
// names it (a service that closes it at once, or the user quicker than a busy
// machine): they still count once the answer comes, and only for that id.
TEST(DesktopNotificationScheduler, SignalsThatOvertakeTheShowingAnswerStillCount) {
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon not available";
    struct Case {
        const char* name;
        bool opened;
    };
    for (const Case& c : {Case{"closed at once", false}, Case{"opened at once", true}}) {
        SCOPED_TRACE(c.name);
        FakeNotifications service;
        ASSERT_TRUE(service.registerOn(bus.service()));
        // Before answering the show call, the fake sends an invoke and a close for the next id,
        // which must be ignored. For its own id it then sends an invoke when the case asks for
        // one, and always a close. All of these arrive before the scheduler learns which id is its
        // own.
        service.beforeAnswer = [&](uint id) {
            FakeNotifications::sendActionInvoked(bus.service(), id + 1); // not ours
            FakeNotifications::sendClosed(bus.service(), id + 1);
            if (c.opened)
                FakeNotifications::sendActionInvoked(bus.service(), id);
            FakeNotifications::sendClosed(bus.service(), id);
        };
        ManualClock clock(0);
        DesktopNotificationScheduler scheduler(clock, bus.client());
        int opened = 0, closed = 0;
        scheduler.didReceiveLocalNotification = [&](const LocalNotification&) { ++opened; };
        QObject::connect(&scheduler, &DesktopNotificationScheduler::closed,
                         [&](const LocalNotification&) { ++closed; });
        scheduler.schedule(reminder(QDateTime::fromMSecsSinceEpoch(1000, QTimeZone::utc()), false));
        clock.advance(1000);
        // Waits for the close of the notification's own id. Opened counts only in the case that
        // sent an invoke for it, and nothing stays shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, kPatientWaitMs));
        EXPECT_EQ(opened, c.opened ? 1 : 0);
        EXPECT_EQ(scheduler.shownCount(), 0);

        // What overtook the answer is not kept for the next notification.
        service.beforeAnswer = nullptr;
        scheduler.schedule(reminder(QDateTime::fromMSecsSinceEpoch(2000, QTimeZone::utc()), false));
        clock.advance(1000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.shownCount() == 1; }, kPatientWaitMs));
        // Gives any stray signals from the first round 100 ms to arrive; none may open or close
        // the new notification.
        QTest::qWait(100);
        EXPECT_EQ(scheduler.shownCount(), 1);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(opened, c.opened ? 1 : 0);
        // The fake is unregistered so the next case can register a fresh one under the same name
        // and path.
        bus.service().unregisterObject(FakeNotifications::kPath);
        bus.service().unregisterService(FakeNotifications::kService);
    }
}

TEST(NetworkReachabilityWatcher, MapsTheSystemReportToTheNetworkKind) {
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    using S = ReachabilityWatcher::Status;
    struct Case {
        R reachability;
        M medium;
        bool localHost;
        S expected;
    };
    // Online counts as WiFi for every medium except Cellular, which maps to WWAN. A local target
    // host turns Disconnected or Site into reachable. Local or Disconnected without a local host
    // is not reachable, and Unknown stays Unknown.
    const std::vector<Case> cases{
        {R::Online, M::WiFi, false, S::ReachableViaWiFi},
        {R::Online, M::Ethernet, false, S::ReachableViaWiFi},
        {R::Online, M::Unknown, false, S::ReachableViaWiFi},
        {R::Online, M::Cellular, false, S::ReachableViaWWAN},
        {R::Disconnected, M::Unknown, false, S::NotReachable},
        {R::Disconnected, M::Unknown, true, S::ReachableViaWiFi},
        {R::Local, M::WiFi, false, S::NotReachable},
        {R::Site, M::Ethernet, true, S::ReachableViaWiFi},
        {R::Unknown, M::WiFi, false, S::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkReachabilityWatcher::statusFor(c.reachability, c.medium, c.localHost),
                  c.expected)
            << int(c.reachability) << " " << int(c.medium) << " " << c.localHost;
}

TEST(NetworkReachabilityWatcher, KnowsHostsThatNeedNoInternet) {
    for (const char* host :
         {"127.0.0.1", "localhost", "::1", "192.168.1.20", "10.1.2.3", "172.20.0.1"})
        EXPECT_TRUE(NetworkReachabilityWatcher::isLocalHost(host)) << host;
    for (const char* host : {"www.example.com", "8.8.8.8", "172.32.0.1", ""})
        EXPECT_FALSE(NetworkReachabilityWatcher::isLocalHost(host)) << host;
}

#include "DesktopServicesTest.moc"
