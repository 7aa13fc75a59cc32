/*
 * Tests that ManualClock fires Timer timeouts only as advance() moves time forward, in due order,
 * with the clock inside each slot reading that timer's due time. Timers that are destroyed or
 * stopped, and single-shot calls whose context object is gone, do not fire and leave no active
 * timer behind.
 */
#include "platform/ManualClock.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

TEST(ManualClock, FiresTimersInDueOrderWhileAdvancing) {
    ManualClock clock(0);
    std::vector<std::pair<QString, qint64>> fired;
    Timer repeating(clock);
    repeating.setInterval(250);
    QObject::connect(&repeating, &Timer::timeout, [&] { fired.emplace_back("r", clock.currentMSecsSinceEpoch()); });
    Timer once(clock);
    once.setSingleShot(true);
    QObject::connect(&once, &Timer::timeout, [&] { fired.emplace_back("o", clock.currentMSecsSinceEpoch()); });
    repeating.start();
    once.start(600);
    // The 250 ms repeating timer and the 600 ms single shot interleave within one advance: 250,
    // 500, 600, 750, 1000. Afterwards the repeating timer is still active and the single shot is
    // not.
    clock.advance(1000);
    const std::vector<std::pair<QString, qint64>> expected{
        {"r", 250}, {"r", 500}, {"o", 600}, {"r", 750}, {"r", 1000}};
    EXPECT_EQ(fired, expected);
    EXPECT_FALSE(once.isActive());
    EXPECT_TRUE(repeating.isActive());
    EXPECT_EQ(clock.currentMSecsSinceEpoch(), 1000);
}

TEST(ManualClock, StoppedOrDestroyedTimersNeverFire) {
    ManualClock clock(0);
    int count = 0;
    {
        Timer t(clock);
        QObject::connect(&t, &Timer::timeout, [&] { ++count; });
        t.start(10);
    }
    Timer stopped(clock);
    QObject::connect(&stopped, &Timer::timeout, [&] { ++count; });
    stopped.start(10);
    stopped.stop();
    clock.advance(100);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(ManualClock, SingleShotCallIsDroppedWithItsContext) {
    ManualClock clock(0);
    int count = 0;
    auto* context = new QObject;
    Timer::singleShot(clock, 100, context, [&] { ++count; });
    QObject alive;
    Timer::singleShot(clock, 100, &alive, [&] { count += 10; });
    delete context;
    clock.advance(200);
    EXPECT_EQ(count, 10);
}

TEST(ManualClock, RestartingATimerPushesItsDueTime) {
    ManualClock clock(0);
    int count = 0;
    Timer t(clock);
    t.setSingleShot(true);
    QObject::connect(&t, &Timer::timeout, [&] { ++count; });
    t.start(600);
    clock.advance(500);
    // Restarting at 500 ms moves the due time to 1100, so nothing fires at 1000 and one timeout
    // comes at 1100.
    t.start(600);
    clock.advance(500);
    EXPECT_EQ(count, 0);
    clock.advance(100);
    EXPECT_EQ(count, 1);
}
