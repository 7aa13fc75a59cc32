/*
 * Exercises SampleServer's fault injection through the SampleServerTest fixture. Each test builds
 * a ReplyFault and attaches it to a path, or to "*", with setFault, then requests that path and
 * checks what arrived. Faults replace the status, body or content type, limit how many replies
 * they hit, delay, throttle, truncate or endlessly extend a body, change the announced length,
 * close the connection or redirect. The per-path counters requestCount and bytesSent show what the
 * server itself did. stop and start show how a reply in progress ends and how a site comes back on
 * its port.
 */
#include "SampleServerFixture.h"

namespace {

constexpr char kRecording[] = "/media/2024/se-health-sleep.mp3";
constexpr char kChannels[] = "/quillory/channels.php";

// A reply as it arrived: whether it ended well, its announced length, its body.
struct Received {
    bool complete = false;
    std::string announced;
    std::string body;
};

// The response handler runs once on the headers and keeps Content-Length. The receiver keeps every
// chunk. Both return true, so the client reads as far as the server sends.
Received getRecording(httplib::Client& client) {
    Received got;
    auto res = client.Get(
        kRecording,
        [&](const httplib::Response& response) {
            got.announced = response.get_header_value("Content-Length");
            return true;
        },
        [&](const char* data, size_t length) {
            got.body.append(data, length);
            return true;
        });
    got.complete = bool(res);
    return got;
}

} // namespace

TEST_F(SampleServerTest, StatusFaultAnswersItsStatusAndBody) {
    ReplyFault fault;
    fault.status = 503;
    fault.body = "Service busy";
    // A fault on one path leaves other paths alone, as the stations request shows.
    server->setFault(kChannels, fault);
    auto res = client->Get("/quillory/channels.php?format=json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->body, "Service busy");
    // Other paths answer normally.
    auto other = client->Get("/quillory/stations.php?format=json");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
}

TEST_F(SampleServerTest, BodyAndContentTypeFaultsReplaceTheReply) {
    struct Case {
        std::string body;
        std::string contentType;
        std::string wantBody;
        std::string wantType;
    };
    // An empty fault body keeps the real body but still takes the fault's content type; an empty
    // content type keeps the JSON type. Each setFault replaces the path's previous fault, so the
    // second case sees the real list again, not the first case's body.
    const Case cases[] = {
        {"{\"items\": [", "", "{\"items\": [", "application/json; charset=utf-8"},
        {"", "text/html", "", "text/html"},
        {"[1,2]", "text/plain", "[1,2]", "text/plain"},
    };
    for (const Case& c : cases) {
        ReplyFault fault;
        fault.body = c.body;
        fault.contentType = c.contentType;
        server->setFault(kChannels, fault);
        auto res = client->Get("/quillory/channels.php?format=json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), c.wantType);
        if (!c.wantBody.empty())
            EXPECT_EQ(res->body, c.wantBody);
        else
            EXPECT_EQ(res->body.front(), '[');
    }
}

TEST_F(SampleServerTest, FaultLimitedToSomeRequestsThenVanishes) {
    ReplyFault fault;
    fault.status = 500;
    // times counts replies: two answers of 500, then the fault is gone and the third gets 200.
    fault.times = 2;
    server->setFault(kChannels, fault);
    std::vector<int> statuses;
    for (int i = 0; i < 3; ++i) {
        auto res = client->Get("/quillory/channels.php?format=json");
        ASSERT_TRUE(res);
        statuses.push_back(res->status);
    }
    EXPECT_EQ(statuses, (std::vector<int>{500, 500, 200}));
}

TEST_F(SampleServerTest, WildcardFaultCoversEveryPathWithoutItsOwn) {
    ReplyFault down;
    down.status = 502;
    server->setFault("*", down);
    ReplyFault slowButFine;
    slowButFine.delayMs = 1;
    // A path's own fault wins over the wildcard even when it sets no status, so stations answer
    // 200 after a 1 ms delay.
    server->setFault("/quillory/stations.php", slowButFine);
    auto a = client->Get("/quillory/search.php?format=json");
    auto b = client->Get(kRecording);
    auto c = client->Get("/quillory/stations.php?format=json");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->status, 502);
    EXPECT_EQ(b->status, 502);
    EXPECT_EQ(c->status, 200);
    // clearFaults removes the wildcard fault too.
    server->clearFaults();
    auto d = client->Get("/quillory/search.php?format=json");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->status, 200);
}

