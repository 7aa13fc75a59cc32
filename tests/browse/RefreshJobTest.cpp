/*
 * Tests how RefreshJob asks for a publisher's channel list and each stored channel's feed, stores
 * the answers, stamps refresh times and signals overlays, activity and download state. The fixture
 * stores channels 11 and 12 for publisher 1 and channel 31 for publisher 3. It runs the job over
 * ScriptedRequests, which records each request and answers it only when a test says so. Every job
 * signal is logged as an event string that takeEvents drains. refreshCounter counts the open
 * requests of the current full refresh, and stamps decide what gets asked: per the tests, 3599
 * seconds old is fresh and 3600 is stale.
 */
#include "browse/RefreshJob.h"
#include "ScriptedRequests.h"
#include "browse/ContentListRequests.h"
#include "core/ContentClients.h"
#include "core/RefreshStamp.h"
#include "core/library/LibraryQueries.h"
#include "support/LibraryFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The day is padded to two digits, so day 1 gives a pubDate whose day reads "01".
QVariantMap serverItem(const QString& guid, const QString& channel, int day) {
    return {{"guid", guid},
            {"title", "Title " + guid},
            {"pubDate", QString("2024-01-%1 10:00:00").arg(day, 2, 10, QChar('0'))},
            {"audio", "http://example.com/" + guid + ".mp3"},
            {"audioSize", "1000"},
            {"publisher", "1"},
            {"channel", channel}};
}

// One entry of a channel list answer, always for publisher 1.
QVariantMap channelElement(int id, const QString& title) {
    return {{"id", QString::number(id)},
            {"publisher", "1"},
            {"title", title},
            {"pubDate", "2024-01-01 00:00:00"}};
}

// A started shared state with publisher voaSE (id 1) shown, two stored
// channels, and every signal of the job written down as an event.
class RefreshJobTest : public ::testing::Test {
protected:
    // The database must exist before the fixture writes rows. Channel 31 belongs to another
    // publisher, so a full refresh for voaSE asks only for 11 and 12.
    void SetUp() override {
        gVars = &env.startGlobals();
        ASSERT_TRUE(gVars->database());
        rows = std::make_unique<LibraryFixture>(*gVars->database());
        rows->addChannel(11, 1, "Health");
        rows->addChannel(12, 1, "Science");
        rows->addChannel(31, 3, "Other publisher");
        job = std::make_unique<RefreshJob>(*gVars, requests);
        job->setPublisher("voaSE", "1");
        QObject::connect(job.get(), &RefreshJob::textOverlay,
                         [this](const QString& t) { events << "text:" + t; });
        QObject::connect(job.get(), &RefreshJob::spinnerOverlay,
                         [this](const QString& t) { events << "spinner:" + t; });
        QObject::connect(job.get(), &RefreshJob::activityChanged,
                         [this](bool on) { events << QString("activity:%1").arg(on); });
        QObject::connect(job.get(), &RefreshJob::downloadingChanged,
                         [this](bool on) { events << QString("downloading:%1").arg(on); });
        QObject::connect(job.get(), &RefreshJob::channelsChanged, [this] { events << "channels"; });
        QObject::connect(job.get(), &RefreshJob::itemsChanged, [this] { events << "items"; });
    }

    // Returns an invalid QVariant when the key was never written; the tests rely on this to see
    // that no stamp was made.
    QVariant stampOf(const QString& key) {
        return gVars->getSettingItemValue("system", key, "", SettingType::Text);
    }
    // Writes a stamp secondsAgo before the test clock's now, so freshness can be set to the
    // second.
    void stampNow(const QString& key, qint64 secondsAgo = 0) {
        gVars->setSettingItemValue("system", key, "",
                                   RefreshStamp::format(env.clock().now().addSecs(-secondsAgo)));
    }
    // Empties the log while returning it, so each check sees only the events since the previous
    // drain.
    QStringList takeEvents() { return std::exchange(events, {}); }

    TestEnvironment env;
    GlobalVariables* gVars = nullptr;
    std::unique_ptr<LibraryFixture> rows;
    ScriptedRequests requests;
    std::unique_ptr<RefreshJob> job;
    QStringList events;
};

