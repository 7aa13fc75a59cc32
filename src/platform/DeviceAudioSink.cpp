/*
 * Plays an AudioOutputQueue through a QAudioSink in push mode. start opens the device, and a Timer
 * with a 10 ms interval calls feed, which writes as many whole frames as the device has room for.
 * The played position is the queue's frames read minus what the device still holds; stop freezes
 * that value. When the queue is drained and the device is empty, feed stops the sink and reports
 * drained.
 */
#include "platform/DeviceAudioSink.h"

#include "platform/AudioOutputQueue.h"
#include "platform/SilentAudioSink.h"
#include "platform/Timer.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

namespace {
// Well inside the device's own buffer (a few hundred milliseconds).
constexpr qint64 kFeedMSecs = 10;
} // namespace

DeviceAudioSink::DeviceAudioSink(const QAudioDevice& device, Clock& clock, QObject* parent)
    : QObject(parent), m_device(device), m_timer(std::make_unique<Timer>(clock)) {
    m_qformat.setSampleFormat(QAudioFormat::Int16);
    m_qformat.setSampleRate(44100);
    m_qformat.setChannelCount(2);
    // Only the rate and the channel count come from the preferred format; the samples stay Int16.
    if (!m_device.isFormatSupported(m_qformat)) {
        const QAudioFormat preferred = m_device.preferredFormat();
        m_qformat.setSampleRate(preferred.sampleRate());
        m_qformat.setChannelCount(preferred.channelCount());
    }
    // m_format reflects the final choice, and the queue and the decoder follow it.
    m_format.sampleRate = m_qformat.sampleRate();
    m_format.channels = m_qformat.channelCount();
    m_timer->setInterval(kFeedMSecs);
    connect(m_timer.get(), &Timer::timeout, this, [this] { feed(); });
}

DeviceAudioSink::~DeviceAudioSink() {
    stop();
}

std::unique_ptr<AudioSink> DeviceAudioSink::forDefaultOutput(Clock& clock) {
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull())
        return std::make_unique<SilentAudioSink>(clock);
    return std::make_unique<DeviceAudioSink>(output, clock);
}

void DeviceAudioSink::start(std::shared_ptr<AudioOutputQueue> queue) {
    // stop freezes the old position first; the new run then counts from 0.
    stop();
    m_frozenPlayed = 0;
    m_suspended = false;
    m_queue = std::move(queue);
    if (!m_queue)
        return;
    m_sink = std::make_unique<QAudioSink>(m_device, m_qformat);
    m_output = m_sink->start();
    // When the device fails to open, nothing is kept: isRunning is false and playedFrames is 0.
    if (!m_output) {
        m_sink.reset();
        m_queue.reset();
        return;
    }
    m_timer->start();
    // The first feed runs at once, so the device gets data before the first tick.
    feed();
}

void DeviceAudioSink::suspend() {
    if (!m_sink || m_suspended)
        return;
    m_suspended = true;
    m_timer->stop();
    m_sink->suspend();
}

void DeviceAudioSink::resume() {
    if (!m_sink || !m_suspended)
        return;
    m_suspended = false;
    m_sink->resume();
    m_timer->start();
}

void DeviceAudioSink::stop() {
    m_timer->stop();
    if (!m_sink)
        return;
    // The position is taken before the sink and the queue are released, because playedFrames needs
    // both.
    m_frozenPlayed = playedFrames();
    m_sink->stop();
    m_output = nullptr;
    m_sink.reset();
    m_queue.reset();
}

bool DeviceAudioSink::isRunning() const {
    return m_sink && !m_suspended;
}

qint64 DeviceAudioSink::pendingFrames() const {
    if (!m_sink)
        return 0;
    // bufferSize minus bytesFree is what the device still holds, clamped to 0.
    return std::max<qint64>(0, m_format.framesForBytes(m_sink->bufferSize() - m_sink->bytesFree()));
}

qint64 DeviceAudioSink::playedFrames() {
    if (!m_sink || !m_queue)
        return m_frozenPlayed;
    // Example: 44100 frames read from the queue and 8820 still in the device give 35280 played
    // frames.
    return std::max<qint64>(0, m_queue->framesRead() - pendingFrames());
}

void DeviceAudioSink::feed() {
    if (!m_sink || !m_output || m_suspended)
        return;
    const qint64 room = m_sink->bytesFree();
    if (room > 0) {
        m_chunk.resize(room);
        // read returns only whole frames, so got may be less than room.
        const qint64 got = m_queue->read(m_chunk.data(), room);
        if (got > 0)
            m_output->write(m_chunk.constData(), got);
    }
    // The end: the queue is used up and the device has played what it held.
    if (m_queue->isDrained() && pendingFrames() == 0) {
        stop();
        // The sink is stopped before the handler runs, so the handler sees it stopped with its
        // position frozen.
        notifyDrained();
    }
}
