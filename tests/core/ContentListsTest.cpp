/*
 * These tests drive the ListClient against the fixture's two local sample sites, setting per-path
 * reply faults to check what each delegate receives. They also check how the download counter and
 * the category queue move, and which site the shared state points at afterwards. Small helpers
 * build the faults, and the fetch helpers wrap one request and the wait for its callback. Network
 * replies are awaited with waitFor, while time-outs run on the environment's manual clock, so the
 * test advances that clock instead of sleeping.
 */
#include "ContentServerFixture.h"
#include "core/OperationQueue.h"
#include "core/RSSClient.h"

namespace {

// What a list delegate was told.
struct Told {
    // calls counts delegate invocations so a second call shows; something records whether the
    // optional held a value; tag keeps the id or tag handed over beside it.
    int calls = 0;
    bool something = false;
    QVariant value;
    QVariant tag;
};

// A 200 reply whose body and content type replace the sample content; only the text/javascript and
// text/html cases change the default type.
ReplyFault withBody(const std::string& body, const std::string& type = "application/json") {
    ReplyFault f;
    f.status = 200;
    f.body = body;
    f.contentType = type;
    return f;
}
// An error status with a plain-text body; the 404 and 500 cases built from it are the only ones
// expected to move to the other site.
ReplyFault withStatus(int status) {
    ReplyFault f;
    f.status = status;
    f.body = "Server error";
    f.contentType = "text/plain";
    return f;
}
// Only the delay is set, so the sample server's usual content still comes, just late; the queue
// test expects every list to arrive.
ReplyFault delayed(int ms) {
    ReplyFault f;
    f.delayMs = ms;
    return f;
}

// Asks for a list (or items) and waits for the answer.
std::optional<QVariantList> fetchList(ListClient& lists, const QString& path) {
    // Returns nullopt both when the request fails and when the wait runs out; the EXPECT_TRUE
    // tells the two apart in the test output.
    bool done = false;
    std::optional<QVariantList> list;
    lists.jsonDownloadChannels("t", path, nullptr,
                               [&](const std::optional<QVariantList>& l, const QVariant&) {
                                   list = l;
                                   done = true;
                               });
    EXPECT_TRUE(ContentServerTest::waitFor([&] { return done; }));
    return list;
}
// Uses publisher "P", channel id "1" and no object index, for tests that look only at the parsed
// FeedItem.
std::optional<FeedItem> fetchFeed(ListClient& lists, const QString& path) {
    bool done = false;
    std::optional<FeedItem> feed;
    lists.jsonDownloadFeeds("P", path, "1", {}, nullptr,
                            [&](const std::optional<FeedItem>& f, const QString&) {
                                feed = f;
                                done = true;
                            });
    EXPECT_TRUE(ContentServerTest::waitFor([&] { return done; }));
    return feed;
}

} // namespace

TEST_F(ContentServerTest, ItemsReplyFillsAFeedItem) {
    std::optional<FeedItem> feed;
    QString channelId;
    int calls = 0;
    lists().jsonDownloadFeeds("VOASE", "channels.php?publisher=VOASE&channel=101", "101", 4,
                              nullptr, [&](const std::optional<FeedItem>& f, const QString& id) {
                                  ++calls;
                                  feed = f;
                                  channelId = id;
                              });
    // The request is counted as soon as it is made, before any reply.
    EXPECT_EQ(g->counters().downloadCounter, 1);
    EXPECT_EQ(calls, 0); // never from inside the call
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    ASSERT_TRUE(feed);
    EXPECT_EQ(channelId, "101");
    EXPECT_EQ(feed->channelId, "101");
    EXPECT_EQ(feed->publisherName, "VOASE");
    EXPECT_EQ(feed->objectIndex, 4);
    EXPECT_EQ(feed->title, "Health Report");
    // The link is built from the main site's address and the channel id.
    EXPECT_EQ(feed->link, mainSite + "/quillory/channel/101");
    ASSERT_FALSE(feed->items.isEmpty());
    EXPECT_FALSE(feed->items[0].toMap().value("guid").toString().isEmpty());
    // The counter is lowered by the time the delegate has run.
    EXPECT_EQ(g->counters().downloadCounter, 0);
    const auto sent = mainServer->lastRequest("/quillory/channels.php");
    ASSERT_TRUE(sent);
    // The relative path gets the site's /quillory prefix and format=json appended.
    EXPECT_EQ(sent->target, "/quillory/channels.php?publisher=VOASE&channel=101&format=json");
    EXPECT_EQ(sent->headers.find("Accept")->second, "application/json");
}

