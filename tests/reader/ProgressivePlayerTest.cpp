#include "reader/ProgressivePlayer.h"

#include "StreamingFixture.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

// The streaming player against the sample server on 127.0.0.1.
class ProgressivePlayerTest : public StreamingPlayerFixture {
protected:
    // MPEG-2 at 22.05 kHz: 208-byte frames, two to a buffer, so that
    // playback starts after some 6 kB.
    void SetUp() override { StreamingPlayerFixture::SetUp(sharedMp3(4, 64, 22050), "rec"); }

    std::unique_ptr<ProgressivePlayer> makePlayer(const QString& guid = "rec") {
        auto player = std::make_unique<ProgressivePlayer>(*gVars, address, guid);
        player->setCallback(&delegate, [this] { ++completions; });
        return player;
    }
    QString cacheFile(const QString& guid = "rec") const {
        return StreamingPlayerFixture::cacheFile(guid);
    }

    QObject delegate;
    int completions = 0;
};

TEST_F(ProgressivePlayerTest, GoesThroughItsStatesWhilePlayingPausingStarvingAndStopping) {
    // Long enough to be still downloading when the test ends.
    recording = sharedMp3(20, 64, 22050);
    address = serve("rec.mp3", recording);
    server->setFault("/media/rec.mp3", throttled(24000));
    auto player = makePlayer();
    EXPECT_TRUE(player->isIdle());
    player->start();
    EXPECT_EQ(player->state(), ProgressivePlayer::StartingThread);
    ASSERT_TRUE(waitFor([&] { return player->state() == ProgressivePlayer::WaitingForData; }));
    EXPECT_TRUE(player->isWaiting());

    // What arrives is parsed at once, without the clock; fewer than 15
    // buffers start nothing.
    ASSERT_TRUE(waitFor([&] { return player->bufferReadOffset() > 0; }));
    EXPECT_EQ(player->state() == ProgressivePlayer::WaitingForData,
              player->buffersUsed() < ProgressivePlayer::kBuffersToStart);
    EXPECT_EQ(player->packetBufferSize(), 72 * 160000 / 22050 + 1);

    // 15 buffers start the sink, still without the clock: first sound
    // follows the network.
    ASSERT_TRUE(waitFor([&] { return player->state() == ProgressivePlayer::Playing; }));
    EXPECT_GE(player->receivedLength(), 14 * 2 * 208);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(player->isWaiting());

    // Paused: nothing is parsed, bytes keep arriving.
    player->pause();
    EXPECT_EQ(player->state(), ProgressivePlayer::Paused);
    const qint64 offset = player->bufferReadOffset();
    const float position = player->getCurrentTime();
    const qint64 received = player->receivedLength();
    ASSERT_TRUE(waitFor([&] { return player->receivedLength() > received + 2000; }));
    advance(1000);
    EXPECT_EQ(player->bufferReadOffset(), offset);
    EXPECT_FLOAT_EQ(player->getCurrentTime(), position);
    player->start(); // resumes
    EXPECT_EQ(player->state(), ProgressivePlayer::Playing);

    // The clock outruns the network: the queue runs dry and the player buffers.
    ASSERT_TRUE(advanceUntil([&] { return player->state() == ProgressivePlayer::Buffering; }));
    EXPECT_TRUE(player->isWaiting());
    const float starved = player->getCurrentTime();
    EXPECT_GT(starved, 1.0f);
    advance(500);
    EXPECT_FLOAT_EQ(player->getCurrentTime(), starved);

    // More data: 15 buffers again, and it plays on.
    const qint64 before = player->receivedLength();
    ASSERT_TRUE(waitFor([&] { return player->receivedLength() >= before + 9000; }));
    ASSERT_TRUE(advanceUntil([&] { return player->state() == ProgressivePlayer::Playing; }));
    advance(200);
    EXPECT_GT(player->getCurrentTime(), starved);

    player->stop();
    EXPECT_EQ(player->state(), ProgressivePlayer::Stopped);
    EXPECT_FALSE(player->isFeeding());
    QCoreApplication::processEvents();
    EXPECT_TRUE(player->isIdle());
    EXPECT_TRUE(env.alerts().shown.empty());
    EXPECT_EQ(player->errorCode(), ProgressivePlayer::NoError);
}

TEST_F(ProgressivePlayerTest, AWholeRecordingIsCachedOnceAndReportedOnce) {
    server->setFault("/media/rec.mp3", throttled(40000));
    auto player = makePlayer();
    player->start();
    ASSERT_TRUE(waitFor([&] { return completions > 0; }));
    EXPECT_TRUE(player->isCacheWritten());
    QFile file(cacheFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), recording);
    // Everything is fed, then the feed stops.
    ASSERT_TRUE(advanceUntil([&] { return !player->isFeeding(); }));
    EXPECT_EQ(player->bufferReadOffset(), recording.size());
    EXPECT_EQ(player->fileLength(), recording.size());
    QTest::qWait(50);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(env.alerts().shown.empty());
}

