/*
 * Drains an audio queue at the rate the clock and sample rate allow, without any device. A 20 ms
 * timer calls tick, and playedFrames, suspend and stop also call catchUp. catchUp reads and
 * discards as many frames as the time since a baseline makes due. When the queue is drained while
 * running, the sink stops itself and calls notifyDrained.
 */
#include "platform/SilentAudioSink.h"

#include "platform/AudioOutputQueue.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QObject>

namespace {
// Often enough to free buffers for the decoder well before the queue runs dry.
constexpr qint64 kTickMSecs = 20;
} // namespace

SilentAudioSink::SilentAudioSink(Clock& clock, AudioFormat format)
    : m_clock(clock), m_format(format), m_timer(std::make_unique<Timer>(clock)) {
    m_timer->setInterval(kTickMSecs);
    QObject::connect(m_timer.get(), &Timer::timeout, [this] { tick(); });
}

SilentAudioSink::~SilentAudioSink() = default;

void SilentAudioSink::start(std::shared_ptr<AudioOutputQueue> queue) {
    m_queue = std::move(queue);
    m_played = 0;
    m_running = m_queue != nullptr;
    restartBaseline();
    if (m_running)
        m_timer->start();
    else
        m_timer->stop();
}

void SilentAudioSink::suspend() {
    catchUp();
    m_running = false;
    m_timer->stop();
}

void SilentAudioSink::resume() {
    if (!m_queue || m_running)
        return;
    m_running = true;
    restartBaseline();
    m_timer->start();
}

void SilentAudioSink::stop() {
    catchUp();
    m_running = false;
    m_timer->stop();
    m_queue.reset();
}

qint64 SilentAudioSink::playedFrames() {
    catchUp();
    return m_played;
}

void SilentAudioSink::restartBaseline() {
    m_baseMs = m_clock.currentMSecsSinceEpoch();
    m_baseFrames = m_played;
}

void SilentAudioSink::catchUp() {
    if (!m_running || !m_queue)
        return;
    const qint64 now = m_clock.currentMSecsSinceEpoch();
    // Due frames are the baseline frames plus the elapsed time at the sample rate, minus what was
    // played. For example, at 48000 Hz with a baseline of 1000 ms and 0 frames, at 1250 ms after
    // 9600 played: 0 + 250 * 48000 / 1000 - 9600 = 2400 frames due.
    const qint64 due = m_baseFrames + (now - m_baseMs) * m_format.sampleRate / 1000 - m_played;
    if (due <= 0)
        return;
    const qint64 got =
        m_format.framesForBytes(m_queue->read(nullptr, due * m_format.bytesPerFrame()));
    m_played += got;
    // A short read moves the baseline to now, so frames the queue lacked are not owed later; that
    // time passes as silence.
    if (got < due)
        restartBaseline();
}

void SilentAudioSink::tick() {
    catchUp();
    if (m_running && m_queue && m_queue->isDrained()) {
        m_running = false;
        m_timer->stop();
        notifyDrained();
    }
}
