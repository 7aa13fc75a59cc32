/*
 * Tests the AudioPlayer facade over a recording that is not cached yet. It starts on a
 * ProgressivePlayer stream and, once the download completes, carries on through an
 * AudioPlayerLocal that reads the cache file. Every test builds its player through makePlayer,
 * which records each download fraction and whether the local player was already in place when 1.0
 * arrived. Server faults throttle, cut short or fail the download; waitFor lets the network run in
 * real time, while advance and advanceUntil move the manual clock that drives playback. The checks
 * cover position and play state across the switch, the background task counter, the single alert
 * on a broken stream, and seeks while streaming.
 */
#include "reader/AudioFileEngine.h"
#include "reader/AudioPlayer.h"
#include "reader/AudioPlayerLocal.h"
#include "reader/ProgressivePlayer.h"

#include "StreamingFixture.h"
#include "platform/AudioOutputQueue.h"
#include "platform/Window.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>

// The facade over a recording that is not cached: it streams, then plays on
// from the cache file once the download is complete.
class StreamingSwitchOverTest : public StreamingPlayerFixture {
protected:
    // 32 kbit/s at 22.05 kHz: five frames a buffer, playback starts after
    // some 2 s of sound.
    void SetUp() override { StreamingPlayerFixture::SetUp(sharedMp3(6, 32, 22050), "item-1"); }

    // The callback captures the raw player pointer, because the unique_ptr itself is moved out on
    // return; it reads p->player() at the moment 1.0 arrives, so it sees which player the facade
    // held then.
    std::unique_ptr<AudioPlayer> makePlayer() {
        auto player = std::make_unique<AudioPlayer>(*gVars, address, "item-1");
        player->setUpdateDownloadCallback(&screen, [this, p = player.get()](float f) {
            downloads.push_back(f);
            if (f == 1.0f)
                localPlayerAtOne = qobject_cast<AudioPlayerLocal*>(p->player()) != nullptr;
        });
        return player;
    }
    // Null once the facade holds a local player or has released its player, so the result must be
    // taken before the switch.
    ProgressivePlayer* streaming(AudioPlayer& player) {
        return qobject_cast<ProgressivePlayer*>(player.player());
    }
    QString cacheFile() const { return StreamingPlayerFixture::cacheFile("item-1"); }

    QObject screen;
    std::vector<float> downloads;
    // Starts true, so a test expecting false also fails if 1.0 never arrives.
    bool localPlayerAtOne = true;
};

// No fault is set, so the download finishes almost at once; the background task is already counted
// right after construction, before start.
TEST_F(StreamingSwitchOverTest, AQuickDownloadPlaysOnFromTheCacheFile) {
    auto player = makePlayer();
    ASSERT_NE(streaming(*player), nullptr);
    EXPECT_EQ(gVars->counters().backgroundTaskCounter, 1);
    player->start();
    ASSERT_TRUE(waitFor([&] { return player->isLocalPlayer(); }));
    EXPECT_TRUE(QFileInfo::exists(cacheFile()));
    ASSERT_FALSE(downloads.empty());
    EXPECT_EQ(downloads.back(), 1.0f);
    EXPECT_FALSE(localPlayerAtOne) << "1.0 is sent before the cached file plays";
    EXPECT_TRUE(player->player()->isPlaying()) << "it had barely begun, so it plays";
    EXPECT_EQ(gVars->counters().backgroundTaskCounter, 0);
    // The cached file's decoder fills its queue ahead of the clock.
    auto* local = qobject_cast<AudioPlayerLocal*>(player->player());
    ASSERT_TRUE(local && local->engine());
    // Each quarter second is advanced only after the decoder has primed its queue, so after four
    // steps the position is 1.0 s of clock time and does not lag behind decoding.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(AudioFiles::waitUntilPrimed(*local->engine()->outputQueue()));
        advance(250);
    }
    EXPECT_NEAR(player->getCurrentTime(), 1.0, 0.05);
    EXPECT_NEAR(player->getDruation(), 6.0, 0.1);
}

