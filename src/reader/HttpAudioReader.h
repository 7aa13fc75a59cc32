#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class HttpReadStream;
class QFile;
class QIODevice;
class QThread;

// Downloads one recording on a thread of its own (a QNetworkAccessManager
// lives there): one GET with "User-Agent" "Mozilla/5.0 Quillory Client" and
// "Accept" "audio/*", redirects followed to http and https addresses only,
// TLS verified as usual, no "Range" header. The network side never parses;
// it writes the body as it arrives to a temporary file beside the cache file
// (memory holds one read at a time), which the owner copies slices from, and
// takes the expected length from the headers as they arrive. A body longer
// than its announced length or than maximumLength() fails with TooLarge.
//
// When the body ends the temporary file becomes the cache file, on the
// reader's thread, only if isCompleteRecording() accepts it; otherwise it is
// removed with the reader.
//
// Lives on the owner's (main) thread; every handler runs there, through
// queued calls, and never after the reader is destroyed. stop() never waits;
// the destructor joins the thread (which ends promptly: it only aborts the
// request).
class HttpAudioReader : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        Open,     // the address cannot be requested (not http or https, malformed)
        Network,  // a read or stream error, an error status, a refused redirect
        TooLarge, // longer than announced, or than the maximum
        Storage,  // the body could not be written (a full disk)
    };
    struct Handlers {
        std::function<void()> opened;          // the request went out
        std::function<void()> headersReceived; // a 2xx reply's headers
        std::function<void(Failure)> failed;   // once; nothing follows
        // The body ended without a network error; `cached` when the cache file
        // was written.
        std::function<void(bool complete, bool cached)> finished;
        // More of the body is in the file (receivedLength() grew); not after
        // a failure.
        std::function<void()> received;
    };

    HttpAudioReader(const QString& address, const QString& cachePath, Handlers handlers,
                    QObject* parent = nullptr);
    ~HttpAudioReader() override;

    // The most a recording may bring (before start()).
    void setMaximumLength(qint64 bytes) { m_maximumLength = bytes; }
    qint64 maximumLength() const { return m_maximumLength; }

    // Starts the thread and sends the request.
    void start();
    // Aborts the request; the thread ends by itself soon after. Never waits.
    void stop();
    bool isRunning() const;
    // Joins the thread for at most `ms`; true once it has ended.
    bool wait(int ms);

    // ---- shared with the reader's thread ----
    qint64 receivedLength() const;
    // Up to `count` received bytes from `offset` (read from the file).
    QByteArray copy(qint64 offset, qint64 count) const;
    // The whole body received so far.
    QByteArray received() const;
    // Bytes of the body the reader holds in memory right now.
    qint64 bufferedBytes() const;
    bool hasHeaders() const;
    // The "Content-Length" of a 2xx reply, 0 when absent or not known yet.
    qint64 expectedLength() const;
    QList<QPair<QByteArray, QByteArray>> headers() const;

    static constexpr qint64 kReadChunk = 20480;
    // Far above any article recording.
    static constexpr qint64 kMaxRecordingBytes = 256LL * 1024 * 1024;
    static constexpr const char* kUserAgent = "Mozilla/5.0 Quillory Client";
    static constexpr const char* kAccept = "audio/*";

    // The data that both threads see, under its mutex.
    struct Shared {
        mutable QMutex mutex;
        QString bodyPath;    // the file the body is written to (the cache file once kept)
        qint64 received = 0; // bytes of the body in that file
        qint64 inMemory = 0; // bytes read from the network, not written yet
        bool headersReceived = false;
        qint64 expectedLength = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
        HttpAudioReader* owner = nullptr; // null once the reader is going

        // From the reader's thread: runs `call` on the owner's thread, unless
        // the owner is gone or stopped by then.
        void post(std::function<void(HttpAudioReader&)> call);
    };

    // Whether a finished body may become the cache file: a final 2xx reply,
    // a positive announced length that the body matches, MPEG audio inside,
    // and, when the recording's own header (Xing, Info or VBRI) gives its
    // length, frames of that length too (a server that announces a shorter
    // length than the recording's cuts it short consistently). Junk inside or
    // between frames, or after the last one, is no loss: such a recording
    // plays and seeks from the cache file like any other.
    static bool isCompleteRecording(int status, qint64 expectedLength, QIODevice& body);
    static bool isCompleteRecording(int status, qint64 expectedLength, const QByteArray& body);

private:
    friend class HttpReadStream; // raises the events below through Shared::post
    void onOpened();
    void onHeadersReceived();
    void onReceived();
    void onFailed(Failure failure);
    void onFinished(bool complete, bool cached);

    QString m_address;
    QString m_cachePath;
    Handlers m_handlers;
    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
    HttpReadStream* m_stream = nullptr; // lives on m_thread
    qint64 m_maximumLength = kMaxRecordingBytes;
    mutable std::unique_ptr<QFile> m_readFile; // opened at the first copy
    bool m_started = false;
    bool m_stopped = false;
    bool m_failed = false;
};
