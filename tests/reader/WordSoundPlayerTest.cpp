/*
 * Tests WordSoundPlayer against the test environment's silent audio sink and controllable clock. A
 * generated 0.8-second tone plays to its end and emits finishedPlaying once. A second sound
 * restarts playback from zero, and an unreadable or missing file leaves no engine. Globals start
 * before each test, and advance steps the clock while keeping the output queue fed.
 */
#include "reader/WordSoundPlayer.h"

#include "platform/AudioOutputQueue.h"
#include "reader/AudioFileEngine.h"
#include "support/AudioFiles.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class WordSoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { env.startGlobals(); }

    // Plays on the silent sink until the clock has moved `ms`.
    void advance(WordSoundPlayer& player, qint64 ms) {
        // Time moves in steps of at most 100 ms, so advancing 250 steps 100, 100 and 50.
        for (qint64 left = ms; left > 0; left -= 100) {
            // The player may hold no engine after a failed file, so priming is awaited only when
            // one exists.
            if (player.player()) {
                ASSERT_TRUE(AudioFiles::waitUntilPrimed(*player.player()->outputQueue()));
            }
            env.clock().advance(std::min<qint64>(left, 100));
        }
    }

    TestEnvironment env;
};

TEST_F(WordSoundPlayerTest, AWordSoundPlaysToItsEndThroughTheSilentSink) {
    AudioFiles::Tone tone;
    tone.seconds = 0.8;
    const QString sound = AudioFiles::sharedMp3(tone);
    ASSERT_FALSE(sound.isEmpty());
    WordSoundPlayer player(*env.globals());
    QSignalSpy finished(&player, &WordSoundPlayer::finishedPlaying);
    player.playSound(sound);
    ASSERT_NE(player.player(), nullptr);
    EXPECT_TRUE(player.isPlaying());
    advance(player, 500);
    EXPECT_TRUE(finished.isEmpty());
    // currentTime is in seconds: after 500 ms it must be past 0.3.
    EXPECT_GT(player.player()->currentTime(), 0.3);
    // The total of 1100 ms passes the 0.8-second tone, so the finish signal has fired exactly
    // once.
    advance(player, 600);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(WordSoundPlayerTest, ANewSoundReplacesThePreviousAndABrokenFileLeavesNoPlayer) {
    AudioFiles::Tone tone;
    tone.seconds = 0.8;
    const QString sound = AudioFiles::sharedMp3(tone);
    WordSoundPlayer player(*env.globals());
    player.playSound(sound);
    AudioFileEngine* first = player.player();
    ASSERT_NE(first, nullptr);
    player.playSound(sound);
    EXPECT_TRUE(player.isPlaying());
    // The replacing sound starts again from zero rather than continuing the first.
    EXPECT_DOUBLE_EQ(player.player()->currentTime(), 0.0);

    QFile broken(env.path("broken.mp3"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // 4000 'x' bytes are not valid audio, so loading fails and the engine is dropped.
    broken.write(QByteArray(4000, 'x'));
    broken.close();
    player.playSound(broken.fileName());
    EXPECT_EQ(player.player(), nullptr);
    player.playSound(env.path("missing.mp3"));
    EXPECT_EQ(player.player(), nullptr);
}

} // namespace
