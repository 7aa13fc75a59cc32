/*
 * Exercises ItemUpsert, which writes server items into the Items table of a LibraryFixture
 * database. A parameterized table covers single store calls: each case may seed an older row with
 * storeOld, edits a copy of serverItem("g"), stores it under one Variant and compares chosen
 * columns as text. The cases show the rules. A new row takes the reply's values with id 0. A
 * stored row keeps its own values and flags, but takes addresses longer than ten characters and
 * any sizes present. Favorite never updates. Further tests cover storeChannelItems,
 * storeHomeItems, setFavorite and storeArticle.
 */
#include "core/library/ItemUpsert.h"
#include "support/LibraryFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The pair straddles the length rule: on a channel refresh an address of ten characters or fewer
// counts as absent, so k10 leaves a stored link, audio or video untouched and gives a new row an
// empty link, while k11 is taken.
const QString k10 = "http://a/1";  // 10 characters
const QString k11 = "http://a/12"; // 11 characters

// Every address is built from the guid, so with guid "g" each is twenty characters or more and
// always passes the length rule; sizes are numbers rather than text.
QVariantMap serverItem(const QString& guid) {
    return QVariantMap{{"guid", guid},
                       {"pubDate", "2024-03-01 10:00:00"},
                       {"title", "Title " + guid},
                       {"link", "http://example.com/" + guid},
                       {"audio", "http://example.com/" + guid + ".mp3"},
                       {"video", "http://example.com/" + guid + ".mp4"},
                       {"image", "http://example.com/" + guid + ".jpg"},
                       {"imageSize", 1000},
                       {"audioSize", 5300000},
                       {"audioLength", 185},
                       {"videoSize", 200000}};
}

// A row stored earlier, whose own values and flags must survive a refresh.
void storeOld(LibraryFixture& f, const QString& channel, const QString& guid) {
    // Values go in by position. The table's checks read back imageSize 11, audioSize 22,
    // audioLength 33, videoSize 44, then mediaCached 1, playingTime 5, isRead 1, isFavorite 1,
    // shared 2 and deleted 1. These differ from each other and from serverItem's values, so each
    // check shows whether the old or the new value survived.
    f.db().exec("insert into Items values (7, 1, " + channel.toStdString() + ", '" +
                guid.toStdString() +
                "', '2020-01-01 00:00:00', 'Old title', 'http://old.example/link', "
                "'http://old.example/a.mp3', 'http://old.example/v.mp4', 'http://old/p.jpg', "
                "11, 22, 33, 44, 1, 5, 1, 1, 2, 1)");
}

// One store call and what the (10, "g") row must hold after it.
struct UpsertCase {
    // Returned by the name generator of INSTANTIATE_TEST_SUITE_P, so it must be unique and made of
    // letters and digits.
    const char* name;
    bool stored;         // a row (channel 10, guid "g") exists before
    QVariantMap changes; // applied to serverItem("g"); an invalid value removes the key
    // The rule the store applies; the cases use ChannelRefresh, HomeRefresh and Favorite.
    ItemUpsert::Variant variant;
    QVariantMap expected; // column -> text of the (10, "g") row afterwards
};

