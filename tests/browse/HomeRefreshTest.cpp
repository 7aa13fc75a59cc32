/*
 * Tests HomeRefresh, which asks for the latest items and the publishers when the screen appears or
 * on a press. It stores the answers in the library and reports through overlay, change and result
 * signals. The first fixture drives it over ScriptedRequests, where each test answers or fails the
 * recorded feeds and channels requests by hand and reads every signal back as a string event. The
 * second fixture runs it against the sample server through the real content list requests.
 * Together they cover the 36-hour automatic refresh, the one-hour press limit, failed answers that
 * leave the stamp alone, cancellation on destruction, and offline versus online search.
 */
#include "browse/HomeRefresh.h"
#include "ScriptedRequests.h"
#include "browse/ContentListRequests.h"
#include "core/ContentClients.h"
#include "core/RefreshStamp.h"
#include "core/library/HomeQueries.h"
#include "support/LibraryFixture.h"
#include "support/SampleSiteFixture.h"
#include "support/WaitFor.h"

#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Builds one item as the server's list answer carries it, every value a string; publisher is fixed
// at "1" so stored rows can be checked for the item's own publisher.
QVariantMap serverItem(const QString& guid, const QString& channel, const QString& pubDate) {
    return {{"guid", guid},        {"title", "Title " + guid},
            {"pubDate", pubDate},  {"publisher", "1"},
            {"channel", channel},  {"audioSize", "1000"},
            {"audioLength", "60"}, {"videoSize", "0"},
            {"imageSize", "0"},    {"link", "http://example.com/" + guid}};
}

// Wraps server items into the feed answer that answerFeeds delivers to the refresh.
FeedItem feedOf(const QVariantList& items) {
    FeedItem feed;
    feed.title = "Latest";
    feed.items = items;
    return feed;
}

// A started shared state and the home refresh on scripted requests, every
// signal written down as an event.
class HomeRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = &env.startGlobals();
        // The library must be open before LibraryFixture can add or read rows.
        ASSERT_TRUE(g->database());
        rows = std::make_unique<LibraryFixture>(*g->database());
        refresh = std::make_unique<HomeRefresh>(*g, requests);
        // Each signal becomes a string such as "text:Refresh completed!:2", so a test compares the
        // whole order of signals with one QStringList.
        QObject::connect(refresh.get(), &HomeRefresh::textOverlay, [this](const QString& t, int s) {
            events << QString("text:%1:%2").arg(t).arg(s);
        });
        QObject::connect(
            refresh.get(), &HomeRefresh::spinnerOverlay,
            [this](const QString& t, int s) { events << QString("spinner:%1:%2").arg(t).arg(s); });
        QObject::connect(refresh.get(), &HomeRefresh::itemsChanged, [this] { events << "items"; });
        QObject::connect(refresh.get(), &HomeRefresh::publishersChanged,
                         [this] { events << "publishers"; });
        QObject::connect(refresh.get(), &HomeRefresh::searchResult,
                         [this](const ItemRowList& items, const QString& title) {
                             events << QString("result:%1:%2").arg(title).arg(items.size());
                             // Keeps the rows of the last result so tests can check their order
                             // and fields.
                             lastResult = items;
                         });
    }

    QString now(qint64 offsetSecs = 0) {
        // Formats the test clock's time, shifted by offsetSecs, in the stamp format used for
        // lastUpdate and pubDate; now(-129600) is exactly 36 hours earlier.
        return RefreshStamp::format(env.clock().now().addSecs(offsetSecs));
    }
    // Returns the events gathered so far and empties the list, so each check sees only what
    // followed the previous one.
    QStringList takeEvents() { return std::exchange(events, {}); }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    std::unique_ptr<LibraryFixture> rows;
    ScriptedRequests requests;
    // Declared after requests, so it is destroyed first; its destructor cancels pending requests,
    // which must still exist at that moment.
    std::unique_ptr<HomeRefresh> refresh;
    QStringList events;
    ItemRowList lastResult;
};

