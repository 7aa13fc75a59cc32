/*
 * Runs one HTTP GET or POST through a QNetworkAccessManager and reports the outcome through the
 * onSuccess and onFailure callbacks, at most one of them for each operation and none after
 * cancel(). On the way it enforces a timeout that restarts on every sign of progress, a body-size
 * cap, http(s)-only redirects, a 2xx status, a check for bodies cut short and an accepted content
 * type. Control runs from start() through the reply's signals into readAvailable and
 * onReplyFinished, then to fail, succeed or parseThenSucceed. The body is collected in memory, or
 * streamed into a QSaveFile at the destination that stays uncommitted until commitDestination. A
 * parser set on the operation runs on the thread pool, and the shared ParseJob lets the destructor
 * drop a late result.
 */
#include "core/HttpOperation.h"

#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QThreadPool>

// What the worker thread shares with the operation: the operation clears
// `owner` when it goes, so a late result is dropped.
struct HttpOperation::ParseJob {
    // Held both by the worker, while it reads owner and posts the result, and by the destructor,
    // while it clears owner.
    QMutex mutex;
    HttpOperation* owner = nullptr;
};

HttpOperation::HttpOperation(QNetworkAccessManager& manager, Clock& clock,
                             const QNetworkRequest& request, QObject* parent)
    : QObject(parent), m_manager(manager), m_clock(clock), m_request(request) {}

HttpOperation::~HttpOperation() {
    // Clearing owner under the lock means a parse still running will not post to a destroyed
    // operation.
    if (m_parseJob) {
        QMutexLocker locker(&m_parseJob->mutex);
        m_parseJob->owner = nullptr;
    }
    if (m_reply) {
        // Disconnecting before abort keeps the reply's finished signal from the abort out of this
        // half-destroyed object.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

// Only absolute http or https addresses with a host qualify; this is used for the request and for
// every redirect target.
bool HttpOperation::isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

// Kept in lower case, since onReplyFinished lowercases the received type before comparing.
const QStringList& HttpOperation::jsonContentTypes() {
    static const QStringList types{"application/json", "text/json", "text/javascript"};
    return types;
}

void HttpOperation::start() {
    // An operation starts at most once, and one cancelled before start never starts.
    if (m_started || m_cancelled)
        return;
    m_started = true;
    if (!isFetchable(m_request.url())) {
        const int code =
            m_request.url().isValid() ? RequestError::UnsupportedURL : RequestError::BadURL;
        // The caller expects its callbacks later, never from inside start().
        QMetaObject::invokeMethod(
            this, [this, code] { fail(code); }, Qt::QueuedConnection);
        return;
    }
    if (!m_destination.isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the destination only on commit. With
        // the direct-write fallback off, opening fails where no temporary file can be made, rather
        // than writing over the destination in place.
        m_file = std::make_unique<QSaveFile>(m_destination);
        m_file->setDirectWriteFallback(false);
        if (!m_file->open(QIODevice::WriteOnly)) {
            m_file.reset();
            QMetaObject::invokeMethod(
                this, [this] { fail(RequestError::CannotWriteToFile); }, Qt::QueuedConnection);
            return;
        }
    }

    QNetworkRequest request = m_request;
    // Qt follows a redirect only once redirectAllowed is emitted, which the redirected handler
    // below does for http(s) targets only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = m_post ? m_manager.post(request, m_body) : m_manager.get(request);
    // Parented to the operation, so the reply is deleted with it.
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpOperation::checkAnnouncedLength);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpOperation::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &HttpOperation::onReplyFinished);
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this] { restartTimeout(); });
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64 expected) {
                restartTimeout();
                if (onProgress && !m_finished)
                    onProgress(received, expected > 0 ? expected : -1);
            });
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (isFetchable(target)) {
            emit m_reply->redirectAllowed();
            return;
        }
        m_abortCode = RequestError::UnsupportedURL;
        m_reply->abort();
    });

    // Because every chunk and every progress signal restarts this single-shot timer, it measures
    // silence rather than total time.
    m_timer = std::make_unique<Timer>(m_clock);
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &Timer::timeout, this, [this] {
        if (!m_reply || m_finished)
            return;
        // The code is set before abort so onReplyFinished reports TimedOut instead of the
        // Cancelled that the abort's own error would map to.
        m_abortCode = RequestError::TimedOut;
        m_reply->abort();
    });
    restartTimeout();
}