TEST_F(ContentServerTest, ReplyKindsReachTheDelegatesAndFailOverOnlyForTransportFailures) {
    const std::string path = "/quillory/channels.php";
    struct Case {
        const char* name;
        std::optional<ReplyFault> fault;
        bool feedArrives;     // the items request gets a FeedItem
        bool listArrives;     // the list request gets an array
        bool subtitleArrives; // the subtitle request gets an object
        bool failsOver;
    } cases[] = {
        {"object", withBody(R"({"title":"T","link":"L","items":[{"guid":"a"}]})"), true, false,
         true, false},
        {"array", withBody(R"([{"id":1}])"), false, true, false, false},
        {"other JSON", withBody(R"("just text")"), false, false, false, false},
        {"bad JSON", withBody(R"({"title":)"), false, false, false, false},
        {"empty body", withBody(" "), false, false, false, false},
        {"text/javascript", withBody(R"({"items":[]})", "text/javascript"), true, false, true,
         false},
        {"wrong content type", withBody(R"({"items":[]})", "text/html"), false, false, false,
         false},
        {"not found", withStatus(404), false, false, false, true},
        {"server error", withStatus(500), false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failing case moves the shared state to the second site, so each case starts again from
        // the main one.
        g->saveUserData(1); // back on the main site
        mainServer->clearFaults();
        if (c.fault) {
            mainServer->setFault(path, *c.fault);
            // The subtitle path gets the same fault, so one table row covers all three request
            // kinds.
            mainServer->setFault("/quillory/sub.php", *c.fault);
        }
        Told feed, list, subtitle;
        lists().jsonDownloadFeeds("P", "channels.php?channel=1", "7", {}, nullptr,
                                  [&](const std::optional<FeedItem>& f, const QString& id) {
                                      ++feed.calls;
                                      feed.something = f.has_value();
                                      feed.tag = id;
                                  });
        lists().jsonDownloadChannels("tag-1", "channels.php", nullptr,
                                     [&](const std::optional<QVariantList>& l, const QVariant& t) {
                                         ++list.calls;
                                         list.something = l.has_value();
                                         list.tag = t;
                                     });
        lists().jsonDownloadSubtitle("sub.php?guid=a", nullptr,
                                     [&](const std::optional<QVariantMap>& s) {
                                         ++subtitle.calls;
                                         subtitle.something = s.has_value();
                                     });
        // Three requests of three kinds are counted together while none has answered.
        EXPECT_EQ(g->counters().downloadCounter, 3);
        ASSERT_TRUE(waitFor([&] { return feed.calls && list.calls && subtitle.calls; }));
        // Gives a second, wrong call time to arrive before the counts are checked.
        settle(50);
        EXPECT_EQ(feed.calls, 1);
        EXPECT_EQ(list.calls, 1);
        EXPECT_EQ(subtitle.calls, 1);
        EXPECT_EQ(feed.something, c.feedArrives);
        // With no feed the delegate gets an empty string as id, whereas the list delegate below
        // gets a null QVariant as tag.
        EXPECT_EQ(feed.tag, c.feedArrives ? QVariant("7") : QVariant(QString()));
        EXPECT_EQ(list.something, c.listArrives);
        EXPECT_EQ(list.tag, c.listArrives ? QVariant("tag-1") : QVariant());
        EXPECT_EQ(subtitle.something, c.subtitleArrives);
        EXPECT_EQ(g->counters().downloadCounter, 0);
        // Only the error statuses switch sites; bad JSON, a wrong shape or a wrong content type
        // leave the main site in use.
        EXPECT_EQ(g->sites().stringQuilloryUrl,
                  (c.failsOver ? secondSite : mainSite) + "/quillory");
    }
}

TEST_F(ContentServerTest, ValuesOfTheWrongTypeCountAsAbsent) {
    // For example, of the five items only the object survives, and its "x":null key is dropped,
    // leaving just "guid".
    mainServer->setFault("/quillory/channels.php",
                         withBody(R"({"title":5,"link":null,"items":[1,null,{"guid":"a","x":null},
                                     "b",[2]]})"));
    std::optional<FeedItem> feed = fetchFeed(lists(), "channels.php");
    ASSERT_TRUE(feed);
    // A number title and a null link both become null strings, not "5" or an empty text.
    EXPECT_TRUE(feed->title.isNull());
    EXPECT_TRUE(feed->link.isNull());
    ASSERT_EQ(feed->items.size(), 1);
    EXPECT_EQ(feed->items[0].toMap(), (QVariantMap{{"guid", "a"}}));

    // An object where the items array should be gives an empty item list while the feed itself
    // still arrives.
    mainServer->setFault("/quillory/channels.php", withBody(R"({"title":"T","items":{"a":1}})"));
    feed = fetchFeed(lists(), "channels.php");
    ASSERT_TRUE(feed);
    EXPECT_TRUE(feed->items.isEmpty());
}

