/*
 * Plays a radio address through one RadioStreamWorker per connection and a platform AudioSink.
 * play() makes the sink once, then a fresh output queue and a worker under a new connection
 * number. The worker's events come back as queued calls tagged with that number, and handle()
 * drops any that belong to an earlier connection. Stopping aborts the worker and parks it in
 * m_ending until its Finished event arrives, so the main thread never joins a thread still on the
 * network. postState defers a state change through the event loop under the same connection check.
 */
#include "radio/StreamRadioPlayer.h"

#include "platform/AudioOutputQueue.h"
#include "platform/AudioSink.h"

#include <QPointer>

namespace {
// About three seconds of sound between the network and the sink.
constexpr int kQueueBuffers = 32;
// Frames in each of the kQueueBuffers buffers of every connection's queue.
constexpr int kFramesPerBuffer = 4096;
} // namespace

StreamRadioPlayer::StreamRadioPlayer(Mode mode, const QString& url, SinkFactory makeSink,
                                     QObject* parent)
    : RadioPlayer(url, parent), m_mode(mode), m_makeSink(std::move(makeSink)) {}

// The sink stops first, so it no longer reads the queue while the workers are released.
StreamRadioPlayer::~StreamRadioPlayer() {
    if (m_sink)
        m_sink->stop();
    // Every flag first, then the joins, so the threads end together.
    if (m_worker)
        m_worker->abort();
    for (auto& [connection, ending] : m_ending)
        ending->abort();
    m_worker.reset();
    m_ending.clear();
}

void StreamRadioPlayer::play() {
    // Does nothing while a connection runs, and always after shutdown.
    if (m_shutDown || m_worker)
        return;
    if (!m_sink && m_makeSink)
        m_sink = m_makeSink();
    // The number advances even when the sink fails, so any state still queued for an earlier
    // connection is dropped.
    const quint64 connection = ++m_connection;
    if (!m_sink) {
        postState(Error, AudioQueueCreate);
        return;
    }
    postState(Connecting);
    // Each connection gets a new queue. The sink starts with it only on the first Buffered event.
    m_queue = std::make_shared<AudioOutputQueue>(m_sink->format(), kQueueBuffers, kFramesPerBuffer);
    m_sinkStarted = false;
    // A queued call that arrives after the player is gone does nothing.
    QPointer<StreamRadioPlayer> self(this);
    m_worker = std::make_unique<RadioStreamWorker>(
        m_mode, url(), m_queue, [self, connection](const RadioStreamWorker::Event& event) {
            // On the worker thread: only the queued call touches the player,
            // which joins its workers before it goes away.
            QMetaObject::invokeMethod(
                self.data(),
                [self, connection, event] {
                    if (self)
                        self->handle(connection, event);
                },
                Qt::QueuedConnection);
        });
}

void StreamRadioPlayer::postState(State state, ErrorCode error) {
    const quint64 connection = m_connection;
    QMetaObject::invokeMethod(
        this,
        [this, connection, state, error] {
            // Dropped if another connection began or the player shut down meanwhile.
            if (connection == m_connection && !m_shutDown)
                setState(state, error);
        },
        Qt::QueuedConnection);
}

void StreamRadioPlayer::stopConnection() {
    if (m_sink)
        m_sink->stop();
    m_sinkStarted = false;
    if (m_worker) {
        m_worker->abort();
        // Parked under its connection number; its Finished event later erases it, joining at once.
        m_ending[m_connection] = std::move(m_worker);
    }
    // Whatever that connection still has queued is now stale.
    ++m_connection;
}

void StreamRadioPlayer::pause() {
    if (!m_worker)
        return;
    stopConnection();
    setState(Stopped);
}

void StreamRadioPlayer::shutdown() {
    if (m_shutDown)
        return;
    m_shutDown = true;
    stopConnection();
    emit shutDown();
}

void StreamRadioPlayer::releaseLater() {
    setDelegate(nullptr);
    shutdown();
    // While workers are still ending, handle() deletes the player on the last Finished.
    m_releaseWhenIdle = true;
    if (m_ending.empty())
        deleteLater();
}

void StreamRadioPlayer::handle(quint64 connection, const RadioStreamWorker::Event& event) {
    using Event = RadioStreamWorker::Event;
    // Finished is handled before the staleness check, because ended connections must still be
    // erased from m_ending.
    if (event.kind == Event::Finished) {
        // The thread has returned from its work: joining it now is immediate.
        if (connection == m_connection && m_worker)
            m_worker.reset();
        else
            m_ending.erase(connection);
        if (m_releaseWhenIdle && m_ending.empty() && !m_worker)
            deleteLater();
        return;
    }
    if (connection != m_connection || !m_worker || m_shutDown)
        return; // an ended connection's late news
    switch (event.kind) {
    case Event::Opened:
        setState(Buffering);
        break;
    case Event::Metadata:
        setMetadata(event.name, event.genre, event.url);
        break;
    case Event::Title:
        setTitle(event.text);
        break;
    case Event::Buffered:
        // The sink starts only once per connection; later Underrun and Buffered events only change
        // the state.
        if (!m_sinkStarted) {
            m_sink->start(m_queue);
            m_sinkStarted = true;
        }
        setState(Playing);
        break;
    case Event::Underrun:
        setState(Buffering);
        break;
    case Event::Failed:
        // The worker's address replaces the player's URL before the connection ends and Error is
        // reported.
        if (event.error == IsMmsStream && !event.text.isEmpty())
            setUrl(event.text);
        stopConnection();
        setState(Error, event.error);
        break;
    case Event::Finished:
        break;
    }
}

int StreamRadioPlayer::enableLevelMetering(bool* error) {
    // With no sink this is 0, and the error flag is then set.
    const int channels = m_sink ? m_sink->format().channels : 0;
    if (error)
        *error = channels == 0;
    return channels;
}

QVector<RadioPlayer::Level> StreamRadioPlayer::currentLevelMeterDB(bool* error) const {
    QVector<Level> levels;
    // Levels exist only while a connection runs; an empty result sets the error flag.
    if (m_worker)
        levels = m_worker->levels();
    if (error)
        *error = levels.isEmpty();
    return levels;
}
