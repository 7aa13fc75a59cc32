#include "reader/HttpAudioReader.h"

#include "reader/HttpReadStream.h"
#include "reader/Mp3FrameParser.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QMutexLocker>
#include <QThread>

namespace {
// The thread only aborts its request when asked to end; a cache file being
// written is the longest it can take.
constexpr int kJoinMs = 10000;
} // namespace

HttpAudioReader::HttpAudioReader(const QString& address, const QString& cachePath,
                                 Handlers handlers, QObject* parent)
    : QObject(parent), m_address(address), m_cachePath(cachePath), m_handlers(std::move(handlers)),
      m_shared(std::make_shared<Shared>()) {
    m_shared->owner = this;
}

HttpAudioReader::~HttpAudioReader() {
    stop();
    {
        // No event is posted to this object from now on.
        QMutexLocker locker(&m_shared->mutex);
        m_shared->owner = nullptr;
    }
    if (!m_thread)
        return;
    if (m_thread->wait(QDeadlineTimer(kJoinMs))) {
        delete m_thread;
        return;
    }
    // Still writing the cache file: it cleans up after itself when done.
    QThread* thread = m_thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished())
        thread->deleteLater();
}

void HttpAudioReader::start() {
    if (m_started)
        return;
    m_started = true;
    m_thread = new QThread;
    m_thread->setObjectName("audio-reader");
    m_stream = new HttpReadStream(m_address, m_cachePath, m_maximumLength, m_shared);
    m_stream->moveToThread(m_thread);
    // Ends with the thread, on the thread, so that the network manager goes
    // where it lived.
    connect(m_thread, &QThread::finished, m_stream, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(m_stream, &HttpReadStream::open, Qt::QueuedConnection);
}

void HttpAudioReader::stop() {
    if (!m_started || m_stopped)
        return;
    m_stopped = true;
    // Only close() ends the thread, so the stream is still there.
    QMetaObject::invokeMethod(m_stream, &HttpReadStream::close, Qt::QueuedConnection);
    m_stream = nullptr;
}

bool HttpAudioReader::isRunning() const {
    return m_thread && m_thread->isRunning();
}

bool HttpAudioReader::wait(int ms) {
    return !m_thread || m_thread->wait(QDeadlineTimer(ms));
}

qint64 HttpAudioReader::receivedLength() const {
    QMutexLocker locker(&m_shared->mutex);
    return m_shared->received;
}

QByteArray HttpAudioReader::copy(qint64 offset, qint64 count) const {
    QMutexLocker locker(&m_shared->mutex);
    count = std::min(count, m_shared->received - offset);
    if (count <= 0 || offset < 0)
        return {};
    // Opened once: the handle keeps its bytes when the file is renamed.
    if (!m_readFile) {
        m_readFile = std::make_unique<QFile>(m_shared->bodyPath);
        if (!m_readFile->open(QIODevice::ReadOnly)) {
            m_readFile.reset();
            return {};
        }
    }
    if (!m_readFile->seek(offset))
        return {};
    return m_readFile->read(count);
}

QByteArray HttpAudioReader::received() const {
    return copy(0, receivedLength());
}

bool HttpAudioReader::hasHeaders() const {
    QMutexLocker locker(&m_shared->mutex);
    return m_shared->headersReceived;
}

qint64 HttpAudioReader::expectedLength() const {
    QMutexLocker locker(&m_shared->mutex);
    return m_shared->expectedLength;
}

QList<QPair<QByteArray, QByteArray>> HttpAudioReader::headers() const {
    QMutexLocker locker(&m_shared->mutex);
    return m_shared->headers;
}

bool HttpAudioReader::isCompleteRecording(int status, qint64 expectedLength,
                                          const QByteArray& body) {
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    return isCompleteRecording(status, expectedLength, buffer);
}

bool HttpAudioReader::isCompleteRecording(int status, qint64 expectedLength, QIODevice& body) {
    const qint64 size = body.size();
    if (status < 200 || status > 299 || expectedLength <= 0 || size != expectedLength)
        return false;
    Mp3FrameParser parser(nullptr, nullptr);
    while (!body.atEnd()) {
        const QByteArray piece = body.read(64 * 1024);
        if (piece.isEmpty() || !parser.parse(piece))
            break;
    }
    parser.finish();
    if (parser.failed() || parser.packetCount() == 0)
        return false;
    // Junk inside or between frames (which the parser steps over) is damage,
    // not a cut: a frame whose header it broke still counts as there. Frames
    // missing from what the header counts otherwise mean the end is missing.
    const quint64 broken = quint64(parser.brokenFrames());
    if (parser.audioFrameCount() > 0)
        return quint64(parser.packetCount()) + broken >= parser.audioFrameCount();
    return parser.frameBytes() + broken * quint64(parser.maximumPacketSize()) >=
           parser.audioDataByteCount();
}

void HttpAudioReader::Shared::post(std::function<void(HttpAudioReader&)> call) {
    QMutexLocker locker(&mutex);
    HttpAudioReader* reader = owner;
    if (!reader)
        return;
    QMetaObject::invokeMethod(
        reader,
        [reader, call = std::move(call)] {
            if (!reader->m_stopped)
                call(*reader);
        },
        Qt::QueuedConnection);
}

void HttpAudioReader::onOpened() {
    if (m_handlers.opened)
        m_handlers.opened();
}

void HttpAudioReader::onHeadersReceived() {
    if (m_handlers.headersReceived)
        m_handlers.headersReceived();
}

void HttpAudioReader::onReceived() {
    if (!m_failed && m_handlers.received)
        m_handlers.received();
}

void HttpAudioReader::onFailed(Failure failure) {
    if (m_failed)
        return;
    m_failed = true;
    if (m_handlers.failed)
        m_handlers.failed(failure);
}

void HttpAudioReader::onFinished(bool complete, bool cached) {
    if (m_failed)
        return;
    if (m_handlers.finished)
        m_handlers.finished(complete, cached);
}
