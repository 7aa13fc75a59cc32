#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class AudioFileDecoder;
class AudioOutputQueue;

// The decoding thread of the file player: keeps the output queue full from
// the decoder, waiting while every buffer is in use, and marks the queue's
// end after the last sample. seek() restarts it elsewhere. The destructor
// stops and joins the thread, so nothing of it outlives its owner.
class AudioDecodeWorker {
public:
    // `onFailure` runs on the decoding thread when the file cannot be read
    // any more; the queue is then marked ended, so playback finishes with what
    // was decoded. The owner hands it to the main thread itself.
    AudioDecodeWorker(std::unique_ptr<AudioFileDecoder> decoder,
                      std::shared_ptr<AudioOutputQueue> queue,
                      std::function<void(const QString&)> onFailure);
    ~AudioDecodeWorker();

    // Main thread: flushes the queue and decodes again from playable sample `sample`.
    void seek(qint64 sample);

private:
    void run();

    std::unique_ptr<AudioFileDecoder> m_decoder;
    std::shared_ptr<AudioOutputQueue> m_queue;
    std::function<void(const QString&)> m_onFailure;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_seekPending = false;
    qint64 m_seekSample = 0;
    quint64 m_seekGeneration = 0;
    std::thread m_thread;
};