// 32 kbit/s is 4000 bytes of sound a second, so the 9000 bytes waited for below hold a little over
// 2 s. That lets a pause at 0.5 s or at 2.0 s, or starving into Buffering, happen while the
// throttled download is still running.
TEST_F(StreamingSwitchOverTest, ResumesByThePositionAndTheListenersWish) {
    enum class Then { PauseAt, Starve };
    struct Case {
        const char* name;
        Then then;
        double at;
        bool playsAfter;
    };
    const Case cases[] = {
        {"paused early", Then::PauseAt, 0.5, true},
        {"paused late", Then::PauseAt, 2.0, false},
        {"buffering for a listener", Then::Starve, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the cache file makes each case stream again instead of starting on the local
        // player.
        QFile::remove(cacheFile());
        server->setFault("/media/item-1.mp3", throttled(9000));
        downloads.clear();
        auto player = makePlayer();
        ProgressivePlayer* stream = streaming(*player);
        player->start();
        ASSERT_TRUE(waitFor([&] { return stream->receivedLength() >= 9000; }));
        ASSERT_TRUE(advanceUntil([&] { return stream->isPlaying(); }));
        if (c.then == Then::PauseAt) {
            ASSERT_TRUE(advanceUntil([&] { return stream->getCurrentTime() >= c.at; }));
            player->pause();
        } else {
            ASSERT_TRUE(
                advanceUntil([&] { return stream->state() == ProgressivePlayer::Buffering; }));
        }
        const float position = stream->getCurrentTime();
        // The position taken above is only the streaming one if the switch has not happened yet.
        ASSERT_FALSE(stream->isCacheWritten()) << "the download must still be running";
        ASSERT_TRUE(waitFor([&] { return player->isLocalPlayer(); }, kPatientWaitMs));
        EXPECT_EQ(downloads.back(), 1.0f);
        EXPECT_EQ(player->player()->isPlaying(), c.playsAfter);
        EXPECT_NEAR(player->getCurrentTime(), position, 0.03);
        EXPECT_EQ(gVars->counters().backgroundTaskCounter, 0);
        player->stop();
    }
}

// The window is hidden before the player exists, so the whole download runs with the application
// in the background; the task must outlive the switch by about five seconds of clock time, still
// held at 4900 ms and released by 5100 ms.
TEST_F(StreamingSwitchOverTest, InTheBackgroundTheTaskIsReleasedFiveSecondsLater) {
    Window window;
    window.show();
    env.platform().applicationState->watch(&window);
    window.hide();
    ASSERT_TRUE(env.platform().applicationState->isBackground());

    auto player = makePlayer();
    player->start();
    ASSERT_TRUE(waitFor([&] { return player->isLocalPlayer(); }));
    EXPECT_EQ(gVars->counters().backgroundTaskCounter, 1);
    advance(4900);
    EXPECT_EQ(gVars->counters().backgroundTaskCounter, 1);
    advance(200);
    EXPECT_EQ(gVars->counters().backgroundTaskCounter, 0);
}

// A stream that breaks off is not cached, and the facade stops and says so
// once (after the one alert), so that the screen shows "play" again; it is
// no end of the recording.
TEST_F(StreamingSwitchOverTest, AStreamThatBreaksOffStopsTheFacadeAndSaysSo) {
    struct Case {
        const char* name;
        ReplyFault fault;
    };
    // 12000 bytes is about half of the six-second recording at 4000 bytes a second; the second
    // case answers 500 with an HTML body instead of audio.
    const Case cases[] = {
        {"cut short", fault([](ReplyFault& f) { f.truncateAfter = 12000; })},
        {"server error", fault([](ReplyFault& f) {
             f.status = 500;
             f.body = "<html>Server error</html>";
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.alerts().shown.clear();
        downloads.clear();
        server->setFault("/media/item-1.mp3", c.fault);
        auto player = makePlayer();
        int failed = 0;
        int finished = 0;
        // Counts the download, finish and failure calls separately, so that a stream which breaks
        // off can be told apart from an ending.
        player->setCallbacks(&screen, {[this](float f) { downloads.push_back(f); }, nullptr,
                                       [&] { ++finished; }, nullptr, [&] { ++failed; }});
        QPointer<AudioBase> stream = streaming(*player);
        player->start();
        ASSERT_TRUE(waitFor([&] { return failed > 0; }));
        // A further second of clock time gives a late second failure or a finish the chance to
        // show up before the counts are checked.
        advance(1000);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(finished, 0);
        EXPECT_EQ(player->player(), nullptr);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(player->isLocalPlayer());
        EXPECT_FALSE(QFileInfo::exists(cacheFile()));
        EXPECT_EQ(gVars->counters().backgroundTaskCounter, 0);
        if (!downloads.empty()) {
            EXPECT_LT(downloads.back(), 1.0f);
        }
        EXPECT_EQ(env.alerts().shown.size(), 1u);
        // The stream is deleted later, so deferred deletions must run before the QPointer can turn
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(stream.isNull()) << "the broken stream is released";
    }
}

// A slow download keeps the stream going; a seek to 30 s, past the six-second recording, is
// reported to the time callback as 30 while the stream's own position stays within a millisecond.
TEST_F(StreamingSwitchOverTest, SeekingWhileStreamingReportsTheTimeWithoutMovingPlayback) {
    server->setFault("/media/item-1.mp3", throttled(6000));
    std::vector<float> times;
    auto player = makePlayer();
    player->setUpdateTimeCallback(&screen, [&](float t) { times.push_back(t); });
    player->start();
    ProgressivePlayer* stream = streaming(*player);
    ASSERT_TRUE(waitFor([&] { return stream->receivedLength() >= 9000; }));
    ASSERT_TRUE(advanceUntil([&] { return stream->getCurrentTime() >= 0.3; }));
    const float before = stream->getCurrentTime();
    player->seekToTime(30);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.back(), 30.0f);
    EXPECT_NEAR(stream->getCurrentTime(), before, 0.001);
    player->stop();
}
