#pragma once

#include "platform/AudioSink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>
#include <memory>

class QAudioSink;
class QIODevice;

// Plays through the desktop's sound device (QAudioSink in pull mode). It
// asks the device for 44.1 kHz stereo and falls back to the device's own
// rate and channel count, always with 16-bit samples.
class DeviceAudioSink : public QObject, public AudioSink {
    Q_OBJECT
public:
    explicit DeviceAudioSink(const QAudioDevice& device, QObject* parent = nullptr);
    ~DeviceAudioSink() override;

    AudioFormat format() const override { return m_format; }
    void start(std::shared_ptr<AudioOutputQueue> queue) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    bool isRunning() const override;
    qint64 playedFrames() override;

private:
    void onStateChanged();
    qint64 pendingFrames() const;

    QAudioDevice m_device;
    QAudioFormat m_qformat;
    AudioFormat m_format;
    std::shared_ptr<AudioOutputQueue> m_queue;
    std::unique_ptr<QIODevice> m_reader;
    std::unique_ptr<QAudioSink> m_sink;
    qint64 m_frozenPlayed = 0;
};
