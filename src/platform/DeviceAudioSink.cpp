#include "platform/DeviceAudioSink.h"

#include "platform/AudioOutputQueue.h"

#include <QAudioSink>
#include <QIODevice>

namespace {

// Lets QAudioSink pull straight from the output queue.
class QueueReader : public QIODevice {
public:
    explicit QueueReader(std::shared_ptr<AudioOutputQueue> queue) : m_queue(std::move(queue)) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        return m_queue->bufferedBytes() + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override { return m_queue->read(data, maxSize); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::shared_ptr<AudioOutputQueue> m_queue;
};

} // namespace

DeviceAudioSink::DeviceAudioSink(const QAudioDevice& device, QObject* parent)
    : QObject(parent), m_device(device) {
    m_qformat.setSampleFormat(QAudioFormat::Int16);
    m_qformat.setSampleRate(44100);
    m_qformat.setChannelCount(2);
    if (!m_device.isFormatSupported(m_qformat)) {
        const QAudioFormat preferred = m_device.preferredFormat();
        m_qformat.setSampleRate(preferred.sampleRate());
        m_qformat.setChannelCount(preferred.channelCount());
    }
    m_format.sampleRate = m_qformat.sampleRate();
    m_format.channels = m_qformat.channelCount();
}

DeviceAudioSink::~DeviceAudioSink() {
    stop();
}

void DeviceAudioSink::start(std::shared_ptr<AudioOutputQueue> queue) {
    stop();
    m_frozenPlayed = 0;
    m_queue = std::move(queue);
    if (!m_queue)
        return;
    m_reader = std::make_unique<QueueReader>(m_queue);
    m_reader->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(m_device, m_qformat);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this] { onStateChanged(); });
    m_sink->start(m_reader.get());
}

void DeviceAudioSink::suspend() {
    if (m_sink)
        m_sink->suspend();
}

void DeviceAudioSink::resume() {
    if (m_sink)
        m_sink->resume();
}

void DeviceAudioSink::stop() {
    if (!m_sink)
        return;
    m_frozenPlayed = playedFrames();
    m_sink->disconnect(this);
    m_sink->stop();
    m_sink.reset();
    m_reader.reset();
    m_queue.reset();
}

bool DeviceAudioSink::isRunning() const {
    return m_sink &&
           (m_sink->state() == QAudio::ActiveState || m_sink->state() == QAudio::IdleState);
}

qint64 DeviceAudioSink::pendingFrames() const {
    if (!m_sink)
        return 0;
    return std::max<qint64>(0, m_format.framesForBytes(m_sink->bufferSize() - m_sink->bytesFree()));
}

qint64 DeviceAudioSink::playedFrames() {
    if (!m_sink || !m_queue)
        return m_frozenPlayed;
    return std::max<qint64>(0, m_queue->framesRead() - pendingFrames());
}

void DeviceAudioSink::onStateChanged() {
    // The device goes idle when it has played everything it was given. The
    // QAudioSink is not destroyed inside its own signal: that waits a turn.
    if (!m_sink || !m_queue || m_sink->state() != QAudio::IdleState || !m_queue->isDrained())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_sink || !m_queue || m_sink->state() != QAudio::IdleState ||
                !m_queue->isDrained())
                return;
            stop();
            notifyDrained();
        },
        Qt::QueuedConnection);
}
