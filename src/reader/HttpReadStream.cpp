/*
 * The network half of the audio reader, run on its thread. open() sends a GET whose redirects wait
 * for a scheme check; metadata accepts the first 2xx reply and opens a temporary body file;
 * readyRead appends flushed chunks and publishes the count; finished decides completeness and may
 * rename the file into the cache. Every outcome reaches the reader through Shared::post, and
 * m_done turns every later handler into a no-op after a failure, the finish or close(). close()
 * quits the thread's loop, whose end deletes this stream.
 */
#include "reader/HttpReadStream.h"

#include "core/HttpOperation.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QThread>

#include <cstdio>

using Failure = HttpAudioReader::Failure;

HttpReadStream::HttpReadStream(QString address, QString cachePath, qint64 maximumLength,
                               std::shared_ptr<HttpAudioReader::Shared> shared)
    : m_address(std::move(address)), m_cachePath(std::move(cachePath)),
      m_maximumLength(maximumLength), m_shared(std::move(shared)) {}

HttpReadStream::~HttpReadStream() {
    dropReply();
}

void HttpReadStream::open() {
    // Once closed or failed, a queued open() sends nothing.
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
    // Each redirect waits in onRedirected until redirectAllowed is emitted, so no hop is followed
    // before its address is checked.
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
    // Quitting lets the thread finish, which deletes this stream on this thread.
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
    // metaDataChanged may fire again and onReadyRead calls this each time: only the first accepted
    // reply's headers are taken.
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
    const qint64 expected = contentLength();
    if (expected > m_maximumLength) {
        fail(Failure::TooLarge);
        return;
    }
    // Without Content-Length the cap is the maximum, 256 MiB by default.
    m_limit = expected > 0 ? expected : m_maximumLength;
    if (!openBodyFile()) {
        fail(Failure::Storage);
        return;
    }
    {
        QMutexLocker locker(&m_shared->mutex);
        m_shared->headersReceived = true;
        m_shared->expectedLength = expected;
        // Published under the mutex before posting, so the headersReceived handler already sees
        // them.
        m_shared->headers = m_reply->rawHeaderPairs();
    }
    m_shared->post([](HttpAudioReader& reader) { reader.onHeadersReceived(); });
}

// A temporary file in the cache file's folder, so that keeping it is a
// rename; removed with the stream unless kept.
bool HttpReadStream::openBodyFile() {
    // With no cache path the file goes to the temporary folder and is never kept.
    const QString folder =
        m_cachePath.isEmpty() ? QDir::tempPath() : QFileInfo(m_cachePath).absolutePath();
    m_body = std::make_unique<QTemporaryFile>(QDir(folder).filePath(".recording-XXXXXX.part"));
    if (!m_body->open()) {
        m_body.reset();
        return false;
    }
    QMutexLocker locker(&m_shared->mutex);
    m_shared->bodyPath = m_body->fileName();
    return true;
}

void HttpReadStream::onReadyRead() {
    if (!m_reply || m_done)
        return;
    // Data can arrive before metaDataChanged does; this accepts the reply first, and is a no-op
    // once accepted.
    onMetaDataChanged();
    if (!m_accepted || m_done)
        return;
    const qint64 before = m_written;
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(HttpAudioReader::kReadChunk);
        if (chunk.isEmpty())
            break;
        // With a limit of 16553 and 16000 written, a 1000-byte chunk makes 17000 and fails.
        if (m_written + chunk.size() > m_limit) {
            fail(Failure::TooLarge);
            return;
        }
        // Flushed before it is counted, so that the owner reads only what
        // the file holds.
        if (m_body->write(chunk) != chunk.size() || !m_body->flush()) {
            fail(Failure::Storage);
            return;
        }
        m_written += chunk.size();
        QMutexLocker locker(&m_shared->mutex);
        m_shared->received = m_written;
    }
    if (m_written > before)
        m_shared->post([](HttpAudioReader& reader) { reader.onReceived(); });
}

void HttpReadStream::onFinished() {
    if (!m_reply || m_done)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(Failure::Network);
        return;
    }
    // Drains what is left before judging the body.
    onReadyRead();
    if (m_done)
        return;
    if (!m_accepted) {
        fail(Failure::Network);
        return;
    }
    m_done = true;
    qint64 expected = 0;
    {
        QMutexLocker locker(&m_shared->mutex);
        expected = m_shared->expectedLength;
    }
    const int status = statusCode();
    // The status is read first: statusCode() needs the reply.
    dropReply();
    // Without Content-Length expected is 0, so the body is never complete nor cached.
    const bool complete = status >= 200 && status <= 299 && expected > 0 && m_written == expected;
    const bool cached = complete && keepAsCacheFile(status, expected);
    m_shared->post(
        [complete, cached](HttpAudioReader& reader) { reader.onFinished(complete, cached); });
}

bool HttpReadStream::keepAsCacheFile(int status, qint64 expected) {
    // Writing left the file's position at its end; the check reads from the current position.
    if (m_cachePath.isEmpty() || !m_body || !m_body->seek(0) ||
        !HttpAudioReader::isCompleteRecording(status, expected, *m_body))
        return false;
    // rename() replaces an existing file at once; the owner's open handle
    // keeps reading the same bytes.
    QMutexLocker locker(&m_shared->mutex);
    // Under the mutex, so copy() opening its handle sees either the temporary path before the
    // rename or the cache path after.
    if (std::rename(QFile::encodeName(m_body->fileName()).constData(),
                    QFile::encodeName(m_cachePath).constData()) != 0)
        return false;
    // Keeps the temporary file object from removing the file when it is destroyed.
    m_body->setAutoRemove(false);
    m_shared->bodyPath = m_cachePath;
    return true;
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
    // No further signal of this reply reaches the stream.
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort();
    // Deferred, since this can run from within the reply's signal.
    reply->deleteLater();
}
