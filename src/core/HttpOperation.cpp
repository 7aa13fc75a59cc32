#include "core/HttpOperation.h"

#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

HttpOperation::HttpOperation(QNetworkAccessManager& manager, Clock& clock,
                             const QNetworkRequest& request, QObject* parent)
    : QObject(parent), m_manager(manager), m_clock(clock), m_request(request) {}

HttpOperation::~HttpOperation() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool HttpOperation::isFetchable(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

const QStringList& HttpOperation::jsonContentTypes() {
    static const QStringList types{"application/json", "text/json", "text/javascript"};
    return types;
}

void HttpOperation::start() {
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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = m_post ? m_manager.post(request, m_body) : m_manager.get(request);
    m_reply->setParent(this);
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

    m_timer = std::make_unique<Timer>(m_clock);
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &Timer::timeout, this, [this] {
        if (!m_reply || m_finished)
            return;
        m_abortCode = RequestError::TimedOut;
        m_reply->abort();
    });
    restartTimeout();
}

void HttpOperation::restartTimeout() {
    if (m_timer && !m_finished)
        m_timer->start(m_timeoutMs);
}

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

void HttpOperation::readAvailable() {
    if (!m_reply || m_abortCode != 0)
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    restartTimeout();
    m_scanner.feed(chunk);
    if (!m_file) {
        m_received.append(chunk);
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        m_abortCode = RequestError::CannotWriteToFile;
        m_reply->abort();
    }
}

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
    readAvailable();
    const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const bool statusOk = status >= 200 && status <= 299;
    if (m_abortCode != 0) {
        fail(m_abortCode, status);
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        // An error status is the server's answer; a transport or protocol
        // error (a refused redirect among them) is not, whatever the status.
        const int e = m_reply->error();
        const bool answered =
            status != 0 && !statusOk &&
            ((e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
             (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError));
        fail(answered ? RequestError::BadServerResponse : errorCodeFor(m_reply->error()), status);
        return;
    }
    if (!statusOk) {
        fail(RequestError::BadServerResponse, status);
        return;
    }
    if (isCutShort()) {
        fail(RequestError::NetworkConnectionLost, status);
        return;
    }
    if (!m_acceptable.isEmpty()) {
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
    finish();
    if (onSuccess)
        onSuccess(*this);
    m_file.reset();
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
    return announced.toLongLong() != bytesReceived();
}

void HttpOperation::fail(int code, int httpStatus) {
    if (m_cancelled || m_finished)
        return;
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

bool HttpOperation::commitDestination() {
    if (!m_file)
        return false;
    const bool ok = m_file->commit();
    m_file.reset();
    return ok;
}
