/*
 * Checks how RefreshStamp handles last-update text stamps, and how LibraryQueries reads the
 * item-count setting. A parameterised table runs isFresh against one fixed UTC moment. The
 * fresh-looking stamps in that table are built with format itself, so the cases follow its text
 * layout. The other tests cover formatting and parsing that ignore the locale, ages in whole
 * seconds, the settings keys and the fallback count.
 */
#include "core/RefreshStamp.h"
#include "core/library/LibraryQueries.h"

#include <gtest/gtest.h>

namespace {

// Every table case and the age test measure from this one UTC instant, so results do not depend on
// the machine's clock or time zone.
const QDateTime kNow(QDate(2024, 5, 6), QTime(12, 0, 0), Qt::UTC);

struct StampCase {
    const char* name;
    QVariant stamp;
    bool fresh;
};

// Lets gtest name a failing case by its name field.
void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.name;
}

class StampTable : public ::testing::TestWithParam<StampCase> {};

// The boundary pairs show a strict window under 3600 seconds: 3599 seconds old is fresh, 3600 is
// not, and a stamp one second in the future is not fresh either.
TEST_P(StampTable, FreshOnlyWithinTheLastHour) {
    EXPECT_EQ(RefreshStamp::isFresh(GetParam().stamp, kNow), GetParam().fresh);
}

// A negative argument gives a stamp after kNow, as in the OneSecondAhead case.
QString ago(qint64 seconds) {
    return RefreshStamp::format(kNow.addSecs(-seconds));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StampTable,
    ::testing::Values(StampCase{"Now", ago(0), true}, StampCase{"Minus3599", ago(3599), true},
                      StampCase{"Minus3600", ago(3600), false},
                      StampCase{"Minus3601", ago(3601), false},
                      StampCase{"Missing", QVariant(), false},
                      StampCase{"EmptyText", QString(""), false},
                      StampCase{"Unparsable", QString("yesterday"), false},
                      StampCase{"ImpossibleDate", QString("2024-02-30 10:00:00"), false},
                      StampCase{"LocalisedFormat", QString("05/06/2024 11:30"), false},
                      StampCase{"OneSecondAhead", ago(-1), false},
                      StampCase{"FarFuture", QString("2999-01-01 00:00:00"), false},
                      StampCase{"NotText", QVariant(42), false}),
    [](const ::testing::TestParamInfo<StampCase>& p) { return std::string(p.param.name); });

TEST(RefreshStamp, WritesAFixedGmtFormatWhateverTheLocale) {
    const QLocale saved;
    // A non-Latin default locale would make locale-aware formatting differ from the fixed layout;
    // format must give the same text under it.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QDateTime moment(QDate(2024, 3, 31), QTime(2, 30, 5), Qt::UTC);
    EXPECT_EQ(RefreshStamp::format(moment), "2024-03-31 02:30:05");
    // The same instant seen at UTC+9 prints identically, so format converts to UTC before writing
    // the fields.
    EXPECT_EQ(RefreshStamp::format(moment.toOffsetFromUtc(3600 * 9)), "2024-03-31 02:30:05");
    // The checks above are EXPECTs, which do not abort, so the locale is always restored before
    // later tests run.
    QLocale::setDefault(saved);
    EXPECT_EQ(RefreshStamp::parse("2024-03-31 02:30:05"), moment);
}

TEST(RefreshStamp, HowRecentCountsWholeSecondsTowardZero) {
    // With now 900 ms past kNow, a stamp 10 s earlier is 10.9 s back and reads -10. One 10 s later
    // is 9.1 s ahead and reads 9. Past is negative, future is positive, and fractions are dropped
    // toward zero.
    const QDateTime now = kNow.addMSecs(900);
    EXPECT_EQ(RefreshStamp::howRecent(ago(10), now), -10);
    EXPECT_EQ(RefreshStamp::howRecent(ago(-10), now), 9);
    EXPECT_EQ(RefreshStamp::howRecent("nonsense", now), std::nullopt);
}

TEST(RefreshStamp, KeysFollowThePublisherAndChannel) {
    EXPECT_EQ(RefreshStamp::publisherKey("voaSE"), "lastUpdateForPublishervoaSE");
    EXPECT_EQ(RefreshStamp::channelKey("12"), "lastUpdateForChannel12");
}

TEST(RefreshStamp, MaxItemsFallsBackToFortyForNothingUsable) {
    const std::pair<QVariant, int> cases[] = {{QVariant(), 40},
                                              {QString("25"), 25},
                                              {25, 25},
                                              {QString("0"), 40},
                                              {0, 40},
                                              {-5, 40},
                                              {QString("abc"), 40},
                                              {QString("12abc"), 40},
                                              {QString(" 60 "), 60},
                                              {QVariantList{5}, 40}};
    // Only a positive whole number is used, given as an integer or as text with surrounding
    // spaces. Null, zero, negatives, trailing letters and lists all give 40.
    for (const auto& [setting, expected] : cases)
        EXPECT_EQ(LibraryQueries::maxItemsInChannel(setting), expected)
            << setting.toString().toStdString();
}

} // namespace
