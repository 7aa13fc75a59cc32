/*
 * Drives HttpOperation and the list client against a content server fixture set to misbehave. It
 * checks that bodies over a set maximum fail with DataLengthExceedsMaximum without buffering more
 * than that maximum. It checks that a body parser runs off the main thread, that a cancel during
 * parsing reports nothing, and that a feed keeps a bounded number of items and text length. run()
 * waits on one operation, recording its largest buffered size from the progress and success
 * callbacks. fetchFeed() goes through jsonDownloadFeeds and waits for its completion callback, and
 * each server fault is set on a path before the request is made.
 */
#include "ContentServerFixture.h"
#include "core/HttpOperation.h"
#include "core/JsonValues.h"
#include "core/RSSClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>

// A content server that sends too much: endless or oversized bodies, huge
// lists and huge texts. Memory stays bounded by what our objects keep.

namespace {

// done is set by either callback, so a false done means the guard timer ended the loop.
struct Outcome {
    bool succeeded = false;
    int errorCode = 0;
    bool done = false;
    qint64 mostBuffered = 0;
};

// Runs one operation to its end, noting the most it ever held in memory.
// The loop runs without pauses, so that a large reply arrives at full speed.
Outcome run(HttpOperation* op) {
    Outcome outcome;
    QEventLoop loop;
    // Queued, so the quit waits in the loop's queue even if finished is emitted before exec
    // starts.
    QObject::connect(op, &HttpOperation::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(kPatientWaitMs, &loop, &QEventLoop::quit); // a guard, never waited for
    // The callbacks capture outcome and op by reference, so they are only valid while this call is
    // running.
    op->onProgress = [&](qint64, qint64) {
        outcome.mostBuffered = std::max(outcome.mostBuffered, op->bufferedBytes());
    };
    op->onSuccess = [&](HttpOperation& done) {
        outcome.mostBuffered = std::max(outcome.mostBuffered, done.bufferedBytes());
        outcome.succeeded = outcome.done = true;
    };
    op->onFailure = [&](const RequestError& error) {
        outcome.errorCode = error.code;
        outcome.done = true;
    };
    op->start();
    loop.exec();
    EXPECT_TRUE(outcome.done);
    return outcome;
}

// `count` items; the first one has `firstTitle`.
std::string itemsJson(int count, const std::string& firstTitle = "Bees") {
    std::string json = R"({"title":"Latest","items":[)";
    for (int i = 0; i < count; ++i) {
        // A separator goes before every item but the first, so the JSON stays valid for any count,
        // including zero.
        json += (i ? "," : "");
        json += R"({"guid":"g)" + std::to_string(i) + R"(","title":")" + (i ? "Bees" : firstTitle) +
                R"(","pubDate":"2024-01-01 00:00:00","link":"http://example.org/)" +
                std::to_string(i) + R"("})";
    }
    return json + "]}";
}

// Asks for a channel's items and waits for the answer.
std::optional<FeedItem> fetchFeed(ListClient& lists) {
    bool done = false;
    std::optional<FeedItem> feed;
    lists.jsonDownloadFeeds("P", "channels.php?publisher=P&channel=1", "1", {}, nullptr,
                            [&](const std::optional<FeedItem>& f, const QString&) {
                                feed = f;
                                done = true;
                            });
    EXPECT_TRUE(ContentServerTest::waitFor([&] { return done; }, kPatientWaitMs));
    return feed;
}

} // namespace

class HostileRepliesTest : public ContentServerTest {
protected:
    // Builds an operation on the main site; the caller owns it and deletes it.
    HttpOperation* operation(const QString& path) {
        return ContentNetwork::of(g)->makeOperation(QNetworkRequest(QUrl(mainSite + path)));
    }
};

// There are three ways past a 1 MiB maximum: an endless tail, one byte over, and a 3 GiB length
// announced but never sent. Each must fail with the length error and never hold more than the
// maximum, while a body of exactly 1 MiB succeeds.
TEST_F(HostileRepliesTest, BodiesBeyondTheMaximumFailWithoutBeingKept) {
    constexpr qint64 kMaximum = 1024 * 1024;
    struct Case {
        const char* name;
        ReplyFault fault;
    };
    ReplyFault endless;
    endless.body = R"({"items":[)";
    endless.endlessTail = R"({"guid":"x","title":"again"},)";
    ReplyFault oversized;
    oversized.body = std::string(kMaximum + 1, ' ');
    ReplyFault announced; // far more announced than ever sent
    // The 3L keeps the 3 GiB product in a long, where int arithmetic would overflow.
    announced.announcedLength = 3L * 1024 * 1024 * 1024;
    const Case cases[] = {
        {"endless", endless}, {"one byte too many", oversized}, {"announced too long", announced}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainServer->setFault("/quillory/channels.php", c.fault);
        HttpOperation* op = operation("/quillory/channels.php");
        op->setMaximumBodySize(kMaximum);
        const Outcome outcome = run(op);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.errorCode, RequestError::DataLengthExceedsMaximum);
        EXPECT_LE(outcome.mostBuffered, kMaximum);
        EXPECT_LE(op->bufferedBytes(), kMaximum);
        delete op;
    }
    // Exactly the maximum is still a reply.
    ReplyFault whole;
    whole.body = std::string(kMaximum, ' ');
    mainServer->setFault("/quillory/channels.php", whole);
    HttpOperation* op = operation("/quillory/channels.php");
    op->setMaximumBodySize(kMaximum);
    EXPECT_TRUE(run(op).succeeded);
    EXPECT_EQ(op->body().size(), kMaximum);
    delete op;
}

