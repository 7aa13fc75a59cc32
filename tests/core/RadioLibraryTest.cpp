/*
 * Tests how RadioLibrary stores radio channel groups and stations in the SQLite database from
 * GlobalVariables. SetUp deletes publisher 901's channels and every station, so each test starts
 * from known rows. group() and station() build server-style records with ids of varying types, and
 * liveGroups() and liveStations() read back what the library returns as live. A merge treats its
 * list as the full set: groups left out are marked deleted and stations left out no longer appear.
 */
#include "core/library/RadioLibrary.h"
#include "core/GlobalVariables.h"
#include "support/TestEnvironment.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace {

// The publisher defaults to 901, the one SetUp clears. The title is built from the id's text, so
// any id type works.
QVariantMap group(const QVariant& id, const QVariant& publisher = "901") {
    return {
        {"id", id},           {"publisher", publisher},           {"title", "G" + id.toString()},
        {"description", "d"}, {"pubDate", "2024-01-01 00:00:00"}, {"image", "i.png"}};
}

QVariantMap station(const QVariant& id, const QVariant& channel, const QVariant& ratio) {
    return {{"id", id},
            {"channel", channel},
            {"title", "S" + id.toString()},
            {"streamUrl", "u"},
            {"category", "c"},
            {"location", "l"},
            {"encode", "MP3"},
            {"audioChannel", "Mono"},
            {"bitRate", "64"},
            {"failureRatio", ratio}};
}

class RadioLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = env.startGlobals().database();
        // Only publisher 901's channels are deleted; rows of other publishers stay.
        db->exec("delete from Channels where publisher = 901");
        db->exec("delete from RadioStations");
    }
    QList<qint64> liveGroups() {
        QList<qint64> ids;
        const auto rows = RadioLibrary::channels(*db);
        // A failed read gives an empty list here, so the test sees no groups rather than an error.
        for (const RadioChannel& c : rows.value_or(QList<RadioChannel>{}))
            ids << c.id;
        return ids;
    }
    QStringList liveStations(qint64 group) {
        QStringList ids;
        const auto rows = RadioLibrary::stations(*db, group);
        for (const RadioStation& s : rows.value_or(QList<RadioStation>{}))
            ids << s.id + ":" + s.failureRatio;
        return ids;
    }

    TestEnvironment env;
    SQLite::Database* db = nullptr;
};

TEST_F(RadioLibraryTest, GroupsAreStoredByBoundIdsAndMissingOnesMarkedDeleted) {
    // Both the text "1" and the integer 2 are kept. A non-object entry, a record without an id, a
    // text id that is not a number and the fractional 4.5 are skipped without failing the merge.
    ASSERT_TRUE(RadioLibrary::mergeChannels(*db, {group("1"), group(2), "not an object",
                                                  QVariantMap{{"title", "no id"}},
                                                  group("3) or 1=1 --"), group(4.5)}));
    EXPECT_EQ(liveGroups(), (QList<qint64>{1, 2}));
    // Group 1 is left out of the second merge, so it is marked deleted.
    ASSERT_TRUE(RadioLibrary::mergeChannels(*db, {group(2)}));
    EXPECT_EQ(liveGroups(), QList<qint64>{2});
}