void HttpOperation::restartTimeout() {
    if (m_timer && !m_finished)
        m_timer->start(m_timeoutMs);
}

// Disconnecting before abort means no callback runs after cancel. Resetting the QSaveFile without
// a commit discards the partial download.
void HttpOperation::cancel() {
    if (m_finished || m_cancelled)
        return;
    m_cancelled = true;
    if (m_timer)
        m_timer->stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    m_file.reset();
}

qint64 HttpOperation::maximumBodySize() const {
    if (m_maxBodyBytes > 0)
        return m_maxBodyBytes;
    // A positive limit set by the caller wins; otherwise downloads to a file get the larger
    // default.
    return m_destination.isEmpty() ? kDefaultMaxBodyBytes : kDefaultMaxFileBytes;
}

bool HttpOperation::exceedsMaximum(qint64 total) const {
    return total > maximumBodySize();
}

// A body announced longer than the maximum is refused before it arrives.
void HttpOperation::checkAnnouncedLength() {
    if (!m_reply || m_abortCode != 0)
        return;
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && exceedsMaximum(announced.toLongLong())) {
        m_abortCode = RequestError::DataLengthExceedsMaximum;
        m_reply->abort();
    }
}

void HttpOperation::readAvailable() {
    if (!m_reply || m_abortCode != 0)
        return;
    // Read no more than the maximum allows, plus one byte to tell that the
    // body goes on: memory stays bounded whatever the server sends.
    const qint64 room = maximumBodySize() - m_scanner.size() + 1;
    const QByteArray chunk = m_reply->read(std::min(room, m_reply->bytesAvailable()));
    if (chunk.isEmpty())
        return;
    restartTimeout();
    if (exceedsMaximum(m_scanner.size() + chunk.size())) {
        m_abortCode = RequestError::DataLengthExceedsMaximum;
        m_reply->abort();
        return;
    }
    m_scanner.feed(chunk);
    // Without a destination the body is kept in memory for the parser and the callbacks; otherwise
    // it goes only to the file.
    if (!m_file) {
        m_received.append(chunk);
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        m_abortCode = RequestError::CannotWriteToFile;
        m_reply->abort();
    }
}

// Maps transport errors to request codes; any error not listed becomes Unknown.
int HttpOperation::errorCodeFor(int networkError) {
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::ConnectionRefusedError:
        return RequestError::CannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return RequestError::NetworkConnectionLost;
    case QNetworkReply::HostNotFoundError:
        return RequestError::CannotFindHost;
    case QNetworkReply::TimeoutError:
        return RequestError::TimedOut;
    case QNetworkReply::OperationCanceledError:
        return RequestError::Cancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return RequestError::SecureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return RequestError::NotConnectedToInternet;
    case QNetworkReply::TooManyRedirectsError:
        return RequestError::HTTPTooManyRedirects;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
        return RequestError::UnsupportedURL;
    default:
        return RequestError::Unknown;
    }
}

