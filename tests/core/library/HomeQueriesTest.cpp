/*
 * Checks HomeQueries, which serves the home list: its rows and count for a filter, title search,
 * deleting an item, the newest date with its header, and the publisher list. Filter 1 keeps rows
 * with videoSize above zero, filter 2 rows with mediaCached above zero. Each guid appears once,
 * through its newest live row, and a filter admits a guid if any of its live rows passes.
 * Publishers from 901 up are hidden. standingByRule restates this rule as one query so that random
 * data can be checked against it.
 */
#include "core/library/HomeQueries.h"
#include "support/LibraryFixture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>
#include <random>

namespace {

// One Items row as add writes it. The defaults give a live row with no video that is not cached,
// and a null title becomes "Story " plus the guid.
struct Row {
    int publisher;
    int channel;
    QString guid;
    QString pubDate;
    int deleted = 0;
    qint64 videoSize = 0;
    int mediaCached = 0;
    QString title = QString();
};

// One library for every filter: a guid in two channels whose first row is
// deleted, a guid whose newer row is the downloaded one, a deleted guid,
// radio and share rows, video sizes 0 and 1, and 41 older plain items.
class HomeQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = &env.startGlobals();
        ASSERT_TRUE(g->database());
        add({1, 10, "dup", "2024-05-01 12:00:00", 1});
        add({1, 11, "dup", "2024-05-01 12:00:00", 0, 200000});
        add({2, 20, "twice", "2024-05-01 11:00:00"});
        add({2, 21, "twice", "2024-05-01 11:30:00", 0, 0, 1});
        add({1, 10, "gone", "2024-05-01 13:00:00", 1, 500000, 1});
        add({901, 9001, "radio", "2024-05-01 14:00:00", 0, 500000, 1});
        add({1001, 99, "share", "2024-05-01 14:30:00", 0, 500000, 1});
        add({3, 30, "v1", "2024-05-01 10:00:00", 0, 1});
        add({3, 30, "v0", "2024-05-01 09:00:00", 0, 0});
        add({1, 10, "m1", "2024-05-01 08:00:00", 0, 0, 1});
        // Fillers f00 to f40 get hours 23 down to 3, two per hour through i / 2. So f00 and f01
        // share a date, and their order comes from insertion.
        for (int i = 0; i <= 40; ++i)
            add({1, 12, QString("f%1").arg(i, 2, 10, QChar('0')),
                 QString("2024-04-01 %1:00:00").arg(23 - i / 2, 2, 10, QChar('0'))});
    }

    void add(const Row& r) {
        // Every row is inserted with id 0, so rows differ only by ROWID; the tests below expect
        // equal dates to keep insertion order.
        SQLite::Statement s(*g->database(),
                            "insert into Items (id, publisher, channel, guid, pubDate, title, "
                            "deleted, videoSize, mediaCached) values (0, ?, ?, ?, ?, ?, ?, ?, ?)");
        s.bind(1, r.publisher);
        s.bind(2, r.channel);
        s.bind(3, r.guid.toStdString());
        s.bind(4, r.pubDate.toStdString());
        s.bind(5, (r.title.isNull() ? "Story " + r.guid : r.title).toStdString());
        s.bind(6, r.deleted);
        s.bind(7, static_cast<int64_t>(r.videoSize));
        s.bind(8, r.mediaCached);
        s.exec();
    }

    static QStringList guidsOf(const ItemRowList& rows) {
        QStringList guids;
        for (const ItemRow& row : rows)
            guids << row.guid;
        return guids;
    }

    // Names of the first n fillers, f00 upwards, in list order.
    static QStringList fillers(int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QString("f%1").arg(i, 2, 10, QChar('0'));
        return out;
    }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
};

struct FilterCase {
    int filter;
    QStringList guids;    // rows in screen order
    QStringList channels; // of the first rows
};