// Lets gtest print a failing case by its name instead of the raw bytes of the struct.
void PrintTo(const UpsertCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemUpsertTable : public ::testing::TestWithParam<UpsertCase> {};

TEST_P(ItemUpsertTable, StoresOnlyWhatTheRuleAllows) {
    const UpsertCase& c = GetParam();
    LibraryFixture f;
    if (c.stored)
        storeOld(f, "10", "g");
    // Starts from a full reply; a valid change value replaces the key and kRemove deletes it,
    // which models a reply that lacks a field.
    QVariantMap item = serverItem("g");
    for (auto it = c.changes.begin(); it != c.changes.end(); ++it) {
        if (it.value().isValid())
            item[it.key()] = it.value();
        else
            item.remove(it.key());
    }
    ItemUpsert upsert(f.db());
    // By default the publisher and channel come as separate arguments. For HomeRefresh the item
    // carries them itself, with the channel as the number 10, and the arguments are read back from
    // it. So the text "10" checked later must also come from an integer.
    QVariant publisher = 1, channel = QString("10");
    if (c.variant == ItemUpsert::Variant::HomeRefresh) {
        item["publisher"] = 1;
        item["channel"] = 10;
        publisher = item["publisher"];
        channel = item["channel"];
    }
    // Every case has a usable guid, so store must report success.
    ASSERT_TRUE(upsert.store(item, c.variant, publisher, channel));
    // Only the listed columns are checked; itemValue returns text, so numbers are compared as
    // decimal strings.
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
        EXPECT_EQ(f.itemValue("10", "g", it.key()), it.value().toString())
            << it.key().toStdString();
    // Whether it inserts or updates, one call leaves exactly one row, so an update never adds a
    // duplicate.
    EXPECT_EQ(f.count("select count(*) from Items"), 1);
}

using V = ItemUpsert::Variant;
// A default QVariant is invalid, which the loop in the test reads as removing the key.
const QVariant kRemove;

// Each case runs as its own test, named by UpsertCase::name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemUpsertTable,
    ::testing::Values(
        UpsertCase{"NewRowTakesTheServerValuesAndIdZero",
                   false,
                   {},
                   V::ChannelRefresh,
                   {{"id", "0"},
                    {"publisher", "1"},
                    {"title", "Title g"},
                    {"pubDate", "2024-03-01 10:00:00"},
                    {"link", "http://example.com/g"},
                    {"audioSize", "5300000"},
                    {"audioLength", "185"},
                    {"videoSize", "200000"},
                    {"mediaCached", "0"},
                    {"isFavorite", "0"},
                    {"deleted", "0"}}},
        UpsertCase{"NewRowWithShortLinkKeepsTheEmptyLink",
                   false,
                   {{"link", k10}},
                   V::ChannelRefresh,
                   {{"link", ""}}},
        UpsertCase{"NewRowWithElevenCharacterLinkGetsIt",
                   false,
                   {{"link", k11}},
                   V::ChannelRefresh,
                   {{"link", k11}}},
        UpsertCase{"NewRowStoresAShortAudioThroughTheInsert",
                   false,
                   {{"audio", k10}},
                   V::ChannelRefresh,
                   {{"audio", k10}}},
        UpsertCase{"NewRowWithoutSizesStoresZero",
                   false,
                   {{"audioSize", kRemove},
                    {"videoSize", kRemove},
                    {"imageSize", kRemove},
                    {"audioLength", kRemove}},
                   V::ChannelRefresh,
                   {{"audioSize", "0"},
                    {"videoSize", "0"},
                    {"imageSize", "0"},
                    {"audioLength", "0"},
                    {"title", "Title g"}}},
        UpsertCase{"StoredRowKeepsItsValuesAndFlags",
                   true,
                   {},
                   V::ChannelRefresh,
                   {{"id", "7"},
                    {"title", "Old title"},
                    {"pubDate", "2020-01-01 00:00:00"},
                    {"image", "http://old/p.jpg"},
                    {"imageSize", "11"},
                    {"audioLength", "33"},
                    {"mediaCached", "1"},
                    {"playingTime", "5"},
                    {"isRead", "1"},
                    {"isFavorite", "1"},
                    {"shared", "2"},
                    {"deleted", "1"},
                    {"link", "http://example.com/g"},
                    {"audio", "http://example.com/g.mp3"},
                    {"video", "http://example.com/g.mp4"},
                    {"audioSize", "5300000"},
                    {"videoSize", "200000"}}},
        UpsertCase{"StoredRowIgnoresTenCharacterAddresses",
                   true,
                   {{"link", k10}, {"audio", k10}, {"video", k10}},
                   V::ChannelRefresh,
                   {{"link", "http://old.example/link"},
                    {"audio", "http://old.example/a.mp3"},
                    {"video", "http://old.example/v.mp4"}}},
        UpsertCase{"StoredRowTakesElevenCharacterAddresses",
                   true,
                   {{"link", k11}, {"audio", k11}, {"video", k11}},
                   V::ChannelRefresh,
                   {{"link", k11}, {"audio", k11}, {"video", k11}}},
        UpsertCase{"StoredRowKeepsSizesTheReplyLacks",
                   true,
                   {{"audioSize", kRemove}, {"videoSize", kRemove}},
                   V::ChannelRefresh,
                   {{"audioSize", "22"}, {"videoSize", "44"}}},
        UpsertCase{"StoredRowTakesAnySizeGiven",
                   true,
                   {{"audioSize", 0}, {"videoSize", "9"}},
                   V::ChannelRefresh,
                   {{"audioSize", "0"}, {"videoSize", "9"}}},
        UpsertCase{"HomeRefreshTakesPublisherAndChannelFromTheItem",
                   false,
                   {},
                   V::HomeRefresh,
                   {{"publisher", "1"}, {"channel", "10"}, {"link", "http://example.com/g"}}},
        UpsertCase{
            "FavoriteStoresTheLinkAsItIs", false, {{"link", k10}}, V::Favorite, {{"link", k10}}},
        UpsertCase{"FavoriteRunsNoUpdate",
                   true,
                   {{"link", k11}, {"audioSize", 1}},
                   V::Favorite,
                   {{"link", "http://old.example/link"}, {"audioSize", "22"}}}),
    [](const ::testing::TestParamInfo<UpsertCase>& p) { return std::string(p.param.name); });