void HttpOperation::onReplyFinished() {
    if (m_cancelled || m_finished || !m_reply)
        return;
    if (m_timer)
        m_timer->stop();
    // Drains what is still buffered, so the checks below see the whole body.
    readAvailable();
    const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const bool statusOk = status >= 200 && status <= 299;
    // An abort this operation made itself is reported first, with its own reason, ahead of the
    // reply's error.
    if (m_abortCode != 0) {
        fail(m_abortCode, status);
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        // An error status is the server's answer; a transport or protocol
        // error (a refused redirect among them) is not, whatever the status.
        const int e = m_reply->error();
        // A 404 arrives as ContentNotFoundError, inside the content range, so it is reported as
        // BadServerResponse with status 404. An error outside both ranges goes through
        // errorCodeFor whatever the status.
        const bool answered =
            status != 0 && !statusOk &&
            ((e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
             (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError));
        fail(answered ? RequestError::BadServerResponse : errorCodeFor(m_reply->error()), status);
        return;
    }
    // Covers non-2xx answers that Qt does not report as errors, such as a 304 with no error set.
    if (!statusOk) {
        fail(RequestError::BadServerResponse, status);
        return;
    }
    if (isCutShort()) {
        fail(RequestError::NetworkConnectionLost, status);
        return;
    }
    if (!m_acceptable.isEmpty()) {
        // "Application/JSON; charset=utf-8" becomes "application/json" before the lookup.
        const QString type = m_reply->header(QNetworkRequest::ContentTypeHeader)
                                 .toString()
                                 .section(';', 0, 0)
                                 .trimmed()
                                 .toLower();
        if (!m_acceptable.contains(type)) {
            fail(RequestError::CannotDecodeContentData, status);
            return;
        }
    }
    // Only in-memory bodies are parsed; a download to a file succeeds without parsing.
    if (m_parser && !m_file) {
        parseThenSucceed();
        return;
    }
    succeed();
}

void HttpOperation::succeed() {
    finish();
    if (onSuccess)
        onSuccess(*this);
    // The unsaved file is discarded after onSuccess returns, so a caller must call
    // commitDestination inside onSuccess to keep the download.
    m_file.reset();
}

void HttpOperation::parseThenSucceed() {
    m_parseJob = std::make_shared<ParseJob>();
    m_parseJob->owner = this;
    // The parser and the body are captured by value, so the worker never touches the operation's
    // own members.
    QThreadPool::globalInstance()->start([job = m_parseJob, parser = m_parser, body = m_received] {
        std::optional<QVariant> parsed = parser(body);
        // The lock is held while posting, so the destructor cannot clear owner between the check
        // and the post.
        QMutexLocker locker(&job->mutex);
        HttpOperation* owner = job->owner;
        if (!owner)
            return;
        QMetaObject::invokeMethod(
            owner,
            [owner, job, parsed = std::move(parsed)]() mutable {
                // Checked again on the owner's thread, since a cancel or another outcome may have
                // come while the result was queued.
                if (job->owner != owner || owner->m_cancelled || owner->m_finished)
                    return;
                owner->m_parsed = std::move(parsed);
                owner->succeed();
            },
            Qt::QueuedConnection);
    });
}

// A connection closed before the announced length is not always reported
// as an error by the network stack; a body shorter (or longer) than
// announced must never be taken as the whole file. A compressed body is
// counted after decompression, so its length cannot be compared.
bool HttpOperation::isCutShort() const {
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!announced.isValid())
        return false;
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;
    // A body of 900 bytes against an announced 1000 is reported as NetworkConnectionLost rather
    // than as a success.
    return announced.toLongLong() != bytesReceived();
}

void HttpOperation::fail(int code, int httpStatus) {
    if (m_cancelled || m_finished)
        return;
    // The partial file is discarded before onFailure runs, and once the operation is cancelled or
    // finished nothing more is reported.
    m_file.reset();
    finish();
    if (onFailure) {
        RequestError error;
        error.code = code;
        error.failingUrl = m_request.url().toString();
        error.httpStatus = httpStatus;
        onFailure(error);
    }
}

void HttpOperation::finish() {
    m_finished = true;
    if (m_timer)
        m_timer->stop();
    // Announced before the callbacks run, so that a queue no longer counts
    // this operation when a callback looks at it or cancels the queue.
    emit finished();
}

// Returns false when there is no open file: an in-memory operation, a failed or cancelled one, or
// a second call. The trailer is written just before the commit, and the file is released either
// way.
bool HttpOperation::commitDestination(const QByteArray& trailer) {
    if (!m_file)
        return false;
    if (!trailer.isEmpty() && m_file->write(trailer) != trailer.size()) {
        m_file.reset();
        return false;
    }
    const bool ok = m_file->commit();
    m_file.reset();
    return ok;
}
