/*
 * Checks the JSON lists SampleServer builds from the real sample content: publishers, a
 * publisher's channels, a channel's items, the latest items, keyword search and radio stations.
 * Each test fetches through the fixture's getJson. It checks that every value is text, that
 * addresses point at this server, and how items are ordered and dated. Dates count back from a
 * clock set with setNow, and an article keeps the date of its first answer until a new clock is
 * set. The server also records each request, which the last test reads back.
 */
#include "SampleServerFixture.h"

#include <QDateTime>
#include <QSet>
#include <memory>

namespace {

// A fixed UTC clock for the tests that set one; the dates below are counted from it.
const QDateTime kNow = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC);

// Every value of a list element is text, as the content server sends it.
void expectTextKeys(const QJsonObject& object, const QStringList& keys) {
    // The failure message prints the whole element beside the key.
    for (const QString& key : keys)
        EXPECT_TRUE(object.value(key).isString())
            << key.toStdString() << " in " << QJsonDocument(object).toJson().toStdString();
}

// The fields of every item in a channel feed or search result.
const QStringList kItemKeys{"guid",      "publisher",   "channel",  "pubDate", "title",
                            "link",      "audio",       "video",    "image",   "imageSize",
                            "audioSize", "audioLength", "videoSize"};

} // namespace

TEST_F(SampleServerTest, PublisherListNamesEveryPublisherWithPictureOnThisSite) {
    const QJsonArray list =
        getJson("/quillory/channels.php?language=en&version=1.0.0&model=Desktop%20PC&format=json")
            .array();
    QStringList shortNames, ids;
    for (const QJsonValue& value : list) {
        const QJsonObject publisher = value.toObject();
        expectTextKeys(publisher, {"id", "name", "shortName", "image"});
        shortNames << publisher["shortName"].toString();
        ids << publisher["id"].toString();
        EXPECT_TRUE(publisher["image"].toString().startsWith(server->baseUrl() + "/"));
    }
    // The publishers come in this order, each with its id as text.
    EXPECT_EQ(shortNames, (QStringList{"VOASE", "VOASD", "PBS", "RADIO", "SHARE"}));
    EXPECT_EQ(ids, (QStringList{"1", "2", "3", "901", "1001"}));
    // The fixture starts a new server for each test, so this is the only request to the path.
    EXPECT_EQ(server->requestCount("/quillory/channels.php"), 1);
}

TEST_F(SampleServerTest, ChannelListOfAPublisherByShortNameOrId) {
    struct Case {
        std::string publisher;
        QString publisherId;
        int channels;
    };
    // A publisher is matched by short name in any case or by id. An unknown one gives no channels,
    // and SHARE (1001) exists but has none.
    const Case cases[] = {{"VOASE", "1", 3},  {"voase", "1", 3},   {"2", "2", 2},
                          {"PBS", "3", 2},    {"RADIO", "901", 4}, {"NOPE", "", 0},
                          {"1001", "1001", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.publisher);
        const QJsonArray list = getJson("/quillory/channels.php?publisher=" + c.publisher +
                                        "&language=en&version=1.0.0&model=PC&format=json")
                                    .array();
        ASSERT_EQ(list.size(), c.channels);
        for (const QJsonValue& value : list) {
            const QJsonObject channel = value.toObject();
            expectTextKeys(channel,
                           {"id", "publisher", "title", "link", "description", "pubDate", "image"});
            // Each channel names its publisher by id, even when it was asked for by short name.
            EXPECT_EQ(channel["publisher"].toString(), c.publisherId);
        }
    }
}

TEST_F(SampleServerTest, RadioGroupsIncludeTheDownloadOfferWithItsLink) {
    const QJsonArray list = getJson("/quillory/channels.php?publisher=RADIO&format=json").array();
    QJsonObject offer;
    for (const QJsonValue& value : list)
        if (value["title"].toString() == "Download Stand-alone Radio Player")
            offer = value.toObject();
    ASSERT_FALSE(offer.isEmpty());
    EXPECT_EQ(offer["description"].toString(), "Download Stand-alone Radio Player");
    EXPECT_TRUE(offer["link"].toString().startsWith(server->baseUrl() + "/quillory/download.php"));
    // The station picture is asked for with "_400x200" before ".png".
    EXPECT_TRUE(offer["image"].toString().endsWith(".png"));
}