TEST_F(HomeQueriesTest, CountAndRowsAgreeForEveryFilter) {
    // Filter 0 hides "gone" (deleted), "radio" (publisher 901) and "share" (1001), and fills 40
    // rows with five stories plus f00 to f34. "dup" shows through channel 11 because its channel
    // 10 row is deleted; "twice" shows through channel 21, its newer row.
    const FilterCase cases[] = {
        {0, QStringList{"dup", "twice", "v1", "v0", "m1"} + fillers(35), {"11", "21"}},
        {1, {"dup", "v1"}, {"11", "30"}},
        {2, {"twice", "m1"}, {"21", "10"}},
        // Any other value shows all articles.
        {7, QStringList{"dup", "twice", "v1", "v0", "m1"} + fillers(35), {"11", "21"}},
        {-1, QStringList{"dup", "twice", "v1", "v0", "m1"} + fillers(35), {"11", "21"}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.filter);
        const ItemRowList rows = HomeQueries::rows(*g->database(), c.filter).value();
        EXPECT_EQ(guidsOf(rows), c.guids);
        // count must equal the number of rows shown, so it is capped at 40 as well.
        EXPECT_EQ(HomeQueries::count(*g->database(), c.filter).value(), rows.size());
        for (int i = 0; i < c.channels.size(); ++i)
            EXPECT_EQ(rows.value(i).channel, c.channels[i]) << i;
    }
}

TEST_F(HomeQueriesTest, PublishersBelow901AreShownAnd901IsNot) {
    add({900, 9000, "p900", "2024-06-01 10:00:00", 0, 1, 1});
    add({901, 9001, "p901", "2024-06-01 11:00:00", 0, 1, 1});
    for (int filter : {0, 1, 2}) {
        SCOPED_TRACE(filter);
        const QStringList guids = guidsOf(HomeQueries::rows(*g->database(), filter).value());
        EXPECT_EQ(guids.value(0), "p900");
        EXPECT_FALSE(guids.contains("p901"));
    }
    // Filter 1 counts dup (videoSize 200000), v1 (1) and p900 (1).
    EXPECT_EQ(HomeQueries::count(*g->database(), 1).value(), 3);
}

TEST_F(HomeQueriesTest, FortyOneItemsShowFortyNewest) {
    // 46 guids qualify; the list and its count stop at 40, the oldest go.
    const ItemRowList rows = HomeQueries::rows(*g->database(), 0).value();
    ASSERT_EQ(rows.size(), HomeQueries::kMaxRows);
    // The five stories take the first places, so the 40th row is f34 and f35 to f40 fall off.
    EXPECT_EQ(rows.last().guid, "f34");
    EXPECT_FALSE(guidsOf(rows).contains("f40"));
}

TEST_F(HomeQueriesTest, RowsAreWholeItemRecords) {
    const ItemRow first = HomeQueries::rows(*g->database(), 1).value().value(0);
    EXPECT_EQ(first.guid, "dup");
    EXPECT_EQ(first.publisher, "1");
    // Numeric columns are read back as text, so the stored 200000 reads "200000".
    EXPECT_EQ(first.videoSize, "200000");
    EXPECT_EQ(first.title, "Story dup");
    EXPECT_EQ(first.pubDate, "2024-05-01 12:00:00");
}

TEST_F(HomeQueriesTest, EqualDatesKeepOneOrder) {
    add({1, 40, "same-a", "2024-06-01 00:00:00"});
    add({1, 40, "same-b", "2024-06-01 00:00:00"});
    add({1, 40, "same-c", "2024-06-01 00:00:00"});
    // Repeating the query checks that the tie order is stable: equal dates keep insertion order a,
    // b, c.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(guidsOf(HomeQueries::rows(*g->database(), 0).value()).mid(0, 3),
                  QStringList({"same-a", "same-b", "same-c"}));
}

// The list's rule said over the whole table: the newest live row of each
// guid stands for it; a filter takes the guids of which any live row passes
// it; the list is the 40 newest of those.
QStringList standingByRule(SQLite::Database& db, int filter) {
    // live keeps rows that are not deleted, come from publishers below 901 and have a guid; passes
    // adds the filter's own column test. row_number ranks each guid's live rows by newest date,
    // then lowest ROWID, and rn = 1 picks the standing row. The guid must also have some live row
    // that passes. The output is guid/channel for the 40 newest.
    const std::string live = "deleted = 0 and publisher < 901 and guid is not null";
    std::string passes = live;
    if (filter == 1)
        passes += " and videoSize > 0";
    else if (filter == 2)
        passes += " and mediaCached > 0";
    SQLite::Statement s(db, "select guid || '/' || channel from Items where ROWID in (select rid "
                            "from (select ROWID as rid, row_number() over (partition by guid "
                            "order by pubDate desc, ROWID) as rn from Items where " +
                                live +
                                ") where rn = 1) and guid in (select guid from Items where " +
                                passes + ") order by pubDate desc, ROWID limit 40");
    QStringList out;
    while (s.executeStep())
        out << QString::fromStdString(s.getColumn(0).getString());
    return out;
}

