/*
 * Joins a sink, a frame index, a decoder, an output queue and a decoding worker into one
 * main-thread player. The constructor stops at the first failure with the error set and m_worker
 * null, so isOpen() is false. The position is m_baseSeconds, set by each move, plus what the sink
 * has played since its last start. Reaching the drained end rewinds to 0 before the finished
 * handler runs.
 */
#include "reader/AudioFileEngine.h"

#include "platform/AudioOutputQueue.h"
#include "platform/AudioSink.h"
#include "platform/Platform.h"
#include "platform/SilentAudioSink.h"
#include "reader/AudioDecodeWorker.h"
#include "reader/AudioFileDecoder.h"
#include "reader/Mp3FrameIndex.h"

#include <QPointer>
#include <cmath>

namespace {
// About three seconds of look-ahead at 44.1 kHz.
constexpr int kQueueBuffers = 16;
constexpr int kFramesPerBuffer = 8192;
} // namespace

std::unique_ptr<AudioSink> AudioFileEngine::platformSink(const Platform& platform) {
    if (platform.makeAudioSink)
        return platform.makeAudioSink();
    return std::make_unique<SilentAudioSink>(*platform.clock);
}

AudioFileEngine::AudioFileEngine(const QString& path, std::unique_ptr<AudioSink> sink,
                                 QObject* parent)
    : QObject(parent), m_sink(std::move(sink)) {
    if (!m_sink) {
        m_error = QStringLiteral("no sound output");
        return;
    }
    m_index = Mp3FrameIndex::scan(path, &m_error);
    if (!m_index->isValid())
        return;
    auto decoder = std::make_unique<AudioFileDecoder>(m_index, m_sink->format());
    if (!decoder->open(&m_error))
        return;
    m_queue = std::make_shared<AudioOutputQueue>(m_sink->format(), kQueueBuffers, kFramesPerBuffer);
    // The failure callback runs on the decoding thread, so it only queues a call to the main
    // thread. The guard makes that call do nothing once the engine is gone.
    QPointer<AudioFileEngine> guard(this);
    m_worker = std::make_unique<AudioDecodeWorker>(std::move(decoder), m_queue,
                                                   [guard](const QString& why) {
                                                       // On the decoding thread: only the queued
                                                       // call touches the engine.
                                                       QMetaObject::invokeMethod(
                                                           guard.data(),
                                                           [guard, why] {
                                                               if (guard) {
                                                                   guard->m_readFailed = true;
                                                                   guard->m_error = why;
                                                               }
                                                           },
                                                           Qt::QueuedConnection);
                                                   });
    m_sink->setDrainedHandler([this] { onDrained(); });
}

AudioFileEngine::~AudioFileEngine() {
    if (m_sink)
        m_sink->stop();
    // The decoding thread is joined explicitly, after the sink has stopped.
    m_worker.reset();
}

void AudioFileEngine::play() {
    if (!isOpen() || m_playing)
        return;
    m_playing = true;
    if (m_sinkStarted) {
        m_sink->resume();
    } else {
        m_sink->start(m_queue);
        m_sinkStarted = true;
    }
}

void AudioFileEngine::pause() {
    if (!isOpen() || !m_playing)
        return;
    m_playing = false;
    m_sink->suspend();
}

void AudioFileEngine::stop() {
    pause();
}

double AudioFileEngine::duration() const {
    return m_index && isOpen() ? m_index->duration() : 0.0;
}

double AudioFileEngine::currentTime() {
    if (!isOpen())
        return 0.0;
    const double played =
        m_sinkStarted ? m_sink->format().secondsForFrames(m_sink->playedFrames()) : 0.0;
    // For example, after a move to 10 s with 2 s played since, this gives 12 s, capped at the
    // duration.
    return std::min(m_baseSeconds + played, duration());
}

void AudioFileEngine::setCurrentTime(double seconds) {
    if (!isOpen() || !std::isfinite(seconds))
        return;
    const qint64 last = m_index->playableSamples();
    // For example, 1.5 s at 44100 Hz gives sample 66150, clamped to 0..playableSamples.
    moveTo(std::clamp<qint64>(qint64(std::llround(seconds * m_index->sampleRate())), 0, last));
    // A paused engine stays stopped. The move cleared m_sinkStarted, so play() will start the sink
    // afresh.
    if (m_playing) {
        m_sink->start(m_queue);
        m_sinkStarted = true;
    }
}

void AudioFileEngine::moveTo(qint64 sample) {
    m_sink->stop();
    m_sinkStarted = false;
    m_baseSeconds = double(sample) / m_index->sampleRate();
    m_worker->seek(sample);
}

void AudioFileEngine::onDrained() {
    // The read-failure flag is taken and cleared before rewinding, so the next playback starts
    // unflagged.
    const bool successfully = !m_readFailed;
    m_playing = false;
    m_readFailed = false;
    moveTo(0);
    // The handler runs last, with the engine rewound and idle, since it may schedule the engine's
    // deletion.
    if (m_finished)
        m_finished(successfully);
}