TEST_F(SampleServerTest, TruncatedBodyAnnouncesTheWholeLengthThenCloses) {
    ReplyFault fault;
    // The header still announces the full kRecordingSize, then the connection closes after 40000
    // bytes.
    fault.truncateAfter = 40000;
    server->setFault(kRecording, fault);
    const Received got = getRecording(*client);
    EXPECT_FALSE(got.complete); // the body ended early
    EXPECT_EQ(got.announced, std::to_string(kRecordingSize));
    EXPECT_EQ(got.body.size(), 40000u);
    EXPECT_EQ(QByteArray::fromStdString(got.body), recording.left(40000));
    // bytesSent counts the body bytes actually written for the path, here the 40000 sent before
    // the cut.
    EXPECT_EQ(server->bytesSent(kRecording), 40000);
}

TEST_F(SampleServerTest, EndlessReplySendsItsTailUntilTheClientStops) {
    ReplyFault fault;
    fault.body = "{\"items\":[";
    // After the body the tail repeats without end and no Content-Length is sent, so only the
    // client stopping ends the reply.
    fault.endlessTail = "{\"guid\":\"x\"},";
    server->setFault(kChannels, fault);
    std::string received;
    bool lengthAnnounced = true;
    auto res = client->Get(
        "/quillory/channels.php?format=json",
        [&](const httplib::Response& response) {
            lengthAnnounced = response.has_header("Content-Length");
            return true;
        },
        [&](const char* data, size_t length) {
            received.append(data, length);
            return received.size() < 1000000; // far more than any body it has
        });
    EXPECT_FALSE(res);
    EXPECT_FALSE(lengthAnnounced);
    ASSERT_GE(received.size(), 1000000u);
    // rfind at position 0 checks that the data begins with the body followed by copies of the
    // tail.
    EXPECT_EQ(received.rfind("{\"items\":[{\"guid\":\"x\"},{\"guid\":\"x\"},", 0), 0u);
}

TEST_F(SampleServerTest, AnnouncedLengthReplacesTheBodysOwn) {
    struct Case {
        long announced;
        size_t wantReceived;
        bool wantComplete;
    };
    // Shorter: a consistent but cut reply; longer: the connection closes early.
    const Case cases[] = {{60000, 60000, true}, {kRecordingSize + 500, kRecordingSize, false}};
    // With 60000 announced, the client stops at 60000 bytes and counts the reply whole. With
    // kRecordingSize + 500, all 150000 bytes arrive but 500 are still owed when the server closes.
    for (const Case& c : cases) {
        ReplyFault fault;
        fault.announcedLength = c.announced;
        server->setFault(kRecording, fault);
        const Received got = getRecording(*client);
        EXPECT_EQ(got.complete, c.wantComplete) << c.announced;
        EXPECT_EQ(got.announced, std::to_string(c.announced));
        EXPECT_EQ(got.body.size(), c.wantReceived);
        EXPECT_EQ(QByteArray::fromStdString(got.body), recording.left(qsizetype(c.wantReceived)));
    }
}

TEST_F(SampleServerTest, ThrottledBodyIsSentInSlicesOfTheRate) {
    // 2000 bytes a second in tenths: the client stops after the first slice;
    // by then the server can have sent only a small part of the recording.
    ReplyFault fault;
    fault.throttleBytesPerSecond = 2000;
    server->setFault(kRecording, fault);
    std::string received;
    auto res = client->Get(kRecording, [&](const char* data, size_t length) {
        received.append(data, length);
        return false;
    });
    EXPECT_FALSE(res);
    EXPECT_GE(received.size(), 1u);
    // At 2000 bytes a second sent every tenth of a second, one slice is 200 bytes.
    EXPECT_LE(received.size(), 200u);
    server->stop(); // ends the throttled reply at once
    // Read after stop, so slices sent after the client left are counted too. A tenth of the
    // recording, 15000 bytes, would take 7.5 s at this rate.
    EXPECT_LT(server->bytesSent(kRecording), kRecordingSize / 10);
}