TEST_F(ContentServerTest, AnAddressThatIsNotValidFailsWithoutARequest) {
    // The space makes the address invalid, so the request fails before anything is sent.
    EXPECT_FALSE(fetchList(lists(), "search.php?keyword=two words"));
    EXPECT_EQ(mainServer->requestCount("/quillory/search.php"), 0);
    EXPECT_EQ(g->counters().downloadCounter, 0);
    // A request that never reached the site is no reason to leave it.
    EXPECT_EQ(g->sites().stringQuilloryUrl, mainSite + "/quillory");
}

TEST_F(ContentServerTest, RedirectsAreFollowedOnlyToWebAddresses) {
    struct Case {
        std::string to;
        bool arrives;
    } cases[] = {
        {"ftp://127.0.0.1/x.json", false},
        {"/quillory/stations.php?format=json", true},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        ReplyFault redirect;
        redirect.redirectTo = c.to;
        // times = 1 limits the redirect to the first request, so each case sees it once.
        redirect.times = 1;
        mainServer->setFault("/quillory/channels.php", redirect);
        // Only the relative redirect is followed; it leads to stations.php on the same site, whose
        // reply is a list.
        EXPECT_EQ(fetchList(lists(), "channels.php").has_value(), c.arrives);
        EXPECT_EQ(g->counters().downloadCounter, 0);
        // A refused redirect is no reason to leave the site.
        EXPECT_EQ(g->sites().stringQuilloryUrl, mainSite + "/quillory");
    }
}

TEST_F(ContentServerTest, ListQueueRunsThreeAtOnceAndCountsEveryRequest) {
    // Long enough that no reply frees a place before the fourth is checked,
    // even when a loaded machine is slow to see the third request.
    mainServer->setFault("/quillory/channels.php", delayed(1000));
    int calls = 0;
    for (int i = 0; i < 4; ++i)
        lists().jsonDownloadChannels(i, "channels.php", nullptr,
                                     [&](const std::optional<QVariantList>& l, const QVariant&) {
                                         EXPECT_TRUE(l.has_value());
                                         ++calls;
                                     });
    // All four are counted at once although only three run; the fourth waits in the queue.
    EXPECT_EQ(g->counters().downloadCounter, 4);
    ASSERT_TRUE(g->counters().queueDownloadCategory);
    EXPECT_EQ(g->counters().queueDownloadCategory->operationCount(), 4);
    EXPECT_EQ(g->counters().queueDownloadCategory->runningCount(), 3);
    ASSERT_TRUE(waitFor([&] { return mainServer->requestCount("/quillory/channels.php") == 3; }));
    settle(100);
    // Still three after the settle: the fourth is not sent until a running one finishes.
    EXPECT_EQ(mainServer->requestCount("/quillory/channels.php"), 3); // the fourth waits
    EXPECT_EQ(g->counters().downloadCounter, 4);

    ASSERT_TRUE(waitFor([&] { return calls >= 1; }));
    // The counter drops by one for each finished request, e.g. 3 after the first callback.
    EXPECT_EQ(g->counters().downloadCounter, 4 - calls);
    ASSERT_TRUE(waitFor([&] { return calls == 4; }));
    EXPECT_EQ(mainServer->requestCount("/quillory/channels.php"), 4);
    EXPECT_EQ(g->counters().downloadCounter, 0);
    EXPECT_EQ(g->counters().queueDownloadCategory->operationCount(), 0);
}

