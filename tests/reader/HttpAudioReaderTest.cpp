/*
 * Tests an HTTP audio reader that downloads a recording on its own thread, reports its progress
 * through handler callbacks, and keeps the body as a cache file only when the download passes a
 * completeness rule. Each test serves a generated MP3 from the fixture's server and may set a
 * reply fault on it, such as throttling, a status, a cut, a redirect, a delay or an endless tail.
 * It then runs a reader and checks the recorded callbacks, the bytes received and whether the
 * cache file exists. Events collects the callbacks, and run() starts a reader and waits for its
 * end. The static completeness rule is also checked directly against a table of status, length and
 * body cases.
 */
#include "reader/HttpAudioReader.h"
#include "reader/Mp3FrameParser.h"

#include "StreamingFixture.h"
#include "support/UntrustedTlsServer.h"

#include <QElapsedTimer>

namespace {

// Records every callback the reader makes, so tests can check how many of each came and in what
// order finish and data arrived.
struct Events {
    int opened = 0;
    int headers = 0;
    std::vector<HttpAudioReader::Failure> failures;
    int finished = 0;
    bool complete = false;
    bool cached = false;
    // Counts the body-arrival callbacks, one for each piece of body the reader hands on.
    int received = 0;
    // Set to the data count at the moment of finish; it stays -1 if finish never comes, so it
    // cannot equal `received` by accident.
    int receivedAtFinish = -1;

    // The lambdas bind by position to the members of HttpAudioReader::Handlers: open, headers,
    // failure, finish(complete, cached), data. They capture `this`, so the Events object must
    // outlive any reader that holds them; the fixture member does.
    HttpAudioReader::Handlers handlers() {
        return {[this] { ++opened; }, [this] { ++headers; },
                [this](HttpAudioReader::Failure f) { failures.push_back(f); },
                [this](bool c, bool k) {
                    ++finished;
                    complete = c;
                    cached = k;
                    receivedAtFinish = received;
                },
                [this] { ++received; }};
    }
    // A run is over on a finish or on any failure, whichever comes first; waits use this to stop.
    bool ended() const { return finished > 0 || !failures.empty(); }
};

} // namespace

class HttpAudioReaderTest : public StreamingFixture {
protected:
    // Each test starts with an empty temporary cache directory and a fresh recording served under
    // the name rec.mp3.
    void SetUp() override {
        StreamingFixture::SetUp();
        ASSERT_TRUE(caches.isValid());
        recording = sharedMp3(2, 64);
        ASSERT_FALSE(recording.isEmpty());
        address = serve("rec.mp3", recording);
    }
    QString cacheFile() const { return caches.filePath("rec.mp3"); }
    // The cache file counts as kept only if it exists under its final name in the cache directory.
    bool cacheExists() const { return QFileInfo::exists(cacheFile()); }

    // Blocks until the reader finishes or fails. It uses EXPECT rather than ASSERT, so on a
    // timeout the reader is still returned and the later checks report what went wrong. The reader
    // is handed back alive so that received() and expectedLength() can be read.
    std::unique_ptr<HttpAudioReader> run(const QString& url) {
        auto reader = std::make_unique<HttpAudioReader>(url, cacheFile(), events.handlers());
        reader->start();
        EXPECT_TRUE(waitFor([&] { return events.ended(); }));
        return reader;
    }

    QTemporaryDir caches;
    QByteArray recording;
    QString address;
    Events events;
};

TEST_F(HttpAudioReaderTest, ThrottledRecordingIsReceivedWholeAndCached) {
    // Some ten slices a tenth of a second apart: a loaded machine that reads
    // late still sees more than one of them arrive.
    server->setFault("/media/rec.mp3", throttled(20000));
    auto reader = run(address);
    EXPECT_EQ(events.opened, 1);
    EXPECT_EQ(events.headers, 1);
    EXPECT_TRUE(events.failures.empty());
    EXPECT_TRUE(events.complete);
    EXPECT_TRUE(events.cached);
    // The owner hears of the body piece by piece as it arrives, all before the end.
    EXPECT_GT(events.received, 1);
    // Equal counts show that no data callback came after finish.
    EXPECT_EQ(events.receivedAtFinish, events.received);
    EXPECT_EQ(reader->expectedLength(), recording.size());
    EXPECT_EQ(reader->received(), recording);
    QFile file(cacheFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), recording);

    const auto request = server->lastRequest("/media/rec.mp3");
    ASSERT_TRUE(request.has_value());
    // An absent header yields an empty string, so a missing header fails the comparison with a
    // readable value instead of dereferencing end().
    const auto header = [&](const char* name) {
        auto it = request->headers.find(name);
        return it == request->headers.end() ? std::string() : it->second;
    };
    EXPECT_EQ(header("User-Agent"), "Mozilla/5.0 Quillory Client");
    EXPECT_EQ(header("Accept"), "audio/*");
    // The reader asks for the whole body and never for a part of it.
    EXPECT_EQ(request->headers.count("Range"), 0u);
}

