#pragma once

#include "platform/AudioFormat.h"
#include "radio/RadioPlayer.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class AudioOutputQueue;

// The network side of one radio connection, on a thread of its own: opens
// the stream with FFmpeg (resolving playlists on the way), demuxes and
// decodes it into the output queue, and reads its ICY metadata. It reports
// through `report`, called on the worker thread; the player hands each event
// to the main thread. abort() only raises a flag and releases the queue, so
// it never waits for the network: FFmpeg's interrupt callback ends any
// blocking read or connect at its next poll. The destructor aborts and joins.
class RadioStreamWorker {
public:
    enum class Mode { Http, Mms };

    struct Event {
        enum Kind { Opened, Metadata, Title, Buffered, Underrun, Failed, Finished };
        Kind kind;
        RadioPlayer::ErrorCode error = RadioPlayer::NoError;
        QString text = {}; // Title: the title; Failed with IsMmsStream: the address
        QString name = {}, genre = {}, url = {}; // Metadata
    };

    // Only network protocols; never files, pipes or concatenation.
    static constexpr const char* kProtocols = "http,https,tcp,tls,mmsh,mmst";
    static constexpr const char* kFormats = "mp3,aac,ogg,asf,wav,flac,mov";
    static constexpr int kMaxPlaylistHops = 3;
    static constexpr int kMaxTitleLength = 512;
    // Queued buffers before playback starts (and after it ran dry).
    static constexpr int kStartBuffers = 8;

    RadioStreamWorker(Mode mode, QString url, std::shared_ptr<AudioOutputQueue> queue,
                      std::function<void(const Event&)> report);
    ~RadioStreamWorker();

    void abort();
    // Levels of the latest decoded audio, one per channel.
    QVector<RadioPlayer::Level> levels() const;

    // The addresses the MMS player tries, in order.
    static QStringList mmsCandidates(const QString& url);
    // The title in an ICY metadata block ("StreamTitle='...';"), or nothing.
    static std::optional<QString> streamTitle(const QByteArray& metadata);
    // "icy-name", "icy-genre" and "icy-url" from the reply's ICY headers.
    static void parseIcyHeaders(const QByteArray& headers, QString* name, QString* genre,
                                QString* url);

private:
    void run();
    bool play(const QString& url);
    void updateLevels(const int16_t* samples, int frames, int channels);
    bool aborted() const { return m_abort.load(); }

    Mode m_mode;
    QString m_url;
    std::shared_ptr<AudioOutputQueue> m_queue;
    std::function<void(const Event&)> m_report;
    std::atomic<bool> m_abort{false};
    // What the last address that could not be opened answered (an AVERROR).
    int m_openStatus = 0;
    mutable std::mutex m_levelMutex;
    QVector<RadioPlayer::Level> m_levels;
    std::thread m_thread;
};