// A channel refresh of guid g given channel 10 also updates the g row in channel 20. Its audio
// address and size take the reply's values, while its title, which a stored row keeps, stays old.
TEST(ItemUpsert, UpdatesReachTheSameGuidInEveryChannel) {
    LibraryFixture f;
    storeOld(f, "10", "g");
    storeOld(f, "20", "g");
    ItemUpsert upsert(f.db());
    ASSERT_TRUE(upsert.store(serverItem("g"), V::ChannelRefresh, 1, QString("10")));
    EXPECT_EQ(f.itemValue("20", "g", "audio"), "http://example.com/g.mp3");
    EXPECT_EQ(f.itemValue("20", "g", "audioSize"), "5300000");
    EXPECT_EQ(f.itemValue("20", "g", "title"), "Old title");
}

// A second store of the same guid into the same channel updates instead of inserting, while
// another channel gets its own row; two rows remain.
TEST(ItemUpsert, TheSameGuidIsStoredOncePerChannel) {
    LibraryFixture f;
    ItemUpsert upsert(f.db());
    upsert.store(serverItem("g"), V::ChannelRefresh, 1, QString("10"));
    upsert.store(serverItem("g"), V::ChannelRefresh, 1, QString("20"));
    upsert.store(serverItem("g"), V::ChannelRefresh, 1, QString("20"));
    EXPECT_EQ(f.column("select channel from Items order by channel"), QStringList({"10", "20"}));
}

// A missing guid, an empty one and a list in place of text are each refused: store returns false
// and writes nothing.
TEST(ItemUpsert, ItemsWithoutGuidAreSkipped) {
    LibraryFixture f;
    ItemUpsert upsert(f.db());
    QVariantMap noGuid = serverItem("g");
    noGuid.remove("guid");
    QVariantMap emptyGuid = serverItem("g");
    emptyGuid["guid"] = "";
    QVariantMap listGuid = serverItem("g");
    listGuid["guid"] = QVariantList{"g"};
    EXPECT_FALSE(upsert.store(noGuid, V::ChannelRefresh, 1, QString("10")));
    EXPECT_FALSE(upsert.store(emptyGuid, V::ChannelRefresh, 1, QString("10")));
    EXPECT_FALSE(upsert.store(listGuid, V::ChannelRefresh, 1, QString("10")));
    EXPECT_EQ(f.count("select count(*) from Items"), 0);
}

// Quotes and statement text in guid and title must come back verbatim; the row is found by that
// very guid, so the table is still there.
TEST(ItemUpsert, HostileTextsAreStoredAsTheyAre) {
    LibraryFixture f;
    QVariantMap item = serverItem("x'); drop table Items; --");
    item["title"] = "Robert'); DELETE FROM Items; --";
    ItemUpsert upsert(f.db());
    ASSERT_TRUE(upsert.store(item, V::ChannelRefresh, 1, QString("10")));
    EXPECT_EQ(f.itemValue("10", "x'); drop table Items; --", "title"),
              "Robert'); DELETE FROM Items; --");
}

// SQLite commit hook: counts each commit through the opaque pointer; returning 0 lets the commit
// go ahead, where non-zero would turn it into a rollback.
int countCommits(void* counter) {
    ++*static_cast<int*>(counter);
    return 0;
}