TEST_F(RefreshJobTest, AFullRefreshCountsEveryAnswerInAnyOrder) {
    job->refreshCategory();
    EXPECT_EQ(requests.summary(), QStringList({"channels", "feeds:11", "feeds:12"}));
    // One channel list request plus one feed per stored channel gives 3.
    EXPECT_EQ(job->refreshCounter(), 3);
    EXPECT_TRUE(job->isDownloading());
    EXPECT_EQ(takeEvents(),
              QStringList({"downloading:1", "activity:1", "text:Refreshing all categories..."}));

    auto& feeds12 = requests.byChannel("12");
    requests.answerFeeds(feeds12, ScriptedRequests::feedFor(feeds12, {serverItem("b", "12", 2)}));
    EXPECT_EQ(job->refreshCounter(), 2);
    // A feed answer that leaves others open only lowers the counter and signals nothing.
    EXPECT_EQ(takeEvents(), QStringList());

    requests.answerChannels(requests.channelsRequest(),
                            QVariantList{channelElement(11, "Health"), channelElement(13, "New")});
    EXPECT_EQ(job->refreshCounter(), 1);
    EXPECT_EQ(takeEvents(), QStringList({"channels"}));
    // Channel 12 is missing from the list answer, so it is marked deleted. Its feed, which arrived
    // earlier, is still stored, as checked below.
    EXPECT_EQ(rows->channelValue(12, "deleted"), "1"); // no longer listed
    EXPECT_EQ(rows->channelValue(13, "title"), "New");

    auto& feeds11 = requests.byChannel("11");
    requests.answerFeeds(feeds11, ScriptedRequests::feedFor(feeds11, {serverItem("a", "11", 1)}));
    EXPECT_EQ(job->refreshCounter(), 0);
    EXPECT_FALSE(job->isDownloading());
    // The last answer shows the completion text before downloading and activity go off, then
    // signals a channel reload.
    EXPECT_EQ(takeEvents(), QStringList({"text:Refreshing completed!", "downloading:0",
                                         "activity:0", "channels"}));
    EXPECT_EQ(rows->itemValue("11", "a", "publisher"), "1");
    EXPECT_EQ(rows->itemValue("12", "b", "title"), "Title b");
    EXPECT_EQ(rows->channelValue(11, "pubDate"), "2024-01-01 10:00:00"); // the channel trim ran
    for (const QString& key : {RefreshStamp::publisherKey("voaSE"), RefreshStamp::channelKey("11"),
                               RefreshStamp::channelKey("12")})
        EXPECT_TRUE(RefreshStamp::isFresh(stampOf(key), env.clock().now())) << key.toStdString();
}

TEST_F(RefreshJobTest, FreshStampsSendNothing) {
    // The publisher stamp at 3599 seconds and channel 11 at 10 are fresh, so only channel 12's
    // feed is asked.
    stampNow(RefreshStamp::publisherKey("voaSE"), 3599);
    stampNow(RefreshStamp::channelKey("11"), 10);
    stampNow(RefreshStamp::channelKey("12"), 3600); // stale by one second
    job->refreshCategory();
    EXPECT_EQ(requests.summary(), QStringList({"feeds:12"}));

    requests.answerFeeds(requests.byChannel("12"), std::nullopt);
    takeEvents();
    // A failed answer leaves no stamp, so the next refresh sends the same request again.
    job->refreshCategory(); // the failed channel is asked again
    EXPECT_EQ(requests.summary(), QStringList({"feeds:12", "feeds:12"}));

    requests.answerFeeds(requests.byChannel("12"), std::nullopt);
    stampNow(RefreshStamp::channelKey("12"));
    // Cleared so the emptiness below refers to the third refresh alone.
    requests.requests.clear();
    takeEvents();
    job->refreshCategory();
    EXPECT_TRUE(requests.requests.isEmpty());
    // With nothing to ask, the job reports completion at once, without downloading or activity
    // events.
    EXPECT_EQ(takeEvents(), QStringList({"text:Refreshing completed!"}));
    EXPECT_EQ(job->refreshCounter(), 0);
}

TEST_F(RefreshJobTest, FailedAnswersCountButStoreAndStampNothing) {
    job->refreshCategory();
    requests.answerChannels(requests.channelsRequest(), std::nullopt);
    requests.answerFeeds(requests.byChannel("11"), std::nullopt);
    requests.answerFeeds(requests.byChannel("12"), std::nullopt);
    EXPECT_EQ(job->refreshCounter(), 0);
    EXPECT_FALSE(job->isDownloading());
    // The last answer failed: there is no feed to say the shown publisher is done.
    EXPECT_EQ(takeEvents(),
              QStringList({"downloading:1", "activity:1", "text:Refreshing all categories...",
                           "downloading:0", "activity:0"}));
    EXPECT_FALSE(stampOf(RefreshStamp::publisherKey("voaSE")).isValid());
    EXPECT_FALSE(stampOf(RefreshStamp::channelKey("11")).isValid());
    EXPECT_EQ(rows->channelValue(11, "deleted"), "0");
}