// An endless list makes the feed fetch fail and leaves the download counter back at zero.
TEST_F(HostileRepliesTest, AnEndlessListReplyIsAFailureAndMovesNoSite) {
    ReplyFault endless;
    endless.body = R"({"title":"Latest","items":[)";
    endless.endlessTail = R"({"guid":"x","title":"again and again"},)";
    mainServer->setFault("/quillory/channels.php", endless);
    const std::optional<FeedItem> feed = fetchFeed(lists());
    EXPECT_FALSE(feed);
    EXPECT_EQ(g->counters().downloadCounter, 0);
    // The site answered; it is not down.
    EXPECT_EQ(g->sites().stringQuilloryUrl, mainSite + "/quillory");
}

// The parser blocks until a zero-interval timer on the main thread has ticked three times while it
// runs, with a five-second limit. Three ticks prove that the main loop turned during parsing,
// which it could not do if the parse ran on the main thread.
TEST_F(HostileRepliesTest, ALargeListIsParsedWhileTheEventLoopKeepsTurning) {
    const QByteArray body = QByteArray::fromStdString(itemsJson(20000));
    ReplyFault fault;
    fault.body = body.toStdString();
    // Not a type the server compresses, which would take it longer than
    // the parse.
    fault.contentType = "application/octet-stream";
    mainServer->setFault("/quillory/channels.php", fault);

    // The parser waits until the main thread has turned a few times while it
    // runs: on the main thread itself it would wait in vain.
    std::atomic<int> turnsWhileParsing{0};
    std::atomic<bool> parsing{false};
    std::atomic<bool> parsedOnMainThread{false};
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (parsing)
            ++turnsWhileParsing;
    });

    HttpOperation* op = operation("/quillory/channels.php");
    op->setBodyParser([&](const QByteArray& reply) {
        parsedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        parsing = true;
        // Started through a queued call, so the timer starts on the main thread that owns it
        // rather than on the parser's thread.
        QMetaObject::invokeMethod(
            &turns, [&] { turns.start(); }, Qt::QueuedConnection);
        const QDeadlineTimer deadline(5000);
        while (turnsWhileParsing < 3 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        parsing = false;
        return JsonValues::parse(reply);
    });
    const Outcome outcome = run(op);
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_FALSE(parsedOnMainThread);
    EXPECT_GE(turnsWhileParsing, 3);
    ASSERT_TRUE(op->parsedBody());
    EXPECT_EQ(op->parsedBody()->toMap().value("items").toList().size(), 20000);
    delete op;
}

// The parser spins until release, so the operation is still parsing when cancel is called. After
// the parse is let go and events settle, neither callback may have run.
TEST_F(HostileRepliesTest, CancellingWhileTheReplyIsParsedReportsNothing) {
    ReplyFault fault;
    fault.body = itemsJson(3);
    fault.contentType = "application/json";
    mainServer->setFault("/quillory/channels.php", fault);
    std::atomic<bool> release{false};
    std::atomic<bool> parsing{false};
    HttpOperation* op = operation("/quillory/channels.php");
    op->setBodyParser([&](const QByteArray& reply) {
        parsing = true;
        const QDeadlineTimer deadline(5000);
        while (!release && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        return JsonValues::parse(reply);
    });
    int calls = 0;
    op->onSuccess = [&](HttpOperation&) { ++calls; };
    op->onFailure = [&](const RequestError&) { ++calls; };
    op->start();
    ASSERT_TRUE(waitFor([&] { return parsing.load(); }));
    EXPECT_FALSE(op->isFinished());
    op->cancel();
    release = true;
    settle();
    EXPECT_EQ(calls, 0);
    delete op;
}

// The reply has 500 items past the limit and a first title 50 times the text limit. The feed keeps
// the first kMaxItemsPerReply items in order, g0 up to the limit minus one, and cuts the title to
// exactly kMaxTextLength.
TEST_F(HostileRepliesTest, AListStoresAtMostItsShareOfItemsAndTexts) {
    const std::string hugeTitle(RSSClient::kMaxTextLength * 50, 'T');
    ReplyFault fault;
    fault.body = itemsJson(int(RSSClient::kMaxItemsPerReply) + 500, hugeTitle);
    fault.contentType = "application/json";
    mainServer->setFault("/quillory/channels.php", fault);
    const std::optional<FeedItem> feed = fetchFeed(lists());
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->items.size(), RSSClient::kMaxItemsPerReply);
    const QVariantMap first = feed->items.first().toMap();
    EXPECT_EQ(first.value("guid").toString(), "g0"); // the first ones are kept
    EXPECT_EQ(first.value("title").toString().size(), RSSClient::kMaxTextLength);
    EXPECT_EQ(feed->items.last().toMap().value("guid").toString(),
              QString("g%1").arg(RSSClient::kMaxItemsPerReply - 1));
}