TEST_F(HomeQueriesTest, OneRowStandsForAnArticleInEveryFilter) {
    // Downloaded, and with its video, before another channel stored it anew:
    // the newer row has neither mark.
    add({1, 60, "both", "2024-06-01 10:00:00", 0, 300000, 1});
    // This newer row carries neither mark, yet filters 1 and 2 still show "both", and through this
    // row: the filter picks the guid, and the newest live row stands for it.
    add({1, 61, "both", "2024-06-01 11:00:00"});
    for (int filter : {0, 1, 2}) {
        SCOPED_TRACE(filter);
        const ItemRow first = HomeQueries::rows(*g->database(), filter).value().value(0);
        EXPECT_EQ(first.guid, "both");
        EXPECT_EQ(first.channel, "61");
        EXPECT_EQ(first.pubDate, "2024-06-01 11:00:00");
    }
}

TEST_F(HomeQueriesTest, TheWalkKeepsTheRuleOnAManyDuplicatedLibrary) {
    // Few guids over many rows, with clashing dates, deleted rows, radio and
    // rows that pass one filter only: the newest row of a guid often fails
    // the filter while an older one passes it.
    std::mt19937 random(21);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Wraps all inserts in one transaction, so they are written in a single commit.
    SQLite::Transaction batch(*g->database());
    // About one row in eight goes to publisher 901, and 70 guids are spread over 600 rows. Five
    // days with hours 0, 7 and 14 give many equal dates. The deleted, video and cached marks fall
    // on roughly one row in six, three and four.
    for (int i = 0; i < 600; ++i)
        add({pick(8) == 0 ? 901 : 1 + pick(3), 100 + i, QString("g%1").arg(pick(70)),
             QString("2024-05-%1 %2:00:00")
                 .arg(1 + pick(5), 2, 10, QChar('0'))
                 .arg(pick(3) * 7, 2, 10, QChar('0')),
             pick(6) == 0 ? 1 : 0, pick(3) == 0 ? 1000 : 0, pick(4) == 0 ? 1 : 0});
    batch.commit();
    for (int filter : {0, 1, 2}) {
        SCOPED_TRACE(filter);
        QStringList shown;
        for (const ItemRow& row : HomeQueries::rows(*g->database(), filter).value())
            shown << row.guid + "/" + row.channel;
        const QStringList expected = standingByRule(*g->database(), filter);
        // Both sides are guid/channel pairs, so the same standing row must be chosen, not just the
        // same guids.
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(HomeQueries::count(*g->database(), filter).value(), expected.size());
    }
}

