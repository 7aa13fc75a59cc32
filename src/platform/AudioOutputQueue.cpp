/*
 * Bounded PCM queue behind one mutex. Producers push whole buffers with enqueue, which blocks on
 * m_bufferFreed, or with tryEnqueue; both go through pushLocked, which refuses the buffer after
 * abort, for a stale generation or after the end mark. read takes bytes from the front buffer at
 * m_headOffset and pops each buffer once it is used up. It then wakes waiting producers and calls
 * the buffer-done handler once per freed buffer, outside the lock. flush empties the queue and
 * bumps the generation, so producers still holding the old number are refused.
 */
#include "platform/AudioOutputQueue.h"

#include <cstring>

AudioOutputQueue::AudioOutputQueue(AudioFormat format, int bufferCount, int framesPerBuffer)
    : m_format(format), m_bufferCount(std::max(1, bufferCount)),
      m_framesPerBuffer(std::max(1, framesPerBuffer)) {}

quint64 AudioOutputQueue::generation() const {
    std::lock_guard lock(m_mutex);
    return m_generation;
}

bool AudioOutputQueue::enqueue(QByteArray pcm, quint64 generation) {
    std::unique_lock lock(m_mutex);
    // Besides a free slot, an abort or a flush (new generation) also ends the wait, and pushLocked
    // then returns false.
    m_bufferFreed.wait(lock, [&] {
        return m_aborted || generation != m_generation || int(m_buffers.size()) < m_bufferCount;
    });
    return pushLocked(std::move(pcm), generation);
}

bool AudioOutputQueue::tryEnqueue(QByteArray pcm, quint64 generation) {
    std::lock_guard lock(m_mutex);
    // Fullness is checked first, so a full queue returns false here even for a current generation;
    // the caller cannot tell full from stale by the result.
    if (int(m_buffers.size()) >= m_bufferCount)
        return false;
    return pushLocked(std::move(pcm), generation);
}

bool AudioOutputQueue::pushLocked(QByteArray pcm, quint64 generation) {
    // Once the end is marked, only a flush (which clears the mark) lets buffers in again.
    if (m_aborted || generation != m_generation || m_endMarked)
        return false;
    // An empty buffer is accepted but takes no slot, so it never causes a buffer-done call.
    if (!pcm.isEmpty()) {
        m_bufferedBytes += pcm.size();
        m_buffers.push_back(std::move(pcm));
    }
    return true;
}

void AudioOutputQueue::markEnd(quint64 generation) {
    std::lock_guard lock(m_mutex);
    if (generation == m_generation)
        m_endMarked = true;
}

qint64 AudioOutputQueue::read(char* data, qint64 maxBytes) {
    const int frameBytes = m_format.bytesPerFrame();
    int freed = 0;
    qint64 taken = 0;
    {
        std::lock_guard lock(m_mutex);
        qint64 wanted = std::min(maxBytes, m_bufferedBytes);
        // Only whole frames are taken: with 4-byte frames, maxBytes 10 and 100 buffered, wanted is
        // 8; with 3 buffered it is 0 and read returns 0. Because wanted never exceeds
        // m_bufferedBytes, front() always has data.
        wanted -= wanted % frameBytes;
        while (taken < wanted) {
            const QByteArray& front = m_buffers.front();
            // One read can span several buffers, and a frame may straddle two buffers, since only
            // the total is frame-aligned.
            const qint64 n = std::min(wanted - taken, qint64(front.size()) - m_headOffset);
            if (data)
                std::memcpy(data + taken, front.constData() + m_headOffset, size_t(n));
            taken += n;
            m_headOffset += n;
            if (m_headOffset >= front.size()) {
                m_buffers.pop_front();
                m_headOffset = 0;
                ++freed;
            }
        }
        m_bufferedBytes -= taken;
        m_bytesRead += taken;
    }
    // The handler is copied under the lock and called without it, so it may call back into the
    // queue without deadlocking on the non-recursive mutex.
    if (freed > 0) {
        m_bufferFreed.notify_all();
        std::function<void()> done;
        {
            std::lock_guard lock(m_mutex);
            done = m_bufferDone;
        }
        if (done)
            for (int i = 0; i < freed; ++i)
                done();
    }
    return taken;
}

qint64 AudioOutputQueue::bufferedBytes() const {
    std::lock_guard lock(m_mutex);
    return m_bufferedBytes;
}

qint64 AudioOutputQueue::framesRead() const {
    std::lock_guard lock(m_mutex);
    return m_format.framesForBytes(m_bytesRead);
}

int AudioOutputQueue::buffersInUse() const {
    std::lock_guard lock(m_mutex);
    return int(m_buffers.size());
}

bool AudioOutputQueue::isFull() const {
    std::lock_guard lock(m_mutex);
    return int(m_buffers.size()) >= m_bufferCount;
}

bool AudioOutputQueue::isEndMarked() const {
    std::lock_guard lock(m_mutex);
    return m_endMarked;
}

bool AudioOutputQueue::isDrained() const {
    std::lock_guard lock(m_mutex);
    // An empty queue without the end mark is an underrun, not the end.
    return m_endMarked && m_buffers.empty();
}

quint64 AudioOutputQueue::flush() {
    quint64 generation;
    {
        std::lock_guard lock(m_mutex);
        m_buffers.clear();
        m_headOffset = 0;
        m_bufferedBytes = 0;
        m_bytesRead = 0;
        m_endMarked = false;
        // framesRead restarts at 0, and producers must fetch this new generation before their
        // pushes are accepted.
        generation = ++m_generation;
    }
    m_bufferFreed.notify_all();
    return generation;
}

void AudioOutputQueue::abort() {
    {
        std::lock_guard lock(m_mutex);
        // flush does not clear this flag; an aborted queue refuses pushes for good.
        m_aborted = true;
    }
    m_bufferFreed.notify_all();
}

void AudioOutputQueue::setBufferDoneHandler(std::function<void()> handler) {
    std::lock_guard lock(m_mutex);
    m_bufferDone = std::move(handler);
}