TEST_F(HttpAudioReaderTest, OnlyAWholeAudioBodyOfA2xxReplyBecomesTheCacheFile) {
    struct Case {
        const char* name;
        ReplyFault fault;
        bool failed;
        bool complete;
    };
    // The `failed` field expects a failure callback, and `complete` expects the finish flag. A
    // body that is not audio still finishes complete, since every announced byte arrived, but the
    // audio check keeps it out of the cache.
    const Case cases[] = {
        {"short body", fault([](ReplyFault& f) { f.truncateAfter = 5000; }), true, false},
        {"error status with a body", fault([](ReplyFault& f) {
             f.status = 503;
             f.body = "Try later.";
         }),
         true, false},
        {"not found", fault([](ReplyFault& f) { f.status = 404; }), true, false},
        {"a body that is not audio", fault([](ReplyFault& f) { f.body = std::string(20000, 'x'); }),
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Events and any earlier cache file are reset so that each case is judged on its own.
        events = {};
        QFile::remove(cacheFile());
        server->setFault("/media/rec.mp3", c.fault);
        auto reader = run(address);
        EXPECT_EQ(!events.failures.empty(), c.failed) << reader->receivedLength();
        EXPECT_EQ(events.complete, c.complete)
            << reader->receivedLength() << " of " << reader->expectedLength();
        EXPECT_FALSE(events.cached);
        EXPECT_FALSE(cacheExists());
        // When the status is 404 or 503, no body bytes are kept at all, not even the error text.
        if (c.fault.status >= 400) {
            EXPECT_EQ(reader->receivedLength(), 0) << "an error page is not audio data";
        }
    }
}

// The cases exercise the static rule without a network: a 2xx status, an announced length equal to
// the body, and a body whose own MP3 header agrees with its length. Trailing tags and junk between
// or inside frames are tolerated. Any cut is refused, even when the server announced the shorter
// length consistently.
TEST_F(HttpAudioReaderTest, CacheRuleWantsA2xxStatusTheAnnouncedLengthAndAudio) {
    const qint64 size = recording.size();
    const QByteArray junky = withJunkBetweenFrames(recording, 3, QByteArray(300, 'j'));
    // Junk that cuts a frame's header short takes that frame with it.
    const QByteArray brokenHeaders = withJunkBetweenFrames(recording, 3, QByteArray(300, 'j'), 2);
    const QByteArray insideFrames = withJunkBetweenFrames(recording, 3, QByteArray(300, 'j'), 100);
    struct Case {
        const char* name;
        int status;
        qint64 expectedLength;
        QByteArray body;
        bool cached;
    };
    const Case cases[] = {
        {"whole recording", 200, size, recording, true},
        {"other 2xx status", 203, size, recording, true},
        {"short body", 200, size, recording.left(size - 1), false},
        {"longer than announced", 200, size - 1, recording, false},
        {"unknown length", 200, -1, recording, false},
        {"no length", 200, 0, QByteArray(), false},
        {"error status", 500, size, recording, false},
        {"redirect status", 302, size, recording, false},
        {"not audio", 200, 20000, QByteArray(20000, 'x'), false},
        {"error page", 200, 30, QByteArray("<html>Not found</html>        "), false},
        // The server announced a shorter length than the recording and sent
        // that much: only the recording's own header tells.
        {"cut consistently", 200, size - 4000, recording.left(size - 4000), false},
        {"with an ID3v1 tag after the audio", 200, size + 128,
         recording + "TAG" + QByteArray(125, ' '), true},
        {"with junk after the audio", 200, size + 128, recording + QByteArray(128, ' '), true},
        {"with junk between frames", 200, junky.size(), junky, true},
        {"with junk between frames, cut", 200, junky.size() - 4000, junky.left(junky.size() - 4000),
         false},
        {"with junk inside frame headers", 200, brokenHeaders.size(), brokenHeaders, true},
        {"with junk inside frames", 200, insideFrames.size(), insideFrames, true},
        {"with junk inside frame headers, cut", 200, brokenHeaders.size() - 4000,
         brokenHeaders.left(brokenHeaders.size() - 4000), false},
    };
    // The case name goes into the message so that a failing row can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(HttpAudioReader::isCompleteRecording(c.status, c.expectedLength, c.body),
                  c.cached)
            << c.name;
}