TEST_F(ProgressivePlayerTest, ABodyFasterThanTheFirstFeedTickIsStillCachedAndPlayed) {
    auto player = makePlayer();
    player->start();
    ASSERT_TRUE(waitFor([&] { return completions > 0; }));
    EXPECT_GT(player->bufferReadOffset(), 0) << "fed as it arrived; the clock has not moved";
    EXPECT_TRUE(QFileInfo::exists(cacheFile()));
    advance(100);
    EXPECT_EQ(player->fileLength(), recording.size());
    EXPECT_FALSE(player->httpHeaders().isEmpty());
    ASSERT_TRUE(advanceUntil([&] { return player->isPlaying(); }));
    EXPECT_EQ(completions, 1);
}

TEST_F(ProgressivePlayerTest, FailedDownloadsCacheNothingAndAlertOnce) {
    struct Case {
        const char* name;
        ReplyFault fault;
    };
    const Case cases[] = {
        {"short body", fault([](ReplyFault& f) {
             f.truncateAfter = 9000;
             f.throttleBytesPerSecond = 40000;
         })},
        {"error status with a body", fault([](ReplyFault& f) {
             f.status = 500;
             f.body = "<html>Server error</html>";
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.alerts().shown.clear();
        server->setFault("/media/rec.mp3", c.fault);
        auto player = makePlayer();
        player->start();
        ASSERT_TRUE(waitFor([&] { return player->errorCode() != 0; }));
        EXPECT_EQ(player->errorCode(), ProgressivePlayer::NetworkRead);
        advance(500);
        EXPECT_TRUE(player->isIdle()) << "torn down after the failure";
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(QFileInfo::exists(cacheFile()));
        ASSERT_EQ(env.alerts().shown.size(), 1u);
        EXPECT_EQ(env.alerts().last()->title, "Network Error");
        EXPECT_EQ(env.alerts().last()->message, "Unable to read stream from network.");
        EXPECT_EQ(env.alerts().last()->buttonTitles(), QStringList{"OK"});

        // A second failure of the same player shows nothing more.
        player->failWithErrorCode(ProgressivePlayer::ParseFailed);
        EXPECT_EQ(player->errorCode(), ProgressivePlayer::NetworkRead);
        EXPECT_EQ(env.alerts().shown.size(), 1u);
    }
}

// A recording that cannot be written where it downloads names the cause: the
// network is fine.
TEST_F(ProgressivePlayerTest, ALibraryThatCannotBeWrittenSaysSoInPlaceOfANetworkError) {
    // A file where the cache folder should be: nothing can be written into it.
    ASSERT_TRUE(QDir(env.caches()).removeRecursively());
    QFile blocker(env.caches());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto player = makePlayer();
    player->start();
    ASSERT_TRUE(waitFor([&] { return player->errorCode() != 0; }));
    EXPECT_EQ(player->errorCode(), ProgressivePlayer::CacheWrite);
    advance(500);
    EXPECT_TRUE(player->isIdle());
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    EXPECT_EQ(env.alerts().last()->title, "Library Cannot Be Written");
    EXPECT_TRUE(env.alerts().last()->message.contains("the library cannot be written"))
        << env.alerts().last()->message.toStdString();
}

TEST_F(ProgressivePlayerTest, ABodyThatIsNotAudioFailsToParse) {
    server->setFault("/media/rec.mp3", fault([](ReplyFault& f) {
                         f.body = std::string(100000, 'x');
                         f.throttleBytesPerSecond = 400000;
                     }));
    auto player = makePlayer();
    player->start();
    // Parsed as it arrives: the failure need not wait for the whole body.
    ASSERT_TRUE(waitFor([&] { return player->errorCode() != 0; }));
    EXPECT_EQ(player->errorCode(), ProgressivePlayer::ParseFailed);
    EXPECT_EQ(env.alerts().shown.size(), 1u);
    QTest::qWait(50);
    EXPECT_FALSE(QFileInfo::exists(cacheFile()));
    EXPECT_EQ(completions, 0);
}

TEST_F(ProgressivePlayerTest, StopWhileConnectingTearsDownQuietly) {
    // The join is measured against a server delay far longer than a loaded
    // machine takes to end the thread (the server lets it go when it stops).
    constexpr int kServerDelayMs = 60000;
    server->setFault("/media/rec.mp3", fault([](ReplyFault& f) { f.delayMs = kServerDelayMs; }));
    auto player = makePlayer();
    player->start();
    ASSERT_TRUE(waitFor([&] { return player->state() == ProgressivePlayer::WaitingForData; }));
    player->stop();
    EXPECT_EQ(player->state(), ProgressivePlayer::Stopped);
    QCoreApplication::processEvents();
    EXPECT_TRUE(player->isIdle());
    QElapsedTimer clock;
    clock.start();
    player.reset(); // joins the reader's thread
    EXPECT_LT(clock.elapsed(), kServerDelayMs / 3);
    EXPECT_TRUE(env.alerts().shown.empty());
    EXPECT_EQ(completions, 0);
}

TEST_F(ProgressivePlayerTest, ARecordingAboveOneSixtyFourKbitPerSecondPlaysThrough) {
    // 320 kbit/s, all of it downloaded: only the feed could hold it back (2048
    // bytes every 0.1 s would feed half of what it plays).
    recording = sharedMp3(3, 320);
    address = serve("rich.mp3", recording);
    auto player = makePlayer("rich");
    player->start();
    ASSERT_TRUE(waitFor([&] { return completions > 0; }));
    ASSERT_TRUE(advanceUntil([&] { return player->isPlaying(); }));
    for (int i = 0; i < 150 && player->getCurrentTime() < 2.0f; ++i) {
        advance(20);
        ASSERT_NE(player->state(), ProgressivePlayer::Buffering) << player->getCurrentTime();
    }
    EXPECT_GE(player->getCurrentTime(), 2.0f);
}

TEST_F(ProgressivePlayerTest, DurationIsUnknownUntilTheBitRateIs) {
    // Slices of some ten frames: even a loaded machine that parses late has
    // fewer than 51 frames at its first look.
    server->setFault("/media/rec.mp3", throttled(20000));
    auto player = makePlayer();
    player->start();
    // The first bytes to arrive hold fewer than 51 frames.
    ASSERT_TRUE(waitFor([&] { return player->bufferReadOffset() > 0; }));
    EXPECT_EQ(player->getDruation(), 0.0f);
    EXPECT_EQ(player->calculatedBitRate(), 0.0);
    ASSERT_TRUE(waitFor([&] { return player->receivedLength() >= 16000; }));
    advance(800);
    EXPECT_NEAR(player->calculatedBitRate(), 64000, 1000);
    EXPECT_NEAR(player->getDruation(), 4.0, 0.15);
}

TEST_F(ProgressivePlayerTest, DownloadFractionReachesOneOnlyWithTheCacheFileAndFiveSecondsPlayed) {
    recording = sharedMp3(8, 64, 22050);
    address = serve("long.mp3", recording);
    struct Case {
        const char* guid;
        bool cacheable;
    };
    // A guid that could leave the cache folder has no cache file.
    for (const Case c : {Case{"long", true}, Case{"../long", false}}) {
        SCOPED_TRACE(c.guid);
        completions = 0;
        auto player = makePlayer(c.guid);
        EXPECT_EQ(player->getDownloadPrecent(), 0.0f);
        player->start();
        ASSERT_TRUE(waitFor([&] { return player->receivedLength() == recording.size(); }));
        advance(100);
        ASSERT_EQ(player->fileLength(), recording.size());
        // Every byte is here, but less than 5 (duration x position) played.
        EXPECT_LT(player->getDownloadPrecent(), 1.0f);
        EXPECT_FLOAT_EQ(player->getDownloadPrecent(),
                        float(recording.size()) / float(recording.size() + 1));
        ASSERT_TRUE(
            advanceUntil([&] { return player->getDruation() * player->getCurrentTime() >= 5; }));
        QTest::qWait(20);
        // The reader's thread writes the cache file after the last byte has
        // come, and a loaded machine may let it lag behind.
        if (c.cacheable) {
            EXPECT_TRUE(waitFor([&] { return player->isCacheWritten(); }));
            EXPECT_EQ(player->getDownloadPrecent(), 1.0f);
        } else {
            EXPECT_FALSE(player->isCacheWritten());
            EXPECT_LT(player->getDownloadPrecent(), 1.0f);
        }
    }
}

TEST_F(ProgressivePlayerTest, AnAddressThatCannotBeRequestedAlertsWithoutAnErrorCode) {
    address = "ftp://127.0.0.1/rec.mp3";
    auto player = makePlayer();
    player->start();
    ASSERT_TRUE(waitFor([&] { return !env.alerts().shown.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(player->errorCode(), ProgressivePlayer::NoError);
    EXPECT_TRUE(player->isIdle());
    EXPECT_EQ(env.alerts().shown.size(), 1u);
}
