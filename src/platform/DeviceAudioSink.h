#pragma once

#include "platform/AudioSink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <memory>

class Clock;
class QAudioSink;
class QIODevice;
class Timer;

// Plays through the desktop's sound device (QAudioSink). It asks the device
// for 44.1 kHz stereo and falls back to the device's own rate and channel
// count, always with 16-bit samples. The queue is pushed to the device on a
// short timer, so a queue that runs dry (decoder starting, seeking) only
// pauses the sound until data comes.
class DeviceAudioSink : public QObject, public AudioSink {
    Q_OBJECT
public:
    DeviceAudioSink(const QAudioDevice& device, Clock& clock, QObject* parent = nullptr);
    ~DeviceAudioSink() override;

    // A sink on the desktop's default output, or a silent one on `clock`
    // where there is none.
    static std::unique_ptr<AudioSink> forDefaultOutput(Clock& clock);

    AudioFormat format() const override { return m_format; }
    void start(std::shared_ptr<AudioOutputQueue> queue) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    bool isRunning() const override;
    qint64 playedFrames() override;

private:
    void feed();
    qint64 pendingFrames() const;

    QAudioDevice m_device;
    QAudioFormat m_qformat;
    AudioFormat m_format;
    std::unique_ptr<Timer> m_timer;
    std::shared_ptr<AudioOutputQueue> m_queue;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_output = nullptr; // owned by m_sink
    QByteArray m_chunk;
    bool m_suspended = false;
    qint64 m_frozenPlayed = 0;
};
