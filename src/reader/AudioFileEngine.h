#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class AudioDecodeWorker;
class AudioOutputQueue;
class AudioSink;
class Mp3FrameIndex;
struct Platform;

// Plays a recording file (the cached MP3) through a sink: the frame scan at
// opening gives the exact duration, a decoding thread fills the output queue,
// the sink consumes it. Positions come from what the sink has played.
// Lives on the main thread; every call and the finished handler happen there.
class AudioFileEngine : public QObject {
    Q_OBJECT
public:
    AudioFileEngine(const QString& path, std::unique_ptr<AudioSink> sink,
                    QObject* parent = nullptr);
    // Stops the sink and joins the decoding thread.
    ~AudioFileEngine() override;

    // The sink a file plays through: the platform's sound output, or a
    // silent sink on its clock where it has none.
    static std::unique_ptr<AudioSink> platformSink(const Platform& platform);

    // False when the file could not be scanned or decoded; every other call
    // then does nothing and the times read 0.
    bool isOpen() const { return m_worker != nullptr; }
    QString errorString() const { return m_error; }

    void play();
    void pause();
    // Like pause; the position stays where it is.
    void stop();
    bool isPlaying() const { return m_playing; }
    double duration() const;
    double currentTime();
    // Moves to `seconds` (clamped to the recording), playing on if it played.
    void setCurrentTime(double seconds);

    // Called when playback reached the end of the recording (true) or the
    // file stopped being readable (false). The position is then back at 0.
    // The handler may drop this engine with deleteLater() only.
    void setFinishedHandler(std::function<void(bool successfully)> handler) {
        m_finished = std::move(handler);
    }

    // The queue between the decoding thread and the sink.
    AudioOutputQueue* outputQueue() const { return m_queue.get(); }

private:
    void onDrained();
    void moveTo(qint64 sample);

    std::unique_ptr<AudioSink> m_sink;
    std::shared_ptr<const Mp3FrameIndex> m_index;
    std::shared_ptr<AudioOutputQueue> m_queue;
    std::unique_ptr<AudioDecodeWorker> m_worker;
    std::function<void(bool)> m_finished;
    QString m_error;
    bool m_playing = false;
    bool m_sinkStarted = false;
    bool m_readFailed = false;
    double m_baseSeconds = 0;
};
