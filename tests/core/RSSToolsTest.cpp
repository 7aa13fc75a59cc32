#include "core/RSSTools.h"
#include "support/TestEnvironment.h"

#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

namespace {
qint64 utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()).toMSecsSinceEpoch();
}
} // namespace

TEST(RSSTools, DatesAreReadAndWrittenInGMTOnTheInjectedClock) {
    TestEnvironment env;
    env.startGlobals();
    env.clock().setNow(QDateTime::fromMSecsSinceEpoch(utc(2024, 1, 1, 12, 0, 0)));
    EXPECT_EQ(RSSTools::getCurrentDate(), "2024-01-01 12:00:00");

    EXPECT_EQ(RSSTools::howRecentOfDate("2024-01-01 11:00:00"), -3600);
    EXPECT_EQ(RSSTools::howRecentOfDate("2024-01-01 13:00:01"), 3601);
    // Whole seconds, truncated toward zero on both sides.
    env.clock().advance(700);
    EXPECT_EQ(RSSTools::howRecentOfDate("2024-01-01 11:00:00"), -3600);
    EXPECT_EQ(RSSTools::howRecentOfDate("2024-01-01 12:00:01"), 0);
    EXPECT_EQ(RSSTools::howRecentOfDate("2024-01-01 12:00:00"), 0);
    EXPECT_EQ(RSSTools::getCurrentDate(), "2024-01-01 12:00:00");

    // A stamp written now is fresh for an hour (callers: at least -3599).
    const QString stamp = RSSTools::getCurrentDate();
    env.clock().advanceSeconds(3599);
    EXPECT_GE(RSSTools::howRecentOfDate(stamp), -3599);
    env.clock().advanceSeconds(1);
    EXPECT_LT(RSSTools::howRecentOfDate(stamp), -3599);

    for (const char* bad : {"", "yesterday", "2024-13-01 00:00:00", "2024-01-01"})
        EXPECT_EQ(RSSTools::howRecentOfDate(bad), 0) << bad;
}

TEST(RSSTools, LocalDateIsWrittenInTheSystemTimeZone) {
    // Each test runs in a process of its own, so the zone can be set here.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    EXPECT_EQ(RSSTools::convertToLocalDate("2024-07-04 23:30:00"), "07/05/2024 08:30");
    EXPECT_TRUE(RSSTools::convertToLocalDate("not a date").isNull());
    EXPECT_TRUE(RSSTools::convertToLocalDate("").isNull());
}

// The text is GMT: the hour that a local spring clock change skips is an
// ordinary hour of GMT, and one the autumn change repeats is read once.
TEST(RSSTools, DatesInTheHoursOfALocalClockChangeAreRead) {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    TestEnvironment env;
    env.startGlobals();
    env.clock().setNow(QDateTime::fromMSecsSinceEpoch(utc(2024, 3, 31, 3, 30, 0)));
    struct Case {
        const char* date;
        qint64 recent;
        const char* local;
    };
    const Case cases[] = {
        {"2024-03-31 02:30:00", -3600, "03/31/2024 04:30"},
        {"2024-03-31 02:00:00", -5400, "03/31/2024 04:00"},
        {"2024-10-27 02:30:00", 18140400, "10/27/2024 03:30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RSSTools::howRecentOfDate(c.date), c.recent) << c.date;
        EXPECT_EQ(RSSTools::convertToLocalDate(c.date), c.local) << c.date;
    }
}