TEST_F(HomeQueriesTest, DeletingMarksEveryRowOfTheGuidAndRemovesItsFiles) {
    const QDir cache(env.caches());
    for (const char* name : {"twice.mp3", "twice.html", "f00.mp3"}) {
        QFile file(cache.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Takes the caches path and the guid. Files named after the guid are removed, and f00.mp3
    // stays.
    HomeQueries::deleteItem(*g->database(), g->device().stringCachesPath, "twice");
    LibraryFixture rows(*g->database());
    EXPECT_EQ(rows.count("select count(*) from Items where guid = 'twice' and deleted = 1"), 2);
    EXPECT_FALSE(cache.exists("twice.mp3"));
    EXPECT_FALSE(cache.exists("twice.html"));
    EXPECT_TRUE(cache.exists("f00.mp3"));
    EXPECT_FALSE(guidsOf(HomeQueries::rows(*g->database(), 0).value()).contains("twice"));
    // With both "twice" rows deleted, filter 2 keeps only m1.
    EXPECT_EQ(HomeQueries::rows(*g->database(), 2).value().size(), 1);
    // An empty guid marks nothing.
    HomeQueries::deleteItem(*g->database(), g->device().stringCachesPath, "");
    // The four deleted rows are dup's channel 10 row, gone, and the two twice rows, so the empty
    // guid marked none.
    EXPECT_EQ(rows.count("select count(*) from Items where deleted = 1"), 4);
}

TEST_F(HomeQueriesTest, NewestDateAndItsHeader) {
    // The newest date belongs to "share" at 14:30 even though publisher 1001 is hidden from the
    // list. The header writes the date month/day/year.
    EXPECT_EQ(HomeQueries::newestPubDate(*g->database()).value().toString(), "2024-05-01 14:30:00");
    EXPECT_TRUE(HomeQueries::lastUpdatedText(*g->database()).startsWith("Last updated 05/01/2024"));
    g->database()->exec("delete from Items");
    // With no items, the date is null and the header is a null string, not an empty one.
    EXPECT_TRUE(HomeQueries::newestPubDate(*g->database()).value().isNull());
    EXPECT_TRUE(HomeQueries::lastUpdatedText(*g->database()).isNull());
    EXPECT_EQ(HomeQueries::count(*g->database(), 0).value(), 0);
    EXPECT_TRUE(HomeQueries::rows(*g->database(), 0).value().isEmpty());
}

TEST_F(HomeQueriesTest, DeviceSearchTakesTheTextLiterally) {
    add({1, 50, "pct", "2024-07-01 10:00:00", 0, 0, 0, "Prices up 100% in a year"});
    add({1, 50, "pct2", "2024-07-01 09:00:00", 0, 0, 0, "Prices up 100 percent"});
    add({1, 50, "under", "2024-07-01 08:00:00", 0, 0, 0, "snake_case names"});
    add({1, 50, "underx", "2024-07-01 07:00:00", 0, 0, 0, "snakeXcase names"});
    add({1, 50, "slash", "2024-07-01 06:00:00", 0, 0, 0, "a \\ b"});
    const auto search = [this](const QString& text) {
        return guidsOf(HomeQueries::searchTitles(*g->database(), text).value());
    };
    EXPECT_EQ(search("100%"), QStringList{"pct"});
    EXPECT_EQ(search("e_c"), QStringList{"under"});
    EXPECT_EQ(search("\\"), QStringList{"slash"});
    EXPECT_EQ(search("PRICES"), QStringList({"pct", "pct2"}));
    EXPECT_TRUE(search("' or 1=1 --").isEmpty());
}

TEST_F(HomeQueriesTest, DeviceSearchSkipsDeletedItemsFindsEachGuidOnceButNoRadio) {
    // "Story gone" is deleted; "Story radio" belongs to publisher 901.
    EXPECT_TRUE(HomeQueries::searchTitles(*g->database(), "Story g").value().isEmpty());
    // "Story g" could only match the deleted "Story gone", and "radio" only the 901 row.
    EXPECT_TRUE(HomeQueries::searchTitles(*g->database(), "radio").value().isEmpty());
    // The first stored row of "dup" is deleted: its live row stands for it.
    const ItemRowList dup = HomeQueries::searchTitles(*g->database(), "Story dup").value();
    ASSERT_EQ(dup.size(), 1);
    EXPECT_EQ(dup[0].channel, "11");
    // Of a guid whose rows are all live, the first stored one.
    const ItemRowList twice = HomeQueries::searchTitles(*g->database(), "Story twice").value();
    ASSERT_EQ(twice.size(), 1);
    // Unlike the home list, which shows "twice" through channel 21, search returns its first
    // stored row, channel 20.
    EXPECT_EQ(twice[0].channel, "20");
    // Newest first, at most 20.
    const QStringList many = guidsOf(HomeQueries::searchTitles(*g->database(), "Story f").value());
    // The 41 fillers are cut to 20, f00 to f19, newest first.
    EXPECT_EQ(many, fillers(20));
}

TEST_F(HomeQueriesTest, PublishersInIdOrder) {
    g->database()->exec("insert into Publishers (id, name, shortName, image) values "
                        "(901, 'Live Radio', 'RADIO', 'http://x/r.png')");
    const QList<PublisherRecord> records = HomeQueries::publishers(*g->database()).value();
    // Four publishers come with the environment and 901 is added. "1001" sorting after "901" shows
    // the order is numeric, since as text "1001" would come first.
    ASSERT_EQ(records.size(), 5);
    EXPECT_EQ(records[0],
              (PublisherRecord{"1", "VOA Special English", "voaSE", "voaSEButton.png"}));
    EXPECT_EQ(records[3].shortName, "RADIO");
    EXPECT_EQ(records[4].id, "1001");
}

} // namespace
