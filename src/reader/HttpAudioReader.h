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
class QThread;

// Downloads one recording into memory on a thread of its own (a
// QNetworkAccessManager lives there): one GET with "User-Agent"
// "Mozilla/5.0 Quillory Client" and "Accept" "audio/*", redirects followed to
// http and https addresses only, TLS verified as usual, no "Range" header.
// The network side never parses; it appends to a memory buffer that the
// owner copies slices from, and takes the expected length from the headers
// as they arrive.
//
// When the body ends it writes the cache file, on the reader's thread, only
// if the final reply was 2xx with a "Content-Length" that the body matches
// exactly and the body holds MPEG audio; the file is written to a temporary
// name and renamed into place.
//
// Lives on the owner's (main) thread; every handler runs there, through
// queued calls, and never after the reader is destroyed. stop() never waits;
// the destructor joins the thread (which ends promptly: it only aborts the
// request).
class HttpAudioReader : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        Open,    // the address cannot be requested (not http or https, malformed)
        Network, // a read or stream error, an error status, a refused redirect
    };
    struct Handlers {
        std::function<void()> opened;          // the request went out
        std::function<void()> headersReceived; // a 2xx reply's headers
        std::function<void(Failure)> failed;   // once; nothing follows
        // The body ended without a network error; `cached` when the cache file
        // was written.
        std::function<void(bool complete, bool cached)> finished;
    };

    HttpAudioReader(const QString& address, const QString& cachePath, Handlers handlers,
                    QObject* parent = nullptr);
    ~HttpAudioReader() override;

    // Starts the thread and sends the request.
    void start();
    // Aborts the request; the thread ends by itself soon after. Never waits.
    void stop();
    bool isRunning() const;
    // Joins the thread for at most `ms`; true once it has ended.
    bool wait(int ms);

    // ---- shared with the reader's thread ----
    qint64 receivedLength() const;
    // Up to `count` received bytes from `offset`.
    QByteArray copy(qint64 offset, qint64 count) const;
    // The whole body received so far.
    QByteArray received() const;
    bool hasHeaders() const;
    // The "Content-Length" of a 2xx reply, 0 when absent or not known yet.
    qint64 expectedLength() const;
    QList<QPair<QByteArray, QByteArray>> headers() const;

    static constexpr qint64 kReadChunk = 20480;
    static constexpr const char* kUserAgent = "Mozilla/5.0 Quillory Client";
    static constexpr const char* kAccept = "audio/*";

    // The data that both threads see, under its mutex.
    struct Shared {
        mutable QMutex mutex;
        QByteArray bytes;
        bool headersReceived = false;
        qint64 expectedLength = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
        HttpAudioReader* owner = nullptr; // null once the reader is going

        // From the reader's thread: runs `call` on the owner's thread, unless
        // the owner is gone or stopped by then.
        void post(std::function<void(HttpAudioReader&)> call);
    };

    // Whether a finished body may become the cache file: a final 2xx reply,
    // a positive announced length that the body matches, MPEG audio inside.
    static bool isCompleteRecording(int status, qint64 expectedLength, const QByteArray& body);

private:
    friend class HttpReadStream; // raises the events below through Shared::post
    void onOpened();
    void onHeadersReceived();
    void onFailed(Failure failure);
    void onFinished(bool complete, bool cached);

    QString m_address;
    QString m_cachePath;
    Handlers m_handlers;
    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
    HttpReadStream* m_stream = nullptr; // lives on m_thread
    bool m_started = false;
    bool m_stopped = false;
    bool m_failed = false;
};
