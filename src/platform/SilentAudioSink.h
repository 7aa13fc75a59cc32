#pragma once

#include "platform/AudioSink.h"

#include <QtGlobal>
#include <memory>

class Clock;
class Timer;

// A sink without a device (CI, a machine without sound): it consumes the
// queue at the real rate on the given clock. Under a ManualClock, advancing
// the clock by a second plays exactly a second of what the queue holds.
// When the queue runs short the clock moves on without it, as a device
// would play silence.
class SilentAudioSink : public AudioSink {
public:
    explicit SilentAudioSink(Clock& clock, AudioFormat format = {});
    ~SilentAudioSink() override;

    AudioFormat format() const override { return m_format; }
    void start(std::shared_ptr<AudioOutputQueue> queue) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    qint64 playedFrames() override;

private:
    void catchUp();
    void tick();
    void restartBaseline();

    Clock& m_clock;
    const AudioFormat m_format;
    std::unique_ptr<Timer> m_timer;
    std::shared_ptr<AudioOutputQueue> m_queue;
    bool m_running = false;
    qint64 m_played = 0;
    // Frames due = m_baseFrames + (now - m_baseMs) * rate / 1000.
    qint64 m_baseMs = 0;
    qint64 m_baseFrames = 0;
};