TEST_F(RefreshJobTest, StoppingCancelsOnlyThatRefreshAndTheCounterStaysAtZero) {
    stampNow(RefreshStamp::publisherKey("voaSE"));
    // The fresh publisher stamp keeps the full refresh to feeds 11 and 12. The single-channel
    // request is not counted, hence 2.
    job->refreshOneCategory(0); // a single-channel request: not part of any full refresh
    job->refreshCategory();
    EXPECT_EQ(job->refreshCounter(), 2);
    takeEvents();

    job->refreshCategory(); // the second tap stops it
    // Only the full refresh's two requests are cancelled; the single-channel one stays open.
    EXPECT_EQ(requests.summary(),
              QStringList({"feeds:11", "feeds:11 cancelled", "feeds:12 cancelled"}));
    EXPECT_EQ(job->refreshCounter(), 0);
    EXPECT_FALSE(job->isDownloading());
    EXPECT_EQ(takeEvents(), QStringList({"downloading:0", "activity:0"}));

    // A new refresh shows its running state until its own requests answered,
    // whatever of the stopped one still arrives.
    job->refreshCategory();
    EXPECT_EQ(job->refreshCounter(), 2);
    auto& stale = requests.requests[1];
    // requests[1] is the cancelled feed of 11. Its answer is stored but leaves the new refresh's
    // counter alone.
    requests.answerFeeds(stale, ScriptedRequests::feedFor(stale, {serverItem("late", "11", 3)}));
    EXPECT_EQ(job->refreshCounter(), 2);
    EXPECT_TRUE(job->isDownloading());
    EXPECT_EQ(rows->itemValue("11", "late", "guid"), "late"); // what came is still stored

    auto& single = requests.requests[0];
    requests.answerFeeds(single, ScriptedRequests::feedFor(single, {}));
    EXPECT_EQ(job->refreshCounter(), 2);
    // requests[3] and requests[4] belong to the new refresh; their failures bring it to 0.
    requests.answerFeeds(requests.requests[3], std::nullopt);
    requests.answerFeeds(requests.requests[4], std::nullopt);
    EXPECT_EQ(job->refreshCounter(), 0);
    EXPECT_FALSE(job->isDownloading());
    requests.answerFeeds(requests.requests[2], std::nullopt); // stopped, arrives anyway
    // A late cancelled answer does not push the counter below zero.
    EXPECT_EQ(job->refreshCounter(), 0);
}

TEST_F(RefreshJobTest, ALateAnswerStampsThePublisherItWasAskedFor) {
    job->refreshCategory();
    job->setPublisher("PBS", "3"); // the user entered another publisher meanwhile
    requests.answerChannels(requests.channelsRequest(), QVariantList{channelElement(11, "Health")});
    // The stamp goes to the publisher that was set when the refresh started, not to the one set
    // since.
    EXPECT_TRUE(stampOf(RefreshStamp::publisherKey("voaSE")).isValid());
    EXPECT_FALSE(stampOf(RefreshStamp::publisherKey("PBS")).isValid());

    auto& feeds11 = requests.byChannel("11");
    requests.answerFeeds(feeds11, ScriptedRequests::feedFor(feeds11, {serverItem("a", "11", 1)}));
    auto& feeds12 = requests.byChannel("12");
    takeEvents();
    requests.answerFeeds(feeds12, ScriptedRequests::feedFor(feeds12, {serverItem("b", "12", 1)}));
    // Done, but for a publisher no longer shown: no overlay, no reload.
    EXPECT_EQ(takeEvents(), QStringList({"downloading:0", "activity:0"}));
    // Items keep the publisher id the request was made for.
    EXPECT_EQ(rows->itemValue("12", "b", "publisher"), "1");
}

