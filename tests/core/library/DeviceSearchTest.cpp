/*
 * Checks DeviceSearch::search and DeviceSearch::containsPattern. search finds items whose title
 * contains a text taken literally and ignoring case, returns them newest first and once per guid,
 * and stops at forty. containsPattern builds the escaped LIKE pattern that search relies on.
 */
#include "core/library/DeviceSearch.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

namespace {

QStringList guids(const ItemRowList& rows) {
    QStringList out;
    for (const ItemRow& row : rows)
        out << row.guid;
    return out;
}

TEST(DeviceSearch, MatchesTheTextLiterallyNewestFirstOncePerGuid) {
    LibraryFixture f;
    f.addItem("11", "pct", "2024-01-03 00:00:00", "Prices up 100% this year");
    f.addItem("11", "plain", "2024-01-04 00:00:00", "Prices up 1000 times");
    f.addItem("11", "under", "2024-01-02 00:00:00", "snake_case names");
    f.addItem("11", "snake", "2024-01-05 00:00:00", "snakeXcase names");
    f.addItem("12", "pct", "2024-01-03 00:00:00", "Prices up 100% this year"); // same guid
    f.addItem("11", "other", "2024-01-06 00:00:00", "Prices up 100% elsewhere", 3);
    f.db().exec("insert into Items (id, publisher, channel, guid, pubDate, title, deleted) "
                "values (0, 1, 11, 'gone', '2024-01-07 00:00:00', 'Prices up 100% gone', 1)");

    // "100%" must not match "1000", and "e_c" must not match "eXc". The deleted row and the row
    // added with a final 3 stay out, and "pct" appears once though it is stored in channels 11 and
    // 12.
    EXPECT_EQ(guids(DeviceSearch::search(f.db(), "1", "100%").value()), QStringList{"pct"});
    EXPECT_EQ(guids(DeviceSearch::search(f.db(), "1", "e_c").value()), QStringList{"under"});
    EXPECT_EQ(guids(DeviceSearch::search(f.db(), "1", "prices").value()),
              QStringList({"plain", "pct"}));
    EXPECT_EQ(guids(DeviceSearch::search(f.db(), "1", "\\").value()), QStringList());
    EXPECT_EQ(guids(DeviceSearch::search(f.db(), "1", "'; drop table Items; --").value()),
              QStringList());
    // All seven rows remain, so the quoted text was only searched for.
    EXPECT_EQ(f.count("select count(*) from Items"), 7);
}

TEST(DeviceSearch, FindsAtMostForty) {
    LibraryFixture f;
    for (int i = 0; i < 45; ++i)
        f.addItem("11", QString("g%1").arg(i, 2, 10, QChar('0')),
                  QString("2024-01-01 00:00:%1").arg(i, 2, 10, QChar('0')), "News");
    const ItemRowList rows = DeviceSearch::search(f.db(), "1", "news").value();
    ASSERT_EQ(rows.size(), 40);
    // Dates rise by one second per guid, so g44 is the newest and the five oldest are dropped.
    EXPECT_EQ(rows.first().guid, "g44");
    EXPECT_EQ(rows.first().channel, "11");
}

TEST(DeviceSearch, PatternEscapesTheWildcards) {
    // Escapes like likePattern does, but puts "%" at both ends so the text may sit anywhere in a
    // title.
    EXPECT_EQ(DeviceSearch::containsPattern("a%b_c\\d"), "%a\\%b\\_c\\\\d%");
}

} // namespace