// An article keeps its date, as on a real server: the channel list, the
// channel's items, the newest items and a search asked later all give the
// date of the first answer.
TEST_F(SampleServerTest, AnArticleKeepsItsDateFromAnswerToAnswer) {
    // Shared, so the lambda given to setNow sees each later change to the clock.
    auto clock = std::make_shared<QDateTime>(kNow);
    server->setNow([clock] { return *clock; });
    // Takes items from a channel feed object or from a bare array, and returns the item's date, or
    // an empty string if the item is absent.
    const auto itemDate = [this](const std::string& path, const QString& guid) {
        const QJsonDocument reply = getJson(path);
        const QJsonArray items =
            reply.isArray() ? reply.array() : reply.object().value("items").toArray();
        for (const QJsonValue& item : items)
            if (item["guid"].toString() == guid)
                return item["pubDate"].toString();
        return QString();
    };
    const std::string channel =
        "/quillory/channels.php?publisher=VOASE&channel=101&language=en&version=1.0.0&format=json";
    EXPECT_EQ(itemDate(channel, kGuid), "2024-05-01 11:40:00");
    *clock = kNow.addSecs(95 * 60);
    EXPECT_EQ(itemDate(channel, kGuid), "2024-05-01 11:40:00");
    EXPECT_EQ(itemDate("/quillory/search.php?language=en&version=1.0.0&format=json", kGuid),
              "2024-05-01 11:40:00");
    EXPECT_EQ(itemDate("/quillory/search.php?keyword=sleep&publisher=1&language=en&version=1.0.0"
                       "&format=json",
                       kGuid),
              "2024-05-01 11:40:00");
    const QJsonArray channels =
        getJson("/quillory/channels.php?publisher=VOASE&format=json").array();
    EXPECT_EQ(channels[0]["pubDate"].toString(), "2024-05-01 11:40:00");

    // A new clock counts again from its own time.
    server->setNow([] { return kNow.addDays(1); });
    EXPECT_EQ(itemDate(channel, kGuid), "2024-05-02 11:40:00");
}

TEST_F(SampleServerTest, ChannelItemsAreNewestFirstWithDatesCountedBackFromNow) {
    server->setNow([] { return kNow; });
    const QJsonObject feed =
        getJson("/quillory/channels.php?publisher=VOASE&channel=101&language=zh-hans&version=1.0.0"
                "&model=PC&format=json")
            .object();
    // A zh-hans request still gets the English title.
    EXPECT_EQ(feed["title"].toString(), "Health Report");
    EXPECT_TRUE(feed["link"].isString());
    const QJsonArray items = feed["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    for (const QJsonValue& value : items) {
        expectTextKeys(value.toObject(), kItemKeys);
        EXPECT_EQ(value["channel"].toString(), "101");
        EXPECT_EQ(value["publisher"].toString(), "1");
    }
    EXPECT_EQ(items[0]["guid"].toString(), kGuid);
    EXPECT_EQ(items[0]["pubDate"].toString(), "2024-05-01 11:40:00"); // 20 minutes old
    // The second item is dated five hours before the clock.
    EXPECT_EQ(items[1]["pubDate"].toString(), "2024-05-01 07:00:00");
    // The channel's own date is that of its newest item.
    const QJsonArray channels =
        getJson("/quillory/channels.php?publisher=VOASE&format=json").array();
    EXPECT_EQ(channels[0]["pubDate"].toString(), "2024-05-01 11:40:00");
}

TEST_F(SampleServerTest, NewestItemIsRecentByTheRealClockWithoutAnInjectedNow) {
    // Taken before the request, so the server's real-clock date of the newest item can be compared
    // with it.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QJsonArray items =
        getJson("/quillory/search.php?language=en&version=1.0.0&model=PC&format=json")["items"]
            .toArray();
    ASSERT_FALSE(items.isEmpty());
    QDateTime newest = QDateTime::fromString(items[0]["pubDate"].toString(), "yyyy-MM-dd HH:mm:ss");
    // The string carries no zone, so it is read as UTC, like the server's dates.
    newest.setTimeSpec(Qt::UTC);
    ASSERT_TRUE(newest.isValid());
    // Fresh enough that the home screen does not refresh at once (36 hours).
    EXPECT_LT(newest.secsTo(before), 3600);
    // The newest date may be at most 60 s after before.
    EXPECT_GE(newest.secsTo(before.addSecs(60)), 0);
}

TEST_F(SampleServerTest, ItemSizesComeFromTheMediaFilesAndAddressesFollowTheMediaRules) {
    const QJsonArray items =
        getJson("/quillory/channels.php?publisher=PBS&channel=301&format=json")["items"].toArray();
    const QJsonArray sleep =
        getJson("/quillory/channels.php?publisher=VOASE&channel=101&format=json")["items"]
            .toArray();
    // Sizes come from the fixture's files. With no video file the size is "0" and the address is
    // empty.
    EXPECT_EQ(sleep[0]["audioSize"].toString(), QString::number(kRecordingSize));
    EXPECT_EQ(sleep[0]["imageSize"].toString(), "5000");
    EXPECT_GT(sleep[0]["audioLength"].toString().toInt(), 15);
    EXPECT_EQ(sleep[0]["videoSize"].toString(), "0");
    EXPECT_EQ(sleep[0]["video"].toString(), "");
    for (const QJsonValue& value : items) {
        const QString audio = value["audio"].toString();
        EXPECT_TRUE(audio.startsWith(server->baseUrl() + "/media/20"));
        // One "_" at most: the player replaces what follows it.
        EXPECT_LE(audio.count('_'), 1);
        if (value["guid"].toString() == "pbs-science-comet") {
            EXPECT_EQ(audio.count('_'), 1);
            // pbs-science-comet has a video, whose address is the part of its audio address before
            // "_" plus .mp4.
            EXPECT_EQ(value["video"].toString(), audio.section('_', 0, 0) + ".mp4");
        }
        // Each picture is named by guid under media/2024.
        EXPECT_EQ(value["image"].toString(),
                  server->baseUrl() + "/media/2024/" + value["guid"].toString() + ".jpg");
    }
}