TEST_F(RefreshJobTest, ASingleChannelRefreshAsksOnlyWhenItsStampIsStale) {
    stampNow(RefreshStamp::channelKey("12"), 100);
    job->refreshOneCategory(1);
    // Channel 12's stamp is 100 seconds old, so row 1 asks nothing and completes at once.
    EXPECT_TRUE(requests.requests.isEmpty());
    EXPECT_EQ(takeEvents(), QStringList({"text:Refreshing completed!"}));

    job->refreshOneCategory(5); // no such row
    EXPECT_TRUE(requests.requests.isEmpty());

    // Row 0 is channel 11. Row 5 emitted nothing, since the events below hold only this call's
    // spinner and activity.
    job->refreshOneCategory(0);
    ASSERT_EQ(requests.summary(), QStringList({"feeds:11"}));
    EXPECT_EQ(requests.requests[0].index, QVariant(qint64(0)));
    // A single-channel refresh runs outside the counter and the download state.
    EXPECT_EQ(job->refreshCounter(), 0);
    EXPECT_FALSE(job->isDownloading());
    EXPECT_EQ(takeEvents(), QStringList({"spinner:Refreshing category...", "activity:1"}));

    auto& r = requests.requests[0];
    requests.answerFeeds(r, ScriptedRequests::feedFor(r, {serverItem("a", "11", 1)}));
    // The answer turns activity off, shows completion, reloads items and then channels, and stamps
    // channel 11.
    EXPECT_EQ(takeEvents(),
              QStringList({"activity:0", "text:Refreshing completed!", "items", "channels"}));
    EXPECT_TRUE(stampOf(RefreshStamp::channelKey("11")).isValid());
    EXPECT_EQ(rows->itemValue("11", "a", "guid"), "a");
}

TEST_F(RefreshJobTest, AnUnusableItemLimitStoresForty) {
    QVariantList items;
    for (int i = 0; i < 45; ++i)
        items << serverItem(QString("g%1").arg(i), "11", 1 + i % 28);
    // A limit of "0" or a non-number both fall back to 40, so 40 of the 45 items are kept each
    // time.
    for (const char* setting : {"0", "many"}) {
        // Emptied on each pass so the count reflects only this setting.
        gVars->database()->exec("delete from Items");
        gVars->setSettingItemValue("general", "maxItemsInChannel", "", QString(setting));
        FeedItem feed;
        feed.publisherName = "voaSE";
        feed.items = items;
        job->updateFeedItems(feed, "11");
        EXPECT_EQ(rows->count("select count(*) from Items where channel = 11"), 40) << setting;
    }
}

TEST_F(RefreshJobTest, RequestsCarryTheirValuesEncodedOnce) {
    gVars->device().stringModel = "Desktop PC&x=1";
    job->setPublisher("voa SE", "1");
    job->refreshCategory();
    ASSERT_FALSE(requests.requests.isEmpty());
    EXPECT_TRUE(requests.requests[0].path.startsWith("channels.php?publisher=voa%20SE&language="))
        << requests.requests[0].path.toStdString();
    // The space, ampersand and equals sign are percent-encoded once, with no "%25" from a second
    // pass.
    EXPECT_TRUE(requests.requests[0].path.endsWith("&model=Desktop%20PC%26x%3D1"));
    EXPECT_TRUE(requests.requests[1].path.contains("&channel=11&"));
}

// The whole road against the sample server: the channels arrive first, the
// next refresh fetches their items.
TEST(RefreshJobOnServer, RefreshesChannelsThenTheirItems) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    TestEnvironment env;
    env.sites = {server.baseUrl()};
    GlobalVariables& g = env.startGlobals();
    // Sets publisher 1's short name to the one passed to setPublisher below.
    g.database()->exec("update Publishers set shortName = 'VOASE' where id = 1");
    ContentListRequests requests(g.contentClients().lists());
    RefreshJob job(g, requests);
    job.setPublisher("VOASE", "1");
    // Waits until the job stops downloading, with waitFor's default limit.
    auto waitIdle = [&] { return waitFor([&] { return !job.isDownloading(); }); };
    job.refreshCategory();
    ASSERT_TRUE(waitIdle());
    LibraryFixture rows(*g.database());
    EXPECT_EQ(
        rows.column("select id from Channels where publisher = 1 and deleted = 0 order by id"),
        QStringList({"101", "102", "103"}));
    // The first refresh had no stored channels to ask feeds for, so only the channel list arrived.
    EXPECT_EQ(rows.count("select count(*) from Items"), 0);

    job.refreshCategory();
    ASSERT_TRUE(waitIdle());
    EXPECT_GT(rows.count("select count(*) from Items where channel = 101 and publisher = 1"), 0);
    // Every stored item keeps id 0, and the download counter ends back at zero.
    EXPECT_EQ(rows.count("select count(*) from Items where id <> 0"), 0);
    EXPECT_EQ(g.counters().downloadCounter, 0);
    EXPECT_EQ(server.requestCount("/quillory/channels.php"), 4);
}

} // namespace