TEST_F(ContentServerTest, CancellingTheListQueueReportsNothingAndLowersTheCounter) {
    // The list replies come well after the subtitle's on a loaded machine
    // too, and within the settle below, where a wrong report would show.
    mainServer->setFault("/quillory/channels.php", delayed(1000));
    mainServer->setFault("/quillory/sub.php", withBody(R"({"a":1})"));
    int listCalls = 0;
    for (int i = 0; i < 5; ++i)
        lists().jsonDownloadChannels(
            i, "channels.php", nullptr,
            [&](const std::optional<QVariantList>&, const QVariant&) { ++listCalls; });
    bool subtitle = false;
    // Not queued: it runs beside the three list requests that wait.
    lists().jsonDownloadSubtitle(
        "sub.php", nullptr, [&](const std::optional<QVariantMap>& s) { subtitle = s.has_value(); });
    // Five queued list requests plus the unqueued subtitle give 6.
    EXPECT_EQ(g->counters().downloadCounter, 6);
    ASSERT_TRUE(waitFor([&] { return subtitle; }));
    // The subtitle's quick reply lowers the counter by one while the lists are still delayed.
    EXPECT_EQ(g->counters().downloadCounter, 5);

    lists().stopCategoryDownloadQueue();
    // Stopping drops the three running and two waiting list requests from the counter at once.
    EXPECT_EQ(g->counters().downloadCounter, 0);
    EXPECT_EQ(g->counters().queueDownloadCategory->operationCount(), 0);
    // Longer than the 1000 ms delay, so replies to the cancelled requests would have arrived by
    // now.
    settle(1500);
    EXPECT_EQ(listCalls, 0);
    EXPECT_EQ(g->counters().downloadCounter, 0);

    // The queue serves the next requests.
    mainServer->clearFaults();
    lists().jsonDownloadChannels(
        "again", "channels.php", nullptr,
        [&](const std::optional<QVariantList>& l, const QVariant&) { listCalls += l ? 1 : 100; });
    ASSERT_TRUE(waitFor([&] { return listCalls == 1; }));
}

TEST_F(ContentServerTest, ADelegateThatIsGoneIsNotCalled) {
    auto receiver = std::make_unique<QObject>();
    int calls = 0;
    lists().jsonDownloadChannels(
        "t", "channels.php", receiver.get(),
        [&](const std::optional<QVariantList>&, const QVariant&) { ++calls; });
    // The receiver is destroyed before any reply comes.
    receiver.reset();
    // The request still finishes and lowers the counter; only the delegate call is dropped.
    ASSERT_TRUE(waitFor([&] { return g->counters().downloadCounter == 0; }));
    settle(50);
    EXPECT_EQ(calls, 0);
}

TEST_F(ContentServerTest, TimeOutsMoveRequestsToTheOtherSiteAndBack) {
    // Replies that never come in time; the clock, not the test, waits.
    mainServer->setFault("*", delayed(30000));
    secondServer->setFault("*", delayed(30000));
    auto request = [&](const QString& path) {
        bool done = false;
        lists().jsonDownloadChannels("t", path, nullptr,
                                     [&](const std::optional<QVariantList>& l, const QVariant&) {
                                         EXPECT_FALSE(l);
                                         done = true;
                                     });
        // Read before the time-out, this shows which site the request was sent to.
        const QString server = g->sites().stringQuilloryUrl;
        EXPECT_TRUE(waitFor([&] {
            return mainServer->requestCount("/quillory/channels.php") +
                       secondServer->requestCount("/quillory/channels.php") >
                   0;
        }));
        // At 59 s the request is still open; the extra second to 60 s ends it with no value.
        env.clock().advanceSeconds(59);
        settle(20);
        EXPECT_FALSE(done);
        env.clock().advanceSeconds(1);
        EXPECT_TRUE(waitFor([&] { return done; }));
        return server;
    };
    // The first time-out moves the state from the main site to the second one.
    EXPECT_EQ(request("channels.php"), mainSite + "/quillory");
    EXPECT_EQ(g->sites().stringQuilloryUrl, secondSite + "/quillory");
    // A time-out on the second site moves it back to the main one.
    EXPECT_EQ(request("channels.php"), secondSite + "/quillory");
    EXPECT_EQ(g->sites().stringQuilloryUrl, mainSite + "/quillory");
    EXPECT_EQ(g->counters().downloadCounter, 0);
}

TEST_F(ContentServerTest, ASiteThatIsDownSendsTheNextRequestToTheOtherSite) {
    mainServer->stop();
    // The failure is reported at once; the request is not sent again to the other site.
    EXPECT_FALSE(fetchList(lists(), "channels.php")); // the failed request is not repeated
    EXPECT_EQ(g->sites().stringQuilloryUrl, secondSite + "/quillory");
    // The next request goes to the second site and gets a list, after a single request there.
    EXPECT_TRUE(fetchList(lists(), "channels.php"));
    EXPECT_EQ(secondServer->requestCount("/quillory/channels.php"), 1);
}