TEST_F(SampleServerTest, ThrottledBodyArrivesWholeWithItsLength) {
    ReplyFault fault;
    // 5000 bytes at 50000 bytes a second take about a tenth of a second in slices, and must still
    // arrive whole with their length.
    fault.throttleBytesPerSecond = 50000;
    server->setFault("/media/2024/se-health-sleep.jpg", fault);
    auto res = client->Get("/media/2024/se-health-sleep.jpg");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Length"), "5000");
    EXPECT_EQ(QByteArray::fromStdString(res->body), pattern(5000, 3));
    EXPECT_EQ(server->bytesSent("/media/2024/se-health-sleep.jpg"), 5000);
}

TEST_F(SampleServerTest, ClosedConnectionGivesNoAnswerAtAll) {
    ReplyFault fault;
    // The server counts the request but closes without writing a byte of reply.
    fault.closeConnection = true;
    server->setFault(kChannels, fault);
    auto res = client->Get("/quillory/channels.php?format=json");
    EXPECT_FALSE(res);
    EXPECT_EQ(server->requestCount(kChannels), 1);
    EXPECT_EQ(server->bytesSent(kChannels), 0);
}

TEST_F(SampleServerTest, DelayedReplyEndsWhenTheServerStops) {
    ReplyFault fault;
    fault.delayMs = 60000;
    server->setFault(kChannels, fault);
    // Polls every 5 ms until the request has been counted, so stop comes while the 60 s delay is
    // running.
    std::thread stopper([this] {
        while (server->requestCount(kChannels) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server->stop();
    });
    auto res = client->Get("/quillory/channels.php?format=json");
    stopper.join();
    EXPECT_FALSE(res); // the connection went away instead of waiting a minute
}

TEST_F(SampleServerTest, RedirectFaultPointsElsewhere) {
    for (const std::string& target : {server->baseUrl().toStdString() + "/quillory/stations.php",
                                      std::string("ftp://127.0.0.1/recording.mp3")}) {
        ReplyFault fault;
        fault.redirectTo = target;
        server->setFault(kRecording, fault);
        // The client does not follow redirects unless told to, so the 302 itself is seen.
        auto res = client->Get(kRecording);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 302);
        EXPECT_EQ(res->get_header_value("Location"), target);
    }
}

TEST_F(SampleServerTest, SecondSiteAnswersWithItsOwnAddressesWhileTheFirstIsDown) {
    // A second site on the same media folder, on its own port.
    SampleServer second(QString(), media.path());
    ASSERT_GT(second.start(), 0);
    const int firstPort = server->port();
    server->stop();
    EXPECT_FALSE(server->isRunning());
    httplib::Client down("127.0.0.1", firstPort);
    auto refused = down.Get("/quillory/channels.php?format=json");
    EXPECT_FALSE(refused);
    // With the first server stopped, its port refuses the connection instead of answering.
    EXPECT_EQ(refused.error(), httplib::Error::Connection);

    httplib::Client up("127.0.0.1", second.port());
    up.set_read_timeout(std::chrono::milliseconds(kPatientWaitMs));
    auto res = up.Get("/quillory/channels.php?format=json");
    ASSERT_TRUE(res);
    const QJsonArray publishers =
        QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).array();
    // List addresses are built from the answering server's base URL, so the second site points at
    // itself.
    EXPECT_TRUE(publishers[0]["image"].toString().startsWith(second.baseUrl() + "/"));

    // The first site comes back on its own port.
    ASSERT_EQ(server->start(firstPort), firstPort);
    down.set_read_timeout(std::chrono::milliseconds(kPatientWaitMs));
    auto again = down.Get("/quillory/channels.php?format=json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}