// A redirect to another path on the same web server is followed, and the target is received and
// cached. A redirect to a file: or ftp: address ends in a Network failure, not an Open failure,
// because the first address was a valid web address.
TEST_F(HttpAudioReaderTest, RedirectsAreFollowedToWebAddressesOnly) {
    server->setFault("/media/moved.mp3",
                     fault([](ReplyFault& f) { f.redirectTo = "/media/rec.mp3"; }));
    auto reader = run(server->baseUrl() + "/media/moved.mp3");
    EXPECT_TRUE(events.failures.empty());
    EXPECT_TRUE(events.complete) << reader->receivedLength() << " " << reader->expectedLength();
    EXPECT_TRUE(events.cached);
    EXPECT_EQ(reader->received(), recording);

    for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/rec.mp3"}) {
        SCOPED_TRACE(target);
        events = {};
        QFile::remove(cacheFile());
        server->setFault("/media/moved.mp3", fault([&](ReplyFault& f) { f.redirectTo = target; }));
        auto refused = run(server->baseUrl() + "/media/moved.mp3");
        ASSERT_EQ(events.failures.size(), 1u);
        EXPECT_EQ(events.failures[0], HttpAudioReader::Failure::Network);
        EXPECT_FALSE(cacheExists());
    }
}

// Addresses that are not web addresses fail with Open before any connection is made, so the open
// callback never fires.
TEST_F(HttpAudioReaderTest, AddressesThatAreNotWebAddressesFailToOpen) {
    for (const char* bad : {"ftp://127.0.0.1/rec.mp3", "file:///tmp/rec.mp3", "not an address"}) {
        SCOPED_TRACE(bad);
        events = {};
        auto reader = run(bad);
        ASSERT_EQ(events.failures.size(), 1u);
        EXPECT_EQ(events.failures[0], HttpAudioReader::Failure::Open);
        EXPECT_EQ(events.opened, 0);
    }
}

// A server with an untrusted certificate makes the run fail as a Network failure before any
// headers arrive. Nothing is cached.
TEST_F(HttpAudioReaderTest, AnUntrustedCertificateFailsAndCachesNothing) {
    UntrustedTlsServer tls;
    ASSERT_TRUE(tls.isListening()) << tls.error().toStdString();
    auto reader = run(tls.address("media/rec.mp3"));
    ASSERT_EQ(events.failures.size(), 1u);
    EXPECT_EQ(events.failures[0], HttpAudioReader::Failure::Network);
    EXPECT_EQ(events.headers, 0);
    EXPECT_FALSE(cacheExists());
    // The connection was made, but the handshake never completed: no request went out.
    EXPECT_EQ(tls.connections, 1);
    EXPECT_EQ(tls.handshakes, 0);
    EXPECT_EQ(tls.requestBytes, 0);
}

// The server holds its reply for a minute. stop() must end the thread within a third of that,
// 20000 ms, without any finish or failure callback.
TEST_F(HttpAudioReaderTest, StopWhileConnectingEndsTheThreadPromptlyAndSilently) {
    // Promptly: well before the server would answer, however loaded the
    // machine (the server lets the delay go when it stops).
    constexpr int kServerDelayMs = 60000;
    server->setFault("/media/rec.mp3", fault([](ReplyFault& f) { f.delayMs = kServerDelayMs; }));
    auto reader = std::make_unique<HttpAudioReader>(address, cacheFile(), events.handlers());
    reader->start();
    ASSERT_TRUE(waitFor([&] { return events.opened == 1; }));
    QElapsedTimer clock;
    clock.start();
    reader->stop();
    EXPECT_TRUE(reader->wait(kServerDelayMs / 3));
    EXPECT_LT(clock.elapsed(), kServerDelayMs / 3);
    EXPECT_FALSE(reader->isRunning());
    // Gives any callback queued by the stopped thread time to be delivered before the check that
    // none came.
    QTest::qWait(50);
    reader.reset();
    EXPECT_FALSE(events.ended());
    EXPECT_FALSE(cacheExists());
}

