/*
 * Runs the player bar controller against the real AudioPlayer, using a short MP3 copied into the
 * cache folder under the article's guid, so playback goes through the real engine and output
 * queue. The fixture's play() advances the manual clock in steps of at most 250 ms. Before each
 * step it waits until the decoder has primed the output queue, so the step has audio to consume.
 * Tests count the players made through the createPlayer hook to see when a repeat builds a new
 * player.
 */
#include "core/GlobalVariables.h"
#include "platform/AudioOutputQueue.h"
#include "reader/AudioFileEngine.h"
#include "reader/AudioPlayer.h"
#include "reader/AudioPlayerLocal.h"
#include "reader/PlayerBarController.h"
#include "support/AudioFiles.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

// The player bar over the real article player and a recording in the cache
// folder, played through the silent sink on the manual clock.
class PlayerBarAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = &env.startGlobals();
        const QString source = AudioFiles::sharedMp3({2.0, 22050, 1, 32});
        // An empty path means the recording could not be made, and the test stops here.
        ASSERT_FALSE(source.isEmpty());
        // The copy is named after the guid and the last part of the URL given to AudioPlayer, so
        // the cached file is the one that plays.
        ASSERT_TRUE(QFile::copy(source, env.caches() + "/item-7.mp3"));
        controller = std::make_unique<PlayerBarController>(*g);
        controller->hooks.createPlayer = [this]() -> std::unique_ptr<ArticlePlayer> {
            ++created;
            return std::make_unique<AudioPlayer>(*g, "http://127.0.0.1:1/item-7.mp3", "item-7");
        };
        // Answering false means that reaching the end never moves on to another article.
        controller->hooks.playNextArticle = [] { return false; };
        controller->setGuid("item-7");
        controller->viewWillAppear();
        controller->resetForNewArticle(true);
    }
    // The controller goes first, and then posted events are sent, so players deleted later are
    // destroyed while the environment still exists.
    void TearDown() override {
        controller.reset();
        QCoreApplication::sendPostedEvents();
    }

    // Quarter seconds of playing, each covered by what the decoder queued.
    void play(qint64 ms) {
        // For 1250 ms the loop makes five 250 ms steps. For a length such as 1100 ms, std::min
        // makes the last step 100 ms.
        for (qint64 left = ms; left > 0; left -= 250) {
            // After playback stops the player can be null or of another type, and then no waiting
            // is done.
            auto* facade = dynamic_cast<AudioPlayer*>(controller->player());
            auto* local = facade ? qobject_cast<AudioPlayerLocal*>(facade->player()) : nullptr;
            if (local && local->engine() && local->engine()->outputQueue()) {
                ASSERT_TRUE(AudioFiles::waitUntilPrimed(*local->engine()->outputQueue()));
            }
            env.clock().advance(std::min<qint64>(left, 250));
        }
    }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    std::unique_ptr<PlayerBarController> controller;
    int created = 0;
};

TEST_F(PlayerBarAudioTest, CachedRecordingPlaysFromAppearanceToItsEndAndRepeats) {
    // One press sets the count to 1, so the recording plays once more after its first end.
    controller->replayButtonPressed(); // once more
    controller->viewDidAppear();
    ASSERT_NE(controller->player(), nullptr);
    EXPECT_EQ(controller->image("play"), "pause");
    EXPECT_TRUE(controller->player()->isPlaying());

    play(1000);
    EXPECT_NEAR(controller->currentTime(), 1.0f, 1e-3);
    EXPECT_EQ(controller->state().currentPlayTime, "00:01");
    EXPECT_EQ(controller->state().totalPlayTime, "00:02");
    // One second into a two-second recording puts the slider at half, as the total label "00:02"
    // shows.
    EXPECT_NEAR(controller->state().sliderValue, 0.5, 1e-3);

    // 2.25 s in total passes the end at 2 s. The repeat uses the single count, so a second player
    // is made and the replay image returns to "replay".
    play(1250); // past the end: the repeat starts a new player
    EXPECT_EQ(created, 2);
    EXPECT_EQ(controller->image("play"), "pause");
    EXPECT_EQ(controller->image("replay"), "replay");
    // With no count left, the second end stops playback, drops the player, and leaves the idle
    // timer enabled.
    play(2250); // the second end stops
    EXPECT_EQ(controller->image("play"), "play");
    EXPECT_EQ(controller->player(), nullptr);
    EXPECT_EQ(created, 2);
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());
}

TEST_F(PlayerBarAudioTest, RewindAndPauseReachThePlayer) {
    controller->viewDidAppear();
    play(1500);
    // A 5-second rewind from 1.5 s stops at 0 rather than going negative.
    controller->rewindButtonPressed(5);
    EXPECT_NEAR(controller->player()->getCurrentTime(), 0.0f, 1e-3);
    controller->playButtonPressed();
    EXPECT_EQ(controller->image("play"), "play");
    EXPECT_FALSE(controller->player()->isPlaying());
    // While paused, moving the clock does not move the position.
    play(500);
    EXPECT_NEAR(controller->player()->getCurrentTime(), 0.0f, 1e-3);

    // Leaving and coming back shows the player's own state.
    controller->viewWillDisappear();
    controller->viewDidDisappear();
    controller->viewWillAppear();
    controller->viewDidAppear();
    EXPECT_EQ(controller->image("play"), "play");
    controller->playButtonPressed();
    controller->viewWillDisappear();
    controller->viewDidDisappear();
    controller->viewWillAppear();
    controller->viewDidAppear();
    EXPECT_EQ(controller->image("play"), "pause");
    EXPECT_EQ(created, 1);
}