TEST_F(HomeRefreshTest, AnEmptyLibraryRefreshesOnAppearing) {
    // With no items there is no newest date, so appearing asks at once: feeds first, then
    // channels, under a spinner overlay.
    refresh->checkRefresh();
    EXPECT_EQ(requests.summary(), QStringList({"feeds", "channels"}));
    EXPECT_TRUE(requests.requests[0].path.startsWith("search.php?language="));
    EXPECT_TRUE(requests.requests[1].path.startsWith("channels.php?language="));
    EXPECT_EQ(takeEvents(), QStringList{"spinner:Refreshing latest articles...:2"});
}

TEST_F(HomeRefreshTest, AutomaticRefreshAfterThirtySixHours) {
    // An item exactly 36 hours old does not trigger a refresh; the limit has to be passed, not
    // just reached.
    rows->addItem("10", "old", now(-129600));
    refresh->checkRefresh();
    EXPECT_TRUE(requests.requests.isEmpty());

    env.clock().advance(1000); // the newest item is now 129601 seconds old
    refresh->checkRefresh();
    EXPECT_EQ(requests.summary(), QStringList({"feeds", "channels"}));
}

TEST_F(HomeRefreshTest, AnswerStoresStampsAndTrimsItsChannels) {
    // A cap of 2 per channel: channel 10 then holds the seeded 'older' row plus a and b, and the
    // answer trims it to its two newest, so 'older' is gone.
    g->setSettingItemValue("general", "maxItemsInChannel", "", QString("2"));
    rows->addItem("10", "older", "2024-01-01 00:00:00");
    refresh->doRefresh();
    takeEvents();
    requests.answerFeeds(requests.requests[0],
                         feedOf({serverItem("a", "10", "2024-02-03 00:00:00"),
                                 serverItem("b", "10", "2024-02-02 00:00:00"),
                                 serverItem("c", "20", "2024-02-01 00:00:00")}));
    // A good answer reports completion, then itemsChanged, and stamps lastUpdate with the clock's
    // current time.
    EXPECT_EQ(takeEvents(), QStringList({"text:Refresh completed!:2", "items"}));
    EXPECT_EQ(g->getSettingItemValue("system", "lastUpdate", "", SettingType::Text).toString(),
              now());
    // Channel 10 keeps its 2 newest; every stored row carries the item's own publisher.
    EXPECT_EQ(rows->column("select guid from Items order by guid"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(rows->itemValue("20", "c", "publisher"), "1");
}

TEST_F(HomeRefreshTest, ASecondPressWithinTheHourOnlyReports) {
    refresh->doRefresh();
    // An empty feed is still a good answer and sets the stamp. 3599 seconds later a press only
    // reports; at 3600 both requests go out again, so the count goes from 2 to 4.
    requests.answerFeeds(requests.requests[0], FeedItem{});
    takeEvents();
    env.clock().advanceSeconds(3599);
    refresh->doRefresh();
    EXPECT_EQ(takeEvents(), QStringList{"text:Refresh completed!:2"});
    EXPECT_EQ(requests.requests.size(), 2);

    env.clock().advanceSeconds(1);
    refresh->doRefresh();
    EXPECT_EQ(requests.requests.size(), 4);
}

// A failed request is no empty answer: it says so, sets no stamp and stores
// nothing, so the next press asks the server again at once.
TEST_F(HomeRefreshTest, AFailedAnswerSaysSoAndLeavesTheStampAlone) {
    refresh->doRefresh();
    takeEvents();
    // std::nullopt is a failed answer, unlike the empty FeedItem above; itemsChanged still fires
    // after the failure text.
    requests.answerFeeds(requests.requests[0], std::nullopt);
    EXPECT_EQ(takeEvents(), QStringList({"text:Refresh failed!:2", "items"}));
    EXPECT_TRUE(g->getSettingItemValue("system", "lastUpdate", "", SettingType::Text).isNull());
    EXPECT_EQ(rows->count("select count(*) from Items"), 0);
    // With no stamp set, the press sends both requests again, four in all.
    refresh->doRefresh();
    EXPECT_EQ(requests.requests.size(), 4) << "asked again";

    // An older stamp stays as it was.
    const QString old = now(-7200);
    g->setSettingItemValue("system", "lastUpdate", "", old);
    // requests[2] is the feeds request of the second press; its failure must not touch the
    // two-hour-old stamp set just before.
    requests.answerFeeds(requests.requests[2], std::nullopt);
    EXPECT_EQ(g->getSettingItemValue("system", "lastUpdate", "", SettingType::Text).toString(),
              old);
}

TEST_F(HomeRefreshTest, AStampInTheFutureDoesNotBlockTheRefresh) {
    // A stamp two hours ahead must not count as a recent refresh, so both requests are still sent.
    g->setSettingItemValue("system", "lastUpdate", "", now(+7200));
    refresh->doRefresh();
    EXPECT_EQ(requests.requests.size(), 2);
}

TEST_F(HomeRefreshTest, PublishersAnswerReplacesThePublishers) {
    refresh->doRefresh();
    // The channels answer replaces the publishers with exactly these two, which read back ordered
    // by id.
    requests.answerChannels(requests.channelsRequest(),
                            QVariantList{QVariantMap{{"id", "1"}, {"shortName", "VOASE"}},
                                         QVariantMap{{"id", "901"}, {"shortName", "RADIO"}}});
    EXPECT_TRUE(takeEvents().contains("publishers"));
    EXPECT_EQ(rows->column("select shortName from Publishers order by id"),
              QStringList({"VOASE", "RADIO"}));
}

TEST_F(HomeRefreshTest, AFailedPublishersAnswerChangesNothing) {
    refresh->doRefresh();
    takeEvents();
    requests.answerChannels(requests.channelsRequest(), std::nullopt);
    EXPECT_TRUE(takeEvents().isEmpty());
    // The four publishers the started environment seeds stay as they were.
    EXPECT_EQ(rows->count("select count(*) from Publishers"), 4);
}

TEST_F(HomeRefreshTest, GoingAwayCancelsWhatIsPending) {
    refresh->doRefresh();
    // Destroying the refresh while both requests wait cancels each one, in the order they were
    // sent.
    refresh.reset();
    EXPECT_EQ(requests.summary(), QStringList({"feeds cancelled", "channels cancelled"}));
}

TEST_F(HomeRefreshTest, OfflineSearchLooksOnTheDevice) {
    rows->addItem("10", "g1", "2024-01-02 00:00:00", "Bees return to the city");
    rows->addItem("11", "g2", "2024-01-03 00:00:00", "City rivers");
    // "NO" means offline. The search matches stored titles without regard to case, so "city" finds
    // both seeded rows. The result comes before the overlay, newest first (g2 is dated
    // 2024-01-03), and nothing is sent.
    g->setStringNetwork("NO");
    refresh->search("city");
    EXPECT_EQ(takeEvents(), QStringList({"result:Result for city:2",
                                         "text:No Network, Searching on device...:3"}));
    EXPECT_EQ(lastResult.value(0).guid, "g2");
    EXPECT_TRUE(requests.requests.isEmpty());

    // Nothing found: the overlay alone.
    refresh->search("volcano");
    EXPECT_EQ(takeEvents(), QStringList{"text:No Network, Searching on device...:3"});
}

TEST_F(HomeRefreshTest, OnlineSearchAsksTheServerWithTheTextEncoded) {
    // Both an empty network string and "WIFI" count as online.
    for (const QString& network : {QString(), QString("WIFI")}) {
        g->setStringNetwork(network);
        requests.requests.clear();
        refresh->search("rock & roll");
        ASSERT_EQ(requests.summary(), QStringList{"feeds"});
        const QString path = requests.requests[0].path;
        // Spaces and the ampersand are percent-encoded exactly once in the keyword, and more query
        // items follow it.
        EXPECT_TRUE(path.startsWith("search.php?keyword=rock%20%26%20roll&")) << path.toStdString();
        EXPECT_EQ(takeEvents(), QStringList{"text:Searching...:2"});

        requests.answerFeeds(requests.requests[0],
                             feedOf({serverItem("s1", "10", "2024-02-01 00:00:00")}));
        // The result, titled after the text as typed, comes before the completion text.
        EXPECT_EQ(takeEvents(),
                  QStringList({"result:Result for rock & roll:1", "text:Search completed!:2"}));
        EXPECT_EQ(lastResult.value(0).title, "Title s1");
    }
}

TEST_F(HomeRefreshTest, AFailedSearchSaysSo) {
    refresh->search("anything");
    takeEvents();
    requests.answerFeeds(requests.requests[0], std::nullopt);
    // A failed search sends only the failure text and no result signal.
    EXPECT_EQ(takeEvents(), QStringList{"text:Search failed!:2"});
}

// The whole road against the sample server.
class HomeRefreshOnServer : public SampleSiteFixture {
protected:
    void SetUp() override {
        // The base fixture starts the sample server and the shared state; the refresh is then
        // built on the real list client.
        ASSERT_NO_FATAL_FAILURE(SampleSiteFixture::SetUp());
        requests = std::make_unique<ContentListRequests>(g->contentClients().lists());
        refresh = std::make_unique<HomeRefresh>(*g, *requests);
    }
    // Reverse order of SetUp: the refresh before the requests it uses, and both before the server
    // fixture goes.
    void TearDown() override {
        refresh.reset();
        requests.reset();
        SampleSiteFixture::TearDown();
    }
    std::unique_ptr<ContentListRequests> requests;
    std::unique_ptr<HomeRefresh> refresh;
};

TEST_F(HomeRefreshOnServer, RefreshFillsTheHomeListAndThePublishers) {
    bool items = false, publishers = false;
    QObject::connect(refresh.get(), &HomeRefresh::itemsChanged, [&] { items = true; });
    QObject::connect(refresh.get(), &HomeRefresh::publishersChanged, [&] { publishers = true; });
    refresh->checkRefresh();
    // Waits until both the item list and the publishers have been stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return items && publishers; }, kPatientWaitMs));
    // The sample server's answer holds twelve items, and at least one of them counts under the
    // argument 1.
    EXPECT_EQ(HomeQueries::count(*g->database(), 0).value(), 12);
    EXPECT_GT(HomeQueries::count(*g->database(), 1).value(), 0);
    QStringList shortNames;
    for (const PublisherRecord& r : HomeQueries::publishers(*g->database()).value())
        shortNames << r.shortName;
    // Five publishers read back in id order.
    EXPECT_EQ(shortNames, QStringList({"VOASE", "VOASD", "PBS", "RADIO", "SHARE"}));
    // Once the newest item is less than 36 hours old, appearing asks nothing.
    const int asked = server.requestCount("/quillory/search.php");
    refresh->checkRefresh();
    QTest::qWait(100);
    EXPECT_EQ(server.requestCount("/quillory/search.php"), asked);
}

TEST_F(HomeRefreshOnServer, SearchSendsTheTextAsTyped) {
    ItemRowList found;
    bool answered = false;
    QObject::connect(refresh.get(), &HomeRefresh::searchResult,
                     [&](const ItemRowList& items, const QString&) {
                         found = items;
                         answered = true;
                     });
    // The server must see the keyword decoded exactly as typed, with no model parameter. This text
    // matches nothing there, while "Comet" finds titles containing it in any case.
    refresh->search("comet & tail");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kPatientWaitMs));
    const auto request = server.lastRequest("/quillory/search.php");
    ASSERT_TRUE(request);
    const auto keyword = request->params.find("keyword");
    ASSERT_NE(keyword, request->params.end());
    EXPECT_EQ(keyword->second, "comet & tail");
    EXPECT_EQ(request->params.count("model"), 0u);
    EXPECT_TRUE(found.isEmpty());

    answered = false;
    refresh->search("Comet");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kPatientWaitMs));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_TRUE(found[0].title.contains("comet", Qt::CaseInsensitive));
}

} // namespace
