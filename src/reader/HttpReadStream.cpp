#include "reader/HttpReadStream.h"

#include "core/HttpOperation.h"

#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>

using Failure = HttpAudioReader::Failure;

HttpReadStream::HttpReadStream(QString address, QString cachePath,
                               std::shared_ptr<HttpAudioReader::Shared> shared)
    : m_address(std::move(address)), m_cachePath(std::move(cachePath)),
      m_shared(std::move(shared)) {}

HttpReadStream::~HttpReadStream() {
    dropReply();
}

void HttpReadStream::open() {
    if (m_done)
        return;
    const QUrl url(m_address);
    if (!HttpOperation::isFetchable(url)) {
        m_done = true;
        fail(Failure::Open);
        return;
    }
    m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", HttpAudioReader::kUserAgent);
    request.setRawHeader("Accept", HttpAudioReader::kAccept);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::redirected, this, &HttpReadStream::onRedirected);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpReadStream::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpReadStream::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpReadStream::onFinished);
    m_shared->post([](HttpAudioReader& reader) { reader.onOpened(); });
}

void HttpReadStream::close() {
    m_done = true;
    dropReply();
    delete m_network;
    m_network = nullptr;
    QThread::currentThread()->quit();
}

void HttpReadStream::onRedirected(const QUrl& target) {
    if (!m_reply)
        return;
    if (HttpOperation::isFetchable(target)) {
        emit m_reply->redirectAllowed();
        return;
    }
    fail(Failure::Network);
}

qint64 HttpReadStream::contentLength() const {
    // After a redirect on a kept-alive connection the reply may list the
    // headers of both answers ("0, 16553"); the final answer's comes last.
    const QByteArray value = m_reply->rawHeader("Content-Length").split(',').last().trimmed();
    bool ok = false;
    const qint64 length = value.toLongLong(&ok);
    return ok && length > 0 ? length : 0;
}

int HttpReadStream::statusCode() const {
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void HttpReadStream::onMetaDataChanged() {
    if (!m_reply || m_accepted || m_done)
        return;
    const int status = statusCode();
    if (status >= 300 && status <= 399)
        return; // the redirect is followed (or refused) elsewhere
    if (status < 200 || status > 299) {
        fail(Failure::Network);
        return;
    }
    m_accepted = true;
    {
        QMutexLocker locker(&m_shared->mutex);
        m_shared->headersReceived = true;
        m_shared->expectedLength = contentLength();
        m_shared->headers = m_reply->rawHeaderPairs();
    }
    m_shared->post([](HttpAudioReader& reader) { reader.onHeadersReceived(); });
}

void HttpReadStream::onReadyRead() {
    if (!m_reply || m_done)
        return;
    onMetaDataChanged();
    if (!m_accepted || m_done)
        return;
    while (m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(HttpAudioReader::kReadChunk);
        if (chunk.isEmpty())
            break;
        QMutexLocker locker(&m_shared->mutex);
        m_shared->bytes.append(chunk);
    }
}

void HttpReadStream::onFinished() {
    if (!m_reply || m_done)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(Failure::Network);
        return;
    }
    onReadyRead();
    if (m_done)
        return;
    if (!m_accepted) {
        fail(Failure::Network);
        return;
    }
    m_done = true;
    QByteArray body;
    qint64 expected = 0;
    {
        QMutexLocker locker(&m_shared->mutex);
        body = m_shared->bytes;
        expected = m_shared->expectedLength;
    }
    const int status = statusCode();
    dropReply();
    const bool complete = status >= 200 && status <= 299 && expected > 0 && body.size() == expected;
    bool cached = false;
    if (complete && !m_cachePath.isEmpty() &&
        HttpAudioReader::isCompleteRecording(status, expected, body)) {
        QSaveFile file(m_cachePath);
        file.setDirectWriteFallback(false);
        cached =
            file.open(QIODevice::WriteOnly) && file.write(body) == body.size() && file.commit();
    }
    m_shared->post(
        [complete, cached](HttpAudioReader& reader) { reader.onFinished(complete, cached); });
}

void HttpReadStream::fail(Failure failure) {
    m_done = true;
    // Not inside the reply's own signal, which may still be reporting.
    QMetaObject::invokeMethod(this, &HttpReadStream::dropReply, Qt::QueuedConnection);
    m_shared->post([failure](HttpAudioReader& reader) { reader.onFailed(failure); });
}

void HttpReadStream::dropReply() {
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}
