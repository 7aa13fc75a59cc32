/*
 * Tests AudioOutputQueue, a bounded queue of PCM buffers tagged with a generation, and
 * SilentAudioSink, which drains such a queue at the pace of a ManualClock. Producers enqueue with
 * the generation they read, and flush starts a new one, so buffers and end marks from older
 * generations are refused. A buffer counts as in use until its last frame is read, and that is
 * when the done handler runs. The sink's played-frame count follows the clock, stops while
 * suspended, and stalls without catching up when the queue runs dry.
 */
#include "platform/AudioOutputQueue.h"
#include "platform/ManualClock.h"
#include "platform/SilentAudioSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Mono at 1000 frames a second: one frame per millisecond keeps the arithmetic plain.
const AudioFormat kFormat{1000, 1};

// Builds a buffer of whole frames. The assertions below show two bytes per frame in this format,
// so frames(100) is 200 bytes.
QByteArray frames(int count, char fill = 1) {
    return QByteArray(count * kFormat.bytesPerFrame(), fill);
}

} // namespace

TEST(AudioOutputQueue, BuffersComeBackInOrderAndFreeWhenReadWhole) {
    // The queue holds two buffers of at most 100 frames each. After the 100-frame and 50-frame
    // enqueues it is full, and a third tryEnqueue is refused without blocking.
    AudioOutputQueue queue(kFormat, 2, 100);
    int done = 0;
    queue.setBufferDoneHandler([&] { ++done; });
    const quint64 gen = queue.generation();
    ASSERT_TRUE(queue.tryEnqueue(frames(100, 'a'), gen));
    ASSERT_TRUE(queue.tryEnqueue(frames(50, 'b'), gen));
    EXPECT_TRUE(queue.isFull());
    EXPECT_FALSE(queue.tryEnqueue(frames(10), gen));

    QByteArray out(300 * kFormat.bytesPerFrame(), 0);
    // Reading 120 frames takes all 100 of the first buffer, which frees it and runs the done
    // handler once, plus 20 of the second. The next 3-byte read yields one 2-byte frame. That
    // leaves 29 of the second buffer's 50 frames for the nullptr read, which discards them.
    EXPECT_EQ(queue.read(out.data(), 120 * kFormat.bytesPerFrame()), 120 * kFormat.bytesPerFrame());
    EXPECT_EQ(out.left(200), QByteArray(200, 'a'));
    EXPECT_EQ(out.mid(200, 40), QByteArray(40, 'b'));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(queue.buffersInUse(), 1);
    EXPECT_EQ(queue.framesRead(), 120);
    // Only whole frames leave the queue.
    EXPECT_EQ(queue.read(out.data(), 3), 2);
    EXPECT_EQ(queue.read(nullptr, 1000), 29 * kFormat.bytesPerFrame());
    EXPECT_EQ(done, 2);
    // Every buffer has been read, yet the queue is not drained until the end is marked for the
    // current generation.
    EXPECT_FALSE(queue.isDrained());
    queue.markEnd(gen);
    EXPECT_TRUE(queue.isDrained());
    EXPECT_FALSE(queue.tryEnqueue(frames(10), gen)) << "nothing follows the end";
}

TEST(AudioOutputQueue, FlushRefusesBuffersDecodedBeforeIt) {
    AudioOutputQueue queue(kFormat, 4, 100);
    const quint64 old = queue.generation();
    ASSERT_TRUE(queue.tryEnqueue(frames(10), old));
    queue.markEnd(old);
    const quint64 fresh = queue.flush();
    EXPECT_NE(fresh, old);
    EXPECT_EQ(queue.bufferedBytes(), 0);
    EXPECT_FALSE(queue.isEndMarked());
    EXPECT_FALSE(queue.enqueue(frames(10), old));
    queue.markEnd(old);
    EXPECT_FALSE(queue.isEndMarked()) << "an old end mark does not end the new generation";
    EXPECT_TRUE(queue.enqueue(frames(10), fresh));
    EXPECT_EQ(queue.buffersInUse(), 1);
}

TEST(AudioOutputQueue, AWaitingProducerWakesOnReadFlushAndAbort) {
    for (const char* wake : {"read", "flush", "abort"}) {
        SCOPED_TRACE(wake);
        AudioOutputQueue queue(kFormat, 1, 10);
        const quint64 gen = queue.generation();
        ASSERT_TRUE(queue.enqueue(frames(10), gen));
        std::atomic<int> result{-1};
        // The single buffer is full, so this enqueue waits. A read frees room and the enqueue
        // succeeds; flush makes the generation stale and abort ends the wait, and both release it
        // with false.
        std::thread producer([&] { result = queue.enqueue(frames(10), gen) ? 1 : 0; });
        if (QByteArray(wake) == "read")
            queue.read(nullptr, 1000);
        else if (QByteArray(wake) == "flush")
            queue.flush();
        else
            queue.abort();
        producer.join();
        EXPECT_EQ(result.load(), QByteArray(wake) == "read" ? 1 : 0);
    }
}

TEST(SilentAudioSink, ConsumesAtTheClockRate) {
    ManualClock clock(0);
    SilentAudioSink sink(clock, kFormat);
    auto queue = std::make_shared<AudioOutputQueue>(kFormat, 8, 100);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(queue->tryEnqueue(frames(100), queue->generation()));
    sink.start(queue);
    EXPECT_EQ(sink.playedFrames(), 0);
    // At 1000 frames a second, 130 ms plays 130 frames and empties the first 100-frame buffer.
    // Time that passes while suspended is not counted.
    clock.advance(130);
    EXPECT_EQ(sink.playedFrames(), 130);
    EXPECT_EQ(queue->buffersInUse(), 4) << "the first buffer is free for the producer";
    sink.suspend();
    clock.advance(1000);
    EXPECT_EQ(sink.playedFrames(), 130);
    sink.resume();
    clock.advance(70);
    EXPECT_EQ(sink.playedFrames(), 200);
}

TEST(SilentAudioSink, AnUnderrunLosesTheTimeAndTheEndIsReportedOnce) {
    ManualClock clock(0);
    SilentAudioSink sink(clock, kFormat);
    int drained = 0;
    sink.setDrainedHandler([&] { ++drained; });
    auto queue = std::make_shared<AudioOutputQueue>(kFormat, 8, 100);
    ASSERT_TRUE(queue->tryEnqueue(frames(100), queue->generation()));
    sink.start(queue);
    clock.advance(300);
    EXPECT_EQ(sink.playedFrames(), 100) << "nothing more to play";
    // Data arriving late plays from now on; the missed time is not made up.
    ASSERT_TRUE(queue->tryEnqueue(frames(100), queue->generation()));
    clock.advance(40);
    EXPECT_EQ(sink.playedFrames(), 140);
    // Once the end is marked, the remaining 60 frames play. The drained handler then runs once and
    // the sink stops.
    queue->markEnd(queue->generation());
    clock.advance(1000);
    EXPECT_EQ(sink.playedFrames(), 200);
    EXPECT_EQ(drained, 1);
    EXPECT_FALSE(sink.isRunning());
}
