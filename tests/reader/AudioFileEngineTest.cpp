/*
 * Tests AudioFileEngine on a generated three-second MP3 whose silent sink follows a ManualClock,
 * so playback moves only when the test moves the clock. The `advance` helper moves the clock in
 * steps of at most 250 ms and first waits each time until the output queue is primed. The finished
 * handler records the clock time of each end and whether it succeeded. Tests cover pace, end of
 * file and replay, pause and stop, seeking and clamping, files that do not decode, and the end of
 * the decoder thread when an engine goes away.
 */
#include "reader/AudioFileEngine.h"
#include "platform/AudioOutputQueue.h"
#include "platform/ManualClock.h"
#include "platform/SilentAudioSink.h"
#include "support/AudioFiles.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using AudioFiles::Tone;

namespace {

// A three-second tone; duration() reports 3.0 for it.
const Tone kThreeSeconds{3.0, 44100, 1, 64};

class AudioFileEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = AudioFiles::sharedMp3(kThreeSeconds);
        ASSERT_FALSE(path.isEmpty());
        engine = std::make_unique<AudioFileEngine>(path, std::make_unique<SilentAudioSink>(clock));
        ASSERT_TRUE(engine->isOpen()) << engine->errorString().toStdString();
        // Records when each end arrives and whether the engine reports success.
        engine->setFinishedHandler([this](bool ok) {
            finishedAt.push_back(clock.currentMSecsSinceEpoch());
            finishedOk = ok;
        });
    }

    // Advances in steps the output queue can cover, as a device never starved.
    void advance(qint64 ms) {
        // For example, 1000 ms becomes four 250 ms steps and 600 ms becomes 250, 250 and 100.
        for (qint64 left = ms; left > 0; left -= 250) {
            // A failed assertion here leaves only this helper; the test goes on.
            ASSERT_TRUE(AudioFiles::waitUntilPrimed(*engine->outputQueue()));
            clock.advance(std::min<qint64>(left, 250));
        }
    }

    // Starts at 0, so the time of an end equals the milliseconds played since play() at 0.
    ManualClock clock{0};
    QString path;
    std::unique_ptr<AudioFileEngine> engine;
    std::vector<qint64> finishedAt;
    bool finishedOk = false;
};

} // namespace

TEST_F(AudioFileEngineTest, PlaysFromStartToEndAtTheClocksPace) {
    EXPECT_DOUBLE_EQ(engine->duration(), 3.0);
    EXPECT_EQ(engine->currentTime(), 0.0);
    engine->play();
    EXPECT_TRUE(engine->isPlaying());
    std::vector<double> positions;
    for (int i = 0; i < 11; ++i) {
        // Eleven steps reach 2.75 s, one step short of the end.
        advance(250);
        positions.push_back(engine->currentTime());
    }
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(positions[size_t(i)], 0.25 * (i + 1), 1e-9) << "step " << i;
    EXPECT_TRUE(finishedAt.empty());
    // The twelfth step reaches 3.0 s and ends playback.
    advance(250);
    ASSERT_EQ(finishedAt.size(), 1u);
    EXPECT_EQ(finishedAt.front(), 3000) << "the end comes when the last sample is played";
    EXPECT_TRUE(finishedOk);
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_EQ(engine->currentTime(), 0.0) << "back at the start, as a file player is after its end";
    // A further second of clock brings no second end.
    advance(1000);
    EXPECT_EQ(finishedAt.size(), 1u);

    engine->play();
    advance(500);
    EXPECT_NEAR(engine->currentTime(), 0.5, 1e-9) << "plays again from the start";
}

TEST_F(AudioFileEngineTest, PauseHoldsThePosition) {
    engine->play();
    advance(1000);
    engine->pause();
    EXPECT_FALSE(engine->isPlaying());
    // Moved directly, without priming, as a paused engine takes no samples.
    clock.advance(5000);
    EXPECT_NEAR(engine->currentTime(), 1.0, 1e-9);
    engine->play();
    advance(500);
    EXPECT_NEAR(engine->currentTime(), 1.5, 1e-9);
    // Stop keeps the position, like pause: 1.5 s stays 1.5 s.
    engine->stop();
    clock.advance(1000);
    EXPECT_NEAR(engine->currentTime(), 1.5, 1e-9);
}

