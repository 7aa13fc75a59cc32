#pragma once

#include "platform/AudioFormat.h"

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// The output queue between a decoder and a sink: a fixed number of PCM
// buffers. A producer (any thread) enqueues filled buffers; the sink reads
// them in order and each buffer becomes free again once it was read whole.
// Every method is thread-safe.
//
// A flush drops everything queued and starts a new generation: a producer
// that decoded for an older generation has its buffers refused, so nothing
// from before a seek is ever played after it.
class AudioOutputQueue {
public:
    explicit AudioOutputQueue(AudioFormat format, int bufferCount = 16, int framesPerBuffer = 4096);

    const AudioFormat& format() const { return m_format; }
    int bufferCount() const { return m_bufferCount; }
    // The size producers are expected to fill a buffer to; a buffer may be shorter.
    int framesPerBuffer() const { return m_framesPerBuffer; }

    // ---- producer ----
    quint64 generation() const;
    // Waits while every buffer is in use. False, with nothing queued, when
    // `generation` is stale or the queue was aborted.
    bool enqueue(QByteArray pcm, quint64 generation);
    // Never waits: false when every buffer is in use.
    bool tryEnqueue(QByteArray pcm, quint64 generation);
    // No more buffers follow in this generation.
    void markEnd(quint64 generation);

    // ---- consumer (the sink) ----
    // Copies up to `maxBytes` (whole frames) into `data`, or drops them when
    // `data` is null. Returns the bytes taken; 0 when empty.
    qint64 read(char* data, qint64 maxBytes);
    qint64 bufferedBytes() const;
    qint64 framesRead() const; // since the last flush
    int buffersInUse() const;
    bool isFull() const;
    bool isEndMarked() const;
    bool isDrained() const; // end marked and everything read

    // ---- owner ----
    // Drops every buffer, clears the end mark and the read count, wakes a
    // waiting producer. Returns the new generation.
    quint64 flush();
    // Refuses every later enqueue and wakes a waiting producer (shut-down).
    void abort();
    // Called after a buffer was read whole, on the reading thread, without
    // the queue's lock held (the streaming player counts its buffers this way).
    void setBufferDoneHandler(std::function<void()> handler);

private:
    bool pushLocked(QByteArray pcm, quint64 generation);

    const AudioFormat m_format;
    const int m_bufferCount;
    const int m_framesPerBuffer;

    mutable std::mutex m_mutex;
    std::condition_variable m_bufferFreed;
    std::deque<QByteArray> m_buffers;
    qint64 m_headOffset = 0; // bytes of the front buffer already read
    qint64 m_bufferedBytes = 0;
    qint64 m_bytesRead = 0;
    quint64 m_generation = 0;
    bool m_endMarked = false;
    bool m_aborted = false;
    std::function<void()> m_bufferDone;
};