TEST(ItemUpsert, AChannelReplyIsStoredUpToTheLimitInOneTransaction) {
    LibraryFixture f;
    QVariantList items;
    for (int i = 0; i < 50; ++i) {
        QVariantMap item = serverItem(QString("g%1").arg(i, 2, 10, QChar('0')));
        items << item;
    }
    // A plain string at index 3 is not an item but still counts against the limit, so the first 40
    // elements hold only 39 items, g00 to g38.
    items.insert(3, QString("not an item"));
    int commits = 0;
    // The hook is installed around this one call, so a single commit proves the batch ran in one
    // transaction. It is removed before commits leaves scope.
    sqlite3_commit_hook(f.db().getHandle(), countCommits, &commits);
    const int stored = ItemUpsert::storeChannelItems(f.db(), items, QString("2"), "10", 40);
    sqlite3_commit_hook(f.db().getHandle(), nullptr, nullptr);
    EXPECT_EQ(stored, 39); // the first 40 elements, one of them not an item
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(f.count("select count(*) from Items where channel = 10 and publisher = 2"), 39);
    EXPECT_EQ(f.itemValue("10", "g38", "guid"), "g38");
    // g39 is the 41st element, one past the limit.
    EXPECT_TRUE(f.itemValue("10", "g39", "guid").isNull());
}

// QJsonDocument turns every JSON number into a double, so 185.0 and 5300000 arrive as doubles and
// must still be stored as integers.
TEST(ItemUpsert, AJsonReplyIsStoredAsParsed) {
    LibraryFixture f;
    const QByteArray json = R"({"items":[{"guid":"j1","title":"T","audioSize":5300000,
        "audioLength":185.0,"pubDate":"2024-01-02 03:04:05","publisher":3,"channel":"31"}]})";
    const QVariantList items =
        QJsonDocument::fromJson(json).object().toVariantMap()["items"].toList();
    // storeHomeItems returns the channel ids it stored items for, here only "31".
    EXPECT_EQ(ItemUpsert::storeHomeItems(f.db(), items), QStringList{"31"});
    EXPECT_EQ(f.itemValue("31", "j1", "audioLength"), "185");
    EXPECT_EQ(f.itemValue("31", "j1", "publisher"), "3");
    // The select yields 1 for the single row when audioSize has SQLite's integer type rather than
    // real.
    EXPECT_EQ(f.count("select typeof(audioSize) = 'integer' from Items"), 1);
}

// Channels 5, 3, 5, 9, 3 give back 5, 3, 9: repeats are dropped and first appearance sets the
// order. All five items, having distinct guids, are stored.
TEST(ItemUpsert, HomeRefreshNamesEachChannelOnceInTheOrderFirstMet) {
    LibraryFixture f;
    QVariantList items;
    const char* channels[] = {"5", "3", "5", "9", "3"};
    int n = 0;
    for (const char* channel : channels) {
        QVariantMap item = serverItem(QString("h%1").arg(n++));
        item["publisher"] = 1;
        item["channel"] = channel;
        items << item;
    }
    EXPECT_EQ(ItemUpsert::storeHomeItems(f.db(), items), QStringList({"5", "3", "9"}));
    EXPECT_EQ(f.count("select count(*) from Items"), 5);
}

// setFavorite writes "1" or "0" into the passed ItemRow and stores the row for channel 10, keeping
// its ten-character link as is. It then sets or clears isFavorite on every row of the guid,
// including the older one in channel 20.
TEST(ItemUpsert, FavoriteMarksEveryRowOfTheGuidAndTheRecord) {
    LibraryFixture f;
    storeOld(f, "20", "g");
    ItemRow row = ItemRow::fromMap(serverItem("g"));
    row.publisher = "1";
    row.channel = "10";
    row.link = k10;
    ItemUpsert::setFavorite(f.db(), row, true);
    EXPECT_EQ(row.isFavorite, "1");
    EXPECT_EQ(f.itemValue("10", "g", "isFavorite"), "1");
    EXPECT_EQ(f.itemValue("20", "g", "isFavorite"), "1");
    EXPECT_EQ(f.itemValue("10", "g", "link"), k10);
    ItemUpsert::setFavorite(f.db(), row, false);
    EXPECT_EQ(row.isFavorite, "0");
    EXPECT_EQ(f.count("select count(*) from Items where isFavorite = 1"), 0);
}

// storeArticle stores the given row with its own publisher, channel and link; a videoSize left
// null is stored as 0.
TEST(ItemUpsert, ArticleOpenStoresTheRowItWasGiven) {
    LibraryFixture f;
    ItemRow row = ItemRow::fromMap(serverItem("a"));
    row.publisher = "3";
    row.channel = "30";
    row.videoSize = QString(); // a search result without it
    ItemUpsert::storeArticle(f.db(), row);
    EXPECT_EQ(f.itemValue("30", "a", "link"), "http://example.com/a");
    EXPECT_EQ(f.itemValue("30", "a", "videoSize"), "0");
}

} // namespace