TEST_F(AudioFileEngineTest, SeeksWhilePlayingAndWhilePaused) {
    engine->play();
    advance(500);
    engine->setCurrentTime(2.0);
    EXPECT_NEAR(engine->currentTime(), 2.0, 1e-9);
    EXPECT_TRUE(engine->isPlaying());
    advance(500);
    EXPECT_NEAR(engine->currentTime(), 2.5, 1e-9);

    engine->pause();
    engine->setCurrentTime(0.75);
    EXPECT_FALSE(engine->isPlaying());
    advance(1000);
    // Paused after the seek, the position stays at 0.75 s.
    EXPECT_NEAR(engine->currentTime(), 0.75, 1e-9);
    engine->play();
    advance(250);
    EXPECT_NEAR(engine->currentTime(), 1.0, 1e-9);

    // Out of range: clamped; past the end finishes at once.
    engine->setCurrentTime(-4);
    EXPECT_EQ(engine->currentTime(), 0.0);
    engine->setCurrentTime(99);
    EXPECT_DOUBLE_EQ(engine->currentTime(), 3.0);
    // The end arrives with the next step, once, as the only entry.
    advance(250);
    EXPECT_EQ(finishedAt.size(), 1u);
}

TEST(AudioFileEngine, AFileThatIsNotARecordingPlaysNothing) {
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.mp3"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not audio at all");
    bad.close();
    ManualClock clock(0);
    // Content that is not audio, and a file that does not exist.
    for (const QString& path : {bad.fileName(), dir.filePath("missing.mp3")}) {
        AudioFileEngine engine(path, std::make_unique<SilentAudioSink>(clock));
        EXPECT_FALSE(engine.isOpen());
        EXPECT_FALSE(engine.errorString().isEmpty());
        // Play and seek do nothing on an engine that did not open.
        engine.play();
        engine.setCurrentTime(1);
        EXPECT_FALSE(engine.isPlaying());
        EXPECT_EQ(engine.duration(), 0.0);
        EXPECT_EQ(engine.currentTime(), 0.0);
    }
}

// The engine's decoding thread ends with it, whether it waits for room in
// the queue or is decoding: no thread is left behind. A joined thread can
// still be listed for a moment (the kernel wakes the joiner before it
// removes the task), so the test follows the threads the engines started
// until they are gone instead of comparing counts at one instant.
TEST(AudioFileEngine, GoesAwayWhileItsDecoderWaitsOrWorks) {
    ManualClock clock(0);
    const QString path = AudioFiles::sharedMp3(kThreeSeconds);
    // Thread ids of this process, from the Linux /proc task list.
    const auto threads = [] {
        const QStringList ids =
            QDir("/proc/self/task").entryList(QDir::NoDotAndDotDot | QDir::Dirs);
        return QSet<QString>(ids.begin(), ids.end());
    };
    {
        // Threads that are started once in the process and then stay appear during warm-up, so
        // they are already in `before`.
        AudioFileEngine warmUp(path, std::make_unique<SilentAudioSink>(clock));
        warmUp.play();
        ASSERT_TRUE(AudioFiles::waitUntilPrimed(*warmUp.outputQueue()));
    }
    const QSet<QString> before = threads();
    QSet<QString> started;
    for (int i = 0; i < 20; ++i) {
        AudioFileEngine engine(path, std::make_unique<SilentAudioSink>(clock));
        engine.play();
        // Odd rounds seek while decoding; even rounds wait until the queue is full and the decoder
        // waits for room.
        if (i % 2)
            engine.setCurrentTime(1.5);
        else
            ASSERT_TRUE(AudioFiles::waitUntilPrimed(*engine.outputQueue()));
        // Threads new in this round only.
        const QSet<QString> own = threads() - before - started;
        EXPECT_FALSE(own.isEmpty()) << "the engine decodes on a thread of its own";
        started += own;
    }
    // Threads started by the engines that still exist.
    const auto left = [&] { return threads() & started; };
    EXPECT_TRUE(QTest::qWaitFor([&] { return left().isEmpty(); }, kPatientWaitMs))
        << left().size() << " of the engines' threads still run";
}