TEST_F(SampleServerTest, AnItemOfTwoChannelsIsListedUnderEach) {
    for (const char* channel : {"101", "102"}) {
        const QJsonArray items =
            getJson(std::string("/quillory/channels.php?publisher=VOASE&channel=") + channel +
                    "&format=json")["items"]
                .toArray();
        bool found = false;
        for (const QJsonValue& value : items)
            if (value["guid"].toString() == "se-health-walking") {
                found = true;
                // Each listing gives the channel it was asked under.
                EXPECT_EQ(value["channel"].toString(), channel);
            }
        EXPECT_TRUE(found) << channel;
    }
}

TEST_F(SampleServerTest, UnknownChannelGivesAnEmptyFeed) {
    const QJsonObject feed =
        getJson("/quillory/channels.php?publisher=VOASE&channel=999&format=json").object();
    EXPECT_TRUE(feed["items"].isArray());
    // An unknown channel still gives an items array, just an empty one.
    EXPECT_TRUE(feed["items"].toArray().isEmpty());
}

TEST_F(SampleServerTest, LatestItemsCoverAllNewsPublishersNewestFirst) {
    const QJsonObject feed =
        getJson("/quillory/search.php?language=en&version=1.0.0&model=PC&format=json").object();
    const QJsonArray items = feed["items"].toArray();
    ASSERT_EQ(items.size(), 12);
    QSet<QString> publishers, guids;
    // Dates in yyyy-MM-dd HH:mm:ss form compare as text in time order. "9999" is above any such
    // date, so the first item passes.
    QString previous = "9999";
    for (const QJsonValue& value : items) {
        expectTextKeys(value.toObject(), kItemKeys);
        publishers.insert(value["publisher"].toString());
        guids.insert(value["guid"].toString());
        EXPECT_LE(value["pubDate"].toString(), previous);
        previous = value["pubDate"].toString();
    }
    // Only the news publishers 1, 2 and 3 appear; the radio and share groups add no items.
    EXPECT_EQ(publishers, (QSet<QString>{"1", "2", "3"}));
    EXPECT_EQ(guids.size(), 12); // each article once
}

TEST_F(SampleServerTest, SearchMatchesTitleOrTextInAnyCaseWithinAPublisher) {
    struct Case {
        std::string query;
        QStringList guids;
    };
    // Matching ignores case and takes a publisher by id or by short name. An unknown publisher
    // gives nothing rather than every publisher's matches.
    const Case cases[] = {
        {"keyword=bees", {"se-science-bees"}},
        {"keyword=BEES&publisher=1", {"se-science-bees"}},
        {"keyword=bees&publisher=VOASE", {"se-science-bees"}},
        {"keyword=bees&publisher=2", {}},
        {"keyword=telescope", {"pbs-science-comet"}},
        {"keyword=old%20phones", {"sd-tech-phones"}},
        {"keyword=zzz", {}},
        {"keyword=bees&publisher=NOPE", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const QJsonObject feed =
            getJson("/quillory/search.php?" + c.query + "&language=en&version=1.0.0&format=json")
                .object();
        QStringList guids;
        for (const QJsonValue& value : feed["items"].toArray())
            guids << value["guid"].toString();
        EXPECT_EQ(guids, c.guids);
    }
}

TEST_F(SampleServerTest, StationsBelongToRadioGroupsAndPointAtThisSite) {
    const QJsonArray stations =
        getJson("/quillory/stations.php?language=en&version=1.0.0&model=PC&format=json").array();
    ASSERT_GE(stations.size(), 3);
    QSet<QString> groups;
    for (const QJsonValue& value :
         getJson("/quillory/channels.php?publisher=RADIO&format=json").array())
        groups.insert(value["id"].toString());
    for (const QJsonValue& value : stations) {
        expectTextKeys(value.toObject(),
                       {"id", "channel", "title", "streamUrl", "category", "location", "encode",
                        "audioChannel", "bitRate", "failureRatio"});
        EXPECT_TRUE(groups.contains(value["channel"].toString()));
        // The {site} placeholder in a stream address must have been replaced by this server's
        // address.
        EXPECT_FALSE(value["streamUrl"].toString().contains("{site}"));
    }
    EXPECT_EQ(stations[0]["streamUrl"].toString(), server->baseUrl() + "/radio/news.mp3");
}

TEST_F(SampleServerTest, ClientParametersAreRecordedAsSent) {
    getJson("/quillory/channels.php?publisher=PBS&language=zh-hans&version=1.0.0&model=Desktop%20PC"
            "&format=json");
    const auto request = server->lastRequest("/quillory/channels.php");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->method, "GET");
    // The raw target keeps the %20 as sent, while params hold the decoded value.
    EXPECT_NE(request->target.find("model=Desktop%20PC"), std::string::npos);
    EXPECT_EQ(request->params.find("model")->second, "Desktop PC");
}