TEST_F(RadioLibraryTest, AReplyOfAnotherPublisherIsRefusedWhole) {
    ASSERT_TRUE(RadioLibrary::mergeChannels(*db, {group(1)}));
    QString error;
    // One record with publisher 1 fails the whole merge with an error text, and group 2 from the
    // same reply is not stored either.
    EXPECT_FALSE(RadioLibrary::mergeChannels(*db, {group(2), group(101, "1")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(liveGroups(), QList<qint64>{1});
}

TEST_F(RadioLibraryTest, StreamsKeepTheirRatioAndUnlistedOnesGo) {
    ASSERT_TRUE(RadioLibrary::mergeStations(
        *db, {station(1, 9, "40"), station("2", 9, 10), station(3, 8, 500), "x"}));
    // The ratio is stored as given, text or number, and each station is listed under its own
    // channel.
    EXPECT_EQ(liveStations(9), (QStringList{"2:10", "1:40"}));
    EXPECT_EQ(liveStations(8), QStringList{"3:500"}) << "as the server gives it";
    // Station 1 keeps its old ratio of 40 rather than the 0 it is sent. Stations 2 and 3 are left
    // out of this merge and drop away.
    ASSERT_TRUE(RadioLibrary::mergeStations(*db, {station(1, 9, "0"), station(4, 8, "5")}));
    EXPECT_EQ(liveStations(9), QStringList{"1:40"});
    EXPECT_EQ(liveStations(8), QStringList{"4:5"});
}

TEST_F(RadioLibraryTest, ADeletedGroupThatComesBackPlaysAgain) {
    ASSERT_TRUE(RadioLibrary::mergeChannels(*db, {group(9), group(8)}));
    ASSERT_TRUE(RadioLibrary::mergeStations(*db, {station(1, 9, 0), station(2, 8, 0)}));
    // Deleting a group hides its stations too.
    ASSERT_TRUE(RadioLibrary::deleteChannel(*db, 9));
    EXPECT_EQ(liveGroups(), QList<qint64>{8});
    EXPECT_TRUE(liveStations(9).isEmpty());
    // Merging group 9 again brings it back together with station 1.
    ASSERT_TRUE(RadioLibrary::mergeChannels(*db, {group(9), group(8)}));
    EXPECT_EQ(liveStations(9), QStringList{"1:0"});
}

TEST_F(RadioLibraryTest, FailureRatioMovesATenthOfItsDistanceToAHundred) {
    struct Case {
        int start;
        bool success;
        int expected;
    };
    // Reliable streams keep sinking below 0, so they do not tie.
    const Case cases[] = {{50, true, 45},   {50, false, 55},   {0, true, -10},  {0, false, 10},
                          {100, true, 100}, {100, false, 100}, {99, false, 99}, {5, true, -4},
                          {-10, true, -21}, {-10, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.success ? " success" : " failure"));
        db->exec("delete from RadioStations");
        // Inserting directly allows any starting value, including the negative ones the library
        // itself produces.
        db->exec(QString("insert into RadioStations(id,channel,failureRatio) values(1,9,%1)")
                     .arg(c.start)
                     .toStdString());
        // The step is (100 - r) / 10 in whole numbers, added on failure and taken away on success.
        // 50 gives 55 or 45, and -10 gives 1 or -21. For 5 the step of 95 / 10 is cut to 9, so
        // success gives -4. At 99 the step is 0, so failure keeps 99.
        ASSERT_TRUE(RadioLibrary::updateFailureRatio(*db, 1, c.success));
        SQLite::Statement q(*db, "select failureRatio from RadioStations where id=1");
        ASSERT_TRUE(q.executeStep());
        EXPECT_EQ(q.getColumn(0).getInt(), c.expected);
    }
}

TEST_F(RadioLibraryTest, TheDownloadOfferIsFoundByItsTitleOrDescription) {
    // With no offer stored, the link is an empty string, not an error.
    EXPECT_EQ(RadioLibrary::downloadLink(*db), "");
    QVariantMap offer = group(3);
    // Marking the description alone is enough for the offer to be found.
    offer["description"] = RadioLibrary::kDownloadTitle;
    offer["link"] = "http://127.0.0.1/download";
    offer["image"] = "http://127.0.0.1/offer.png";
    ASSERT_TRUE(RadioLibrary::mergeChannels(*db, {group(1), offer}));
    EXPECT_EQ(RadioLibrary::downloadLink(*db), "http://127.0.0.1/download");
    EXPECT_EQ(RadioLibrary::downloadImage(*db), "http://127.0.0.1/offer.png");
}

TEST_F(RadioLibraryTest, ABrokenDatabaseIsReportedNotHidden) {
    // With the table dropped, every call reports failure: the merge returns false with an error
    // text, stations gives no value instead of an empty list, and the ratio update returns false.
    db->exec("drop table RadioStations");
    QString error;
    EXPECT_FALSE(RadioLibrary::mergeStations(*db, {station(1, 9, 0)}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(RadioLibrary::stations(*db, 9).has_value());
    EXPECT_FALSE(RadioLibrary::updateFailureRatio(*db, 1, true));
}

} // namespace
