/*
 * Checks AutomaticRefresh::isDue, which takes the newest stored item's date text and the current
 * time and answers whether a refresh is due. A table places the newest item at fixed distances
 * before and after a fixed noon, written as UTC text with whole seconds. Other tests cover clocks
 * with milliseconds, a null value, unreadable text and a time that falls in a local
 * daylight-saving gap.
 */
#include "browse/AutomaticRefresh.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A fixed UTC moment, so no case depends on the real clock or the machine's time zone.
const QDateTime kNow(QDate(2024, 3, 31), QTime(12, 0, 0), QTimeZone::utc());

// The format has no milliseconds, so any part of a second in the moment is dropped from the text.
QString gmt(const QDateTime& moment) {
    return moment.toUTC().toString("yyyy-MM-dd HH:mm:ss");
}

struct RefreshCase {
    const char* name;
    qint64 offsetMs; // newest item relative to now
    bool due;
};

class AutomaticRefreshTable : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(AutomaticRefreshTable, ByTheDistanceOfTheNewestItem) {
    const RefreshCase c = GetParam();
    EXPECT_EQ(AutomaticRefresh::isDue(gmt(kNow.addMSecs(c.offsetMs)), kNow), c.due) << c.name;
}

// The limit is 36 hours (129600000 ms) in either direction. Exactly 36 hours is not due and one
// second more is, so the distance is compared as a size, whatever its sign.
INSTANTIATE_TEST_SUITE_P(
    Distances, AutomaticRefreshTable,
    ::testing::Values(RefreshCase{"an hour old", -3600'000, false},
                      RefreshCase{"exactly 36 hours old", -129600'000, false},
                      RefreshCase{"36 hours and a second old", -129601'000, true},
                      RefreshCase{"exactly 36 hours ahead", 129600'000, false},
                      RefreshCase{"36 hours and a second ahead", 129601'000, true},
                      RefreshCase{"a year old", -365LL * 86400'000, true}));

TEST(AutomaticRefresh, PartOfASecondIsCutOff) {
    // The stored text has whole seconds; a clock half a second past the
    // boundary still counts 129600 seconds.
    const QString newest = gmt(kNow.addSecs(-129600));
    EXPECT_FALSE(AutomaticRefresh::isDue(newest, kNow.addMSecs(999)));
    EXPECT_TRUE(AutomaticRefresh::isDue(newest, kNow.addMSecs(1000)));
}

TEST(AutomaticRefresh, EmptyLibraryRefreshesAndAnUnreadableDateDoesNot) {
    // A null value, with or without a string type, counts as an empty library and is due. Text
    // that is not a real date, such as 30 February, is not due.
    EXPECT_TRUE(AutomaticRefresh::isDue(QVariant(), kNow));
    EXPECT_TRUE(AutomaticRefresh::isDue(QVariant(QMetaType::fromType<QString>()), kNow));
    EXPECT_FALSE(AutomaticRefresh::isDue(QString("yesterday"), kNow));
    EXPECT_FALSE(AutomaticRefresh::isDue(QString("2024-02-30 10:00:00"), kNow));
}

TEST(AutomaticRefresh, AGmtTextInsideALocalDaylightSavingGapStillParses) {
    // 02:30 on the last Sunday of March does not exist on a European clock.
    const QDateTime now(QDate(2024, 3, 31), QTime(2, 30, 0), QTimeZone::utc());
    EXPECT_FALSE(AutomaticRefresh::isDue(QString("2024-03-31 02:30:00"), now));
}

} // namespace
