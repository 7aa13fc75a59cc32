#pragma once

#include "core/ReplyScanner.h"
#include "core/RequestError.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class Timer;

// One HTTP request of the content clients, run on the main thread's
// QNetworkAccessManager. Only http and https addresses are fetched, redirects
// included. The reply is either kept in memory (body()) or streamed to a
// temporary file beside setDestination()'s path, which commitDestination()
// renames into place; an uncommitted file is removed.
//
// A body is never taken beyond its maximum size (32 MiB in memory, 1 GiB to
// a file, or setMaximumBodySize()): a longer body, or one announced longer,
// fails with DataLengthExceedsMaximum without keeping more.
//
// A body parser set with setBodyParser() runs on a worker thread once the
// body is complete; the operation stays running (and cancellable) until its
// result is back, and onSuccess finds it in parsedBody().
//
// Callbacks run on the main thread: onProgress while the reply arrives,
// then exactly one of onSuccess and onFailure, then finished(). After
// cancel() none of them runs. The operation owns its QNetworkReply and
// aborts it when cancelled or destroyed.
class HttpOperation : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultTimeoutMs = 60000;
    // Far above any list, page or picture the content server sends.
    static constexpr qint64 kDefaultMaxBodyBytes = 32LL * 1024 * 1024;
    static constexpr qint64 kDefaultMaxFileBytes = 1024LL * 1024 * 1024;

    using BodyParser = std::function<std::optional<QVariant>(const QByteArray& body)>;

    HttpOperation(QNetworkAccessManager& manager, Clock& clock, const QNetworkRequest& request,
                  QObject* parent = nullptr);
    ~HttpOperation() override;

    void setPostBody(const QByteArray& body) {
        m_post = true;
        m_body = body;
    }
    // Content types (without parameters) a successful reply may have; empty
    // accepts any.
    void setAcceptableContentTypes(const QStringList& types) { m_acceptable = types; }
    // Fails the request with TimedOut when no data arrived for this long.
    void setTimeout(qint64 ms) { m_timeoutMs = ms; }
    void setDestination(const QString& path) { m_destination = path; }
    void setMaximumBodySize(qint64 bytes) { m_maxBodyBytes = bytes; }
    qint64 maximumBodySize() const;
    // Called on a worker thread with the whole body (memory mode only).
    void setBodyParser(BodyParser parser) { m_parser = std::move(parser); }
    // The parser's result, once onSuccess runs.
    const std::optional<QVariant>& parsedBody() const { return m_parsed; }
    ReplyScanner& scanner() { return m_scanner; }

    std::function<void(HttpOperation&)> onSuccess;
    std::function<void(const RequestError&)> onFailure;
    std::function<void(qint64 received, qint64 expected)> onProgress; // expected -1: unknown

    void start();
    void cancel();
    bool isStarted() const { return m_started; }
    bool isFinished() const { return m_finished; }
    bool isCancelled() const { return m_cancelled; }

    QUrl url() const { return m_request.url(); }
    // The reply in memory mode; empty in file mode.
    QByteArray body() const { return m_received; }
    // Bytes of the body held in memory right now.
    qint64 bufferedBytes() const { return m_received.size(); }
    qint64 bytesReceived() const { return m_scanner.size(); }
    // Renames the streamed file into place, with `trailer` written after the
    // reply's bytes; false when it could not be.
    bool commitDestination(const QByteArray& trailer = QByteArray());

    static bool isFetchable(const QUrl& url);
    // The content types a JSON reply may have.
    static const QStringList& jsonContentTypes();

signals:
    void finished();

private:
    struct ParseJob;
    bool isCutShort() const;
    bool exceedsMaximum(qint64 total) const;
    void checkAnnouncedLength();
    void readAvailable();
    void parseThenSucceed();
    void succeed();
    void onReplyFinished();
    void fail(int code, int httpStatus = 0);
    void finish();
    void restartTimeout();
    static int errorCodeFor(int networkError);

    QNetworkAccessManager& m_manager;
    Clock& m_clock;
    QNetworkRequest m_request;
    bool m_post = false;
    QByteArray m_body;
    QStringList m_acceptable;
    qint64 m_timeoutMs = kDefaultTimeoutMs;
    QString m_destination;
    qint64 m_maxBodyBytes = 0; // 0: the default of the mode
    BodyParser m_parser;
    std::optional<QVariant> m_parsed;
    std::shared_ptr<ParseJob> m_parseJob;

    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<Timer> m_timer;
    QByteArray m_received;
    ReplyScanner m_scanner;
    int m_abortCode = 0; // why we aborted the reply ourselves
    bool m_started = false;
    bool m_finished = false;
    bool m_cancelled = false;
};
