/*
 * Runs a thread that fills the shared output queue from the decoder and then sleeps once the end
 * is marked. The main thread's seek() flushes the queue and records the new generation and sample
 * under the mutex. The thread picks these up on its next turn and tags every buffer with the
 * generation it read, so buffers from before a seek are refused. The destructor sets quit, wakes
 * the thread and aborts the queue so that a blocked enqueue returns. Only then does it join.
 */
#include "reader/AudioDecodeWorker.h"

#include "platform/AudioOutputQueue.h"
#include "reader/AudioFileDecoder.h"

AudioDecodeWorker::AudioDecodeWorker(std::unique_ptr<AudioFileDecoder> decoder,
                                     std::shared_ptr<AudioOutputQueue> queue,
                                     std::function<void(const QString&)> onFailure)
    : m_decoder(std::move(decoder)), m_queue(std::move(queue)), m_onFailure(std::move(onFailure)) {
    // Starting from the queue's current generation lets the first buffers be accepted without any
    // seek.
    m_seekGeneration = m_queue->generation();
    m_thread = std::thread([this] { run(); });
}

AudioDecodeWorker::~AudioDecodeWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_queue->abort();
    if (m_thread.joinable())
        m_thread.join();
}

void AudioDecodeWorker::seek(qint64 sample) {
    // The flush comes first: a buffer decoded before it carries the old
    // generation and is refused, and a wait for a free buffer ends.
    const quint64 generation = m_queue->flush();
    {
        std::lock_guard lock(m_mutex);
        m_seekPending = true;
        m_seekSample = sample;
        m_seekGeneration = generation;
    }
    m_wake.notify_all();
}

void AudioDecodeWorker::run() {
    quint64 generation = 0;
    bool ended = false;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // The thread sleeps only after an end or a read failure. While decoding goes on, the
            // predicate is already true and it does not wait.
            m_wake.wait(lock, [&] { return m_quit || m_seekPending || !ended; });
            if (m_quit)
                return;
            generation = m_seekGeneration;
            if (m_seekPending) {
                m_seekPending = false;
                m_decoder->seek(m_seekSample);
                ended = false;
            }
        }
        QByteArray pcm;
        if (!m_decoder->decodeChunk(m_queue->framesPerBuffer(), pcm)) {
            m_queue->markEnd(generation);
            ended = true;
            if (m_onFailure)
                m_onFailure(QStringLiteral("the recording could not be read"));
            // After a failure, ended stays set, so the loop waits for a seek or quit instead of
            // retrying the read.
            continue;
        }
        if (!pcm.isEmpty() && !m_queue->enqueue(std::move(pcm), generation))
            continue; // a seek or shut-down came in meanwhile
        if (m_decoder->atEnd()) {
            m_queue->markEnd(generation);
            ended = true;
        }
    }
}
