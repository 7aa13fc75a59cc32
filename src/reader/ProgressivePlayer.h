#pragma once

#include "reader/AudioBase.h"
#include "reader/AudioFrameDecoder.h"
#include "reader/HttpAudioReader.h"
#include "reader/Mp3FrameParser.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class AudioOutputQueue;
class AudioSink;
class Timer;

// Plays an article recording that is not cached yet while it downloads, and
// writes the cache file once the download is complete.
//
// The reader (HttpAudioReader, on its own thread) writes every byte to a
// file as it arrives, never keeping the recording in memory. What has arrived goes to the MP3 frame
// parser as soon as the reader reports it (and every 0.1 s on the clock), at most 64 KiB at a time,
// so that first sound follows the network and no bit rate outruns the feed; its frames fill 16
// buffers of the parser's largest frame size (at most 512 frames each); a filled buffer is decoded
// into the output queue, and the sink starts once 15 buffers are queued. Frames waiting for a free
// buffer hold the bytes back, so memory holds at most one feed of the recording. A queue that runs
// dry pauses the sink (buffering) until 15 buffers are queued again. The player cannot seek: it
// always reads the recording from its first byte.
//
// When the reader wrote the cache file, the completion callback is raised and
// the owner (the facade) switches to the cached file. Every failure shows one
// alert, "Network Error" / "Unable to read stream from network.", once per
// player (one naming the library when the download cannot be written), and
// then raises the error callback (from the event loop), so that the owner can
// show that playback stopped.
//
// Lives on the main thread: the public calls, the feed, the parser, buffer
// filling and every callback. The main thread never waits for a buffer: while
// every buffer is in use, parsing holds off until the sink frees one.
class ProgressivePlayer : public AudioBase {
    Q_OBJECT
public:
    enum State {
        Initialized = 0,
        StartingThread = 1,
        WaitingForData = 2,
        FlushingEof = 3, // never entered
        WaitingForQueueToStart = 4,
        Playing = 5,
        Buffering = 6,
        Stopping = 7,
        Stopped = 8,
        Paused = 9,
    };
    enum ErrorCode {
        NoError = 0,
        ParserPropertyRead = 2,
        ParseFailed = 4,
        ParserOpen = 5,
        ParserClose = 6,
        NetworkRead = 7,
        QueueCreation = 8,
        BufferAllocation = 9,
        Enqueue = 10,
        ListenerRegistration = 11,
        QueueStart = 13,
        QueuePause = 14,
        UnknownBuffer = 15,
        QueueDispose = 16,
        QueueStop = 17,
        QueueTime = 20,
        PacketTooLarge = 21,
        CacheWrite = 22, // the download cannot be written into the library's cache folder
    };

    static constexpr int kBufferCount = 16;
    static constexpr int kBuffersToStart = kBufferCount - 1;
    static constexpr int kMaxPacketDescriptions = 512;
    static constexpr int kDefaultBufferSize = 2048;
    // A bound on memory, not a rate: 64 KiB per 0.1 s is 5 Mbit/s.
    static constexpr qint64 kFeedBytes = 64 * 1024;
    static constexpr qint64 kFeedIntervalMs = 100;
    static constexpr quint64 kBitRateSamplePackets = 5000;
    static constexpr quint64 kBitRateMinPackets = 50;

    ProgressivePlayer(GlobalVariables& gVars, const QString& url, const QString& guid,
                      QObject* parent = nullptr);
    // Stops, then joins the reader's thread.
    ~ProgressivePlayer() override;

    void start() override;
    void stop() override;
    // Toggles between paused and playing.
    void pause() override;
    bool isPlaying() const override { return m_state == Playing; }
    bool isPaused() const override { return m_state == Paused; }
    bool isIdle() const override { return m_state == Initialized; }
    bool isWaiting() const override;
    float getCurrentTime() override { return float(progress()); }
    float getDruation() override { return float(duration()); }
    // Received bytes over the expected length; it reaches 1.0 only once the
    // cache file is written.
    float getDownloadPrecent() override;
    void seekToTime(double) override {}
    void setCallback(QObject* object, std::function<void()> callback) override;
    void setDownloadErrorCallback(QObject* object, std::function<void()> callback) override;
    void cleanup() override;