// Destroying the reader mid-download, once some bytes have arrived, must join its thread. No end
// callback follows, and the partial download is not left as the cache file.
TEST_F(HttpAudioReaderTest, DestroyingARunningReaderJoinsItsThread) {
    server->setFault("/media/rec.mp3", throttled(2000));
    auto reader = std::make_unique<HttpAudioReader>(address, cacheFile(), events.handlers());
    reader->start();
    ASSERT_TRUE(waitFor([&] { return reader->receivedLength() > 0; }));
    reader.reset();
    QTest::qWait(50);
    EXPECT_FALSE(events.ended());
    EXPECT_FALSE(cacheExists());
}

// Checks the test recording itself: the audio offset plus the byte count from its header equal the
// file size. The cache rule's length comparison relies on this.
TEST_F(HttpAudioReaderTest, TheRecordingsOwnHeaderGivesItsLength) {
    // The recordings the tests make carry an Info header whose length the
    // cache rule compares; this is what the rule stands on.
    Mp3FrameParser parser(nullptr, nullptr);
    ASSERT_TRUE(parser.parse(recording));
    parser.finish();
    ASSERT_GT(parser.audioDataByteCount(), 0u);
    EXPECT_EQ(parser.dataOffset() + qint64(parser.audioDataByteCount()), recording.size());
}

// The server announces half the size and sends exactly that much. The reply ends complete, but the
// recording's header claims more, so nothing is cached. received() holds just that half.
TEST_F(HttpAudioReaderTest, AShorterAnnouncedLengthLeavesTheRecordingUncached) {
    server->setFault("/media/rec.mp3",
                     fault([&](ReplyFault& f) { f.announcedLength = recording.size() / 2; }));
    auto reader = run(address);
    EXPECT_TRUE(events.failures.empty());
    EXPECT_TRUE(events.complete); // as far as the reply goes
    EXPECT_FALSE(events.cached);
    EXPECT_FALSE(cacheExists());
    EXPECT_EQ(reader->received(), recording.left(recording.size() / 2));
}

// The maximum is 3 MiB, 3145728 bytes. An endless body with no length streams up to the maximum
// and then fails as TooLarge. An announced 2 GiB body fails before any body is kept, hence a bound
// of 0.
TEST_F(HttpAudioReaderTest, AnEndlessRecordingStopsAtTheMaximumOnDiskNotInMemory) {
    constexpr qint64 kMaximum = 3 * 1024 * 1024;
    struct Case {
        const char* name;
        ReplyFault fault;
        qint64 mostReceived;
    };
    const Case cases[] = {
        {"endless without a length", fault([&](ReplyFault& f) {
             f.body = recording.toStdString();
             f.endlessTail = recording.mid(recording.size() / 2).toStdString();
         }),
         kMaximum},
        {"announced beyond the maximum",
         fault([&](ReplyFault& f) { f.announcedLength = 2L * 1024 * 1024 * 1024; }), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events = {};
        server->setFault("/media/rec.mp3", c.fault);
        auto reader = std::make_unique<HttpAudioReader>(address, cacheFile(), events.handlers());
        reader->setMaximumLength(kMaximum);
        reader->start();
        ASSERT_TRUE(waitFor([&] { return events.ended(); }));
        ASSERT_EQ(events.failures.size(), 1u);
        EXPECT_EQ(events.failures[0], HttpAudioReader::Failure::TooLarge);
        EXPECT_LE(reader->receivedLength(), c.mostReceived);
        // What was received is on disk, readable, and the same bytes.
        if (c.mostReceived > 0) {
            // More than half the maximum arrived, which shows the body really streamed before the
            // limit stopped it.
            EXPECT_GT(reader->receivedLength(), kMaximum / 2);
            // copy() reads back from the partial file, so the first recording-sized bytes must
            // match the served recording.
            EXPECT_EQ(reader->copy(0, recording.size()), recording);
        }
        reader.reset();
        EXPECT_FALSE(cacheExists());
        // Hidden files are listed too. Once the reader is gone, the directory must be completely
        // empty, with no leftover partial file.
        EXPECT_EQ(QDir(caches.path()).entryList(QDir::Files | QDir::Hidden), QStringList())
            << "the partial file goes with the reader";
    }
}