    // The one failure path: only the first failure counts and shows the alert.
    void failWithErrorCode(int code);

    // Seconds heard, and the length estimated from the bit rate (0 while it is
    // not known: fewer than 51 frames parsed).
    double progress();
    double duration() const;
    double calculatedBitRate() const;

    State state() const { return m_state; }
    int errorCode() const { return m_errorCode; }
    // Expected size: the "Content-Length", replaced by the data offset plus the
    // audio byte count when the recording's header frame gives them; 0 until known.
    qint64 fileLength() const { return m_fileLength; }
    qint64 dataOffset() const { return m_dataOffset; }
    QList<QPair<QByteArray, QByteArray>> httpHeaders() const { return m_httpHeaders; }
    qint64 receivedLength() const;
    qint64 bufferReadOffset() const { return m_bufferReadOffset; }
    int packetBufferSize() const { return int(m_packetBufferSize); }
    int buffersUsed() const;
    bool isCacheWritten() const { return m_cacheWritten; }
    bool isFeeding() const;
    // An error code is set (and the player not torn down), or it stops.
    bool isFinishing() const;

private:
    // The in-use flags of the 16 buffers, shared with the thread that reads
    // the output queue (it frees buffers).
    struct BufferRing {
        std::mutex mutex;
        std::array<bool, kBufferCount> inuse{};
        std::deque<int> queued; // in the order they were enqueued
        int buffersUsed = 0;
        ProgressivePlayer* owner = nullptr; // null once the player goes
    };
    struct PacketDescription {
        qint64 startOffset = 0;
        int dataByteSize = 0;
    };

    void receiveDataTimer();
    void feedSlice();
    void handlePropertyChange(Mp3FrameParser::Property property);
    void handleAudioPackets(const QByteArray& bytes,
                            const std::vector<Mp3FrameParser::PacketDescription>& descriptions);
    bool createQueue();
    void fillBuffers();
    void enqueueBuffer();
    void handleBufferComplete();
    void checkStarvation();
    void onReaderOpened();
    void onReaderFailed(HttpAudioReader::Failure failure);
    void onReaderFinished(bool complete, bool cached);
    void onDownloadCompleted();
    // The failure's alert: the library's when `code` is CacheWrite.
    void showNetworkAlert(int code = NetworkRead);
    void reportFailure();
    void scheduleTearDown();
    void tearDown();
    void stopSink();
    bool currentBufferInUse() const;

    std::unique_ptr<Timer> m_receiveDataTimer;
    std::unique_ptr<HttpAudioReader> m_reader;
    QList<QPair<QByteArray, QByteArray>> m_httpHeaders;
    bool m_headersHeld = false;
    bool m_streamOpen = false; // from start() until the tear-down
    qint64 m_bufferReadOffset = 0;
    qint64 m_fileLength = 0;
    bool m_cacheWritten = false;

    std::unique_ptr<Mp3FrameParser> m_parser;
    std::optional<Mp3FrameHeader> m_format;
    double m_sampleRate = 0;
    double m_packetDuration = 0;
    qint64 m_dataOffset = 0;
    quint64 m_audioDataByteCount = 0;
    quint64 m_processedPacketsCount = 0;
    quint64 m_processedPacketsSizeTotal = 0;
    quint64 m_sampledStreamBytes = 0; // stream bytes from the first to the last sampled frame
    double m_lastProgress = 0;
    std::deque<QByteArray> m_pendingPackets; // parsed, waiting for a free buffer

    std::unique_ptr<AudioSink> m_sink;
    std::shared_ptr<AudioOutputQueue> m_outputQueue;
    AudioFrameDecoder m_decoder;
    qint64 m_nextSample = 0;
    std::shared_ptr<BufferRing> m_ring;
    unsigned m_fillBufferIndex = 0;
    unsigned m_packetBufferSize = 0;
    QByteArray m_fillBuffer;
    std::vector<PacketDescription> m_packetDescs;

    State m_state = Initialized;
    int m_errorCode = NoError;
    bool m_started = false;
    bool m_tearDownScheduled = false;

    QPointer<QObject> m_parentDelegate;
    std::function<void()> m_onDownloadCompletedCallback;
    std::function<void()> m_onErrorCallback;
};
