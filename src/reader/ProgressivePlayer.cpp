/*
 * Plays an MPEG audio recording while it downloads. An HttpAudioReader stores the stream in
 * filePath(), and a polling timer, plus the reader's "received" report, feeds slices of the
 * received bytes to an Mp3FrameParser. The parser's packets wait in m_pendingPackets and are then
 * packed into fill buffers. Each buffer is decoded to PCM and handed to an AudioOutputQueue that
 * the sink plays. A BufferRing shared with the queue's buffer-done handler records which of the
 * kBufferCount buffers are queued; a freed buffer posts handleBufferComplete back so filling goes
 * on. A failure sets an error code once, alerts, and schedules a tear-down that returns the player
 * to Initialized.
 */
#include "reader/ProgressivePlayer.h"

#include "core/GlobalVariables.h"
#include "platform/AudioOutputQueue.h"
#include "platform/AudioSink.h"
#include "platform/Localization.h"
#include "platform/Timer.h"

#include <QMutexLocker>
#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

// Just below 1.0: the article screen takes 1.0 for "cached".
const float kBelowOne = std::nextafter(1.0f, 0.0f);

// Layers 1 and 2 get their own codecs; any other layer value is decoded as MP3.
AVCodecID codecForLayer(int layer) {
    return layer == 1 ? AV_CODEC_ID_MP1 : layer == 2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_MP3;
}

} // namespace

ProgressivePlayer::ProgressivePlayer(GlobalVariables& globals, const QString& url,
                                     const QString& guid, QObject* parent)
    : AudioBase(globals, url, guid, parent), m_ring(std::make_shared<BufferRing>()) {
    // The buffer-done handler reaches this player only through owner, so it posts nothing once
    // owner is cleared.
    m_ring->owner = this;
    m_receiveDataTimer = std::make_unique<Timer>(gVars.clock());
    m_receiveDataTimer->setInterval(kFeedIntervalMs);
    connect(m_receiveDataTimer.get(), &Timer::timeout, this, [this] { receiveDataTimer(); });
    // The timer runs from construction. Until start() makes a reader, each tick returns at once.
    m_receiveDataTimer->start();
}

ProgressivePlayer::~ProgressivePlayer() {
    {
        // Owner is cleared under the ring's mutex before anything else, so a buffer-done handler
        // running at the same moment cannot post to a player being destroyed.
        std::lock_guard ring(m_ring->mutex);
        m_ring->owner = nullptr;
    }
    stop();
    cleanup();
}

// ---- public operations ----

void ProgressivePlayer::start() {
    QMutexLocker locker(&lock());
    // A paused player resumes here, because pause() toggles between Paused and Playing.
    if (m_state == Paused) {
        pause();
        return;
    }
    // Only the first start from Initialized makes a reader. Once m_started is set, later calls
    // return here.
    if (m_state != Initialized || m_started)
        return;
    m_started = true;
    m_state = StartingThread;
    HttpAudioReader::Handlers handlers;
    handlers.opened = [this] { onReaderOpened(); };
    handlers.received = [this] { receiveDataTimer(); };
    handlers.failed = [this](HttpAudioReader::Failure failure) { onReaderFailed(failure); };
    handlers.finished = [this](bool complete, bool cached) { onReaderFinished(complete, cached); };
    m_reader = std::make_unique<HttpAudioReader>(url(), filePath(), std::move(handlers));
    m_streamOpen = true;
    m_reader->start();
}

// Stopping is set only while a sink is being stopped. Every started state ends as Stopped, and
// Initialized stays as it is.
void ProgressivePlayer::stop() {
    {
        QMutexLocker locker(&lock());
        switch (m_state) {
        case Initialized:
            break;
        case WaitingForQueueToStart:
        case Playing:
        case Buffering:
        case Paused:
            if (m_sink) {
                m_state = Stopping;
                stopSink();
            }
            m_state = Stopped;
            break;
        default:
            m_state = Stopped;
            break;
        }
    }
    m_receiveDataTimer->stop();
    if (m_reader)
        m_reader->stop();
    // A player still in Initialized schedules no tear-down, since it has nothing to release.
    if (m_state == Stopped)
        scheduleTearDown();
}

void ProgressivePlayer::pause() {
    if (m_state == Paused) {
        if (m_sink)
            m_sink->resume();
        m_state = Playing;
        // Resuming with no buffer queued drops straight back to Buffering until enough buffers are
        // filled again.
        checkStarvation();
    } else if (m_state == Playing || m_state == Buffering) {
        if (m_sink)
            m_sink->suspend();
        m_state = Paused;
    }
}

bool ProgressivePlayer::isWaiting() const {
    QMutexLocker locker(&lock());
    return isFinishing() || m_state == StartingThread || m_state == WaitingForData ||
           m_state == WaitingForQueueToStart || m_state == Buffering;
}

bool ProgressivePlayer::isFinishing() const {
    // An error counts only outside Initialized, so a player returned to Initialized by tearDown no
    // longer reads as finishing.
    return (m_errorCode != NoError && m_state != Initialized) || m_state == Stopping ||
           m_state == Stopped;
}

float ProgressivePlayer::getDownloadPrecent() {
    if (m_fileLength == 0)
        return 0;
    const double received = double(receivedLength());
    // While duration() times progress() is below 5, the divisor is one byte larger. A fully
    // received file of 1000 bytes then reads 1000/1001, about 0.999.
    const double divisor = duration() * progress() < 5 ? m_fileLength + 1 : m_fileLength;
    const float fraction = float(received / divisor);
    // Only a written cache file makes the recording downloaded.
    return std::min(fraction, m_cacheWritten ? 1.0f : kBelowOne);
}

void ProgressivePlayer::setCallback(QObject* object, std::function<void()> callback) {
    // Both callbacks run only while m_parentDelegate is non-null.
    m_parentDelegate = object;
    m_onDownloadCompletedCallback = std::move(callback);
}

void ProgressivePlayer::setDownloadErrorCallback(QObject* object, std::function<void()> callback) {
    m_parentDelegate = object;
    m_onErrorCallback = std::move(callback);
}

void ProgressivePlayer::cleanup() {
    QMutexLocker locker(&lock());
    m_receiveDataTimer->stop();
    m_reader.reset(); // joins the reader's thread; drops the received bytes
    tearDown();
    // The read offset starts over, so a reader made later is fed from its first byte.
    m_bufferReadOffset = 0;
}

qint64 ProgressivePlayer::receivedLength() const {
    return m_reader ? m_reader->receivedLength() : 0;
}

int ProgressivePlayer::buffersUsed() const {
    // This count is read under the ring's mutex because the buffer-done handler lowers it on the
    // queue's thread.
    std::lock_guard ring(m_ring->mutex);
    return m_ring->buffersUsed;
}

bool ProgressivePlayer::isFeeding() const {
    return m_receiveDataTimer->isActive();
}

// ---- times ----

double ProgressivePlayer::progress() {
    QMutexLocker locker(&lock());
    // The sink's played frames are read only while a sink plays, buffers or is paused with a known
    // sample rate. Otherwise the last position is kept, so it holds through a stop or a failure.
    if (m_sampleRate > 0 && !isFinishing() &&
        (m_state == Playing || m_state == Buffering || m_state == Paused) && m_sink) {
        const double seconds = m_sink->format().secondsForFrames(m_sink->playedFrames());
        m_lastProgress = std::max(0.0, seconds);
    }
    return m_lastProgress;
}

double ProgressivePlayer::calculatedBitRate() const {
    // Until enough frames are counted the bit rate is not known, so that the
    // duration is unknown (0) rather than almost 0.
    if (m_packetDuration != 0 && m_processedPacketsCount > kBitRateMinPackets)
        return double(m_processedPacketsSizeTotal / m_processedPacketsCount) * 8 / m_packetDuration;
    return 0;
}

double ProgressivePlayer::duration() const {
    const double bitRate = calculatedBitRate();
    if (bitRate == 0 || m_fileLength == 0)
        return 0;
    double audioBytes = double(m_fileLength - m_dataOffset);
    // Without the recording's own count of its audio bytes, the rest of the
    // stream is taken to hold junk between frames in the share seen so far.
    if (m_audioDataByteCount == 0 && m_sampledStreamBytes > m_processedPacketsSizeTotal)
        audioBytes *= double(m_processedPacketsSizeTotal) / double(m_sampledStreamBytes);
    // bitRate * 0.125 is bytes per second. With 4,999,000 audio bytes at 128,000 bits per second,
    // that is 4,999,000 / 16,000, about 312.4 s. If 100,000 packet bytes were seen across 110,000
    // stream bytes, the audio bytes are first scaled by 100/110.
    return audioBytes / (bitRate * 0.125);
}

// ---- feeding the parser ----

void ProgressivePlayer::receiveDataTimer() {
    if (!m_reader)
        return;
    const qint64 received = m_reader->receivedLength();
    if (m_bufferReadOffset >= received) {
        const qint64 expected = m_reader->expectedLength();
        // Polling ends only once the download is known to be complete and every byte of it has
        // been fed. The parser is then told to finish and give up its last frames.
        if (expected > 0 && expected == received && m_bufferReadOffset == received) {
            m_receiveDataTimer->stop();
            if (m_parser && !isFinishing())
                m_parser->finish();
        }
        return;
    }
    // At most one slice is fed per tick or report.
    feedSlice();
}

void ProgressivePlayer::feedSlice() {
    // A paused player reads no bytes, so the parser and its pending packets stop growing.
    if (m_state == Paused || !m_streamOpen)
        return;
    if (!m_headersHeld) {
        if (!m_reader->hasHeaders())
            return;
        // The headers are taken once. Their expected length serves as the file length until the
        // parser reports the recording's own byte count.
        m_headersHeld = true;
        m_httpHeaders = m_reader->headers();
        m_fileLength = m_reader->expectedLength();
    }
    if (!m_parser) {
        m_parser = std::make_unique<Mp3FrameParser>(
            [this](Mp3FrameParser::Property property) { handlePropertyChange(property); },
            [this](const QByteArray& bytes,
                   const std::vector<Mp3FrameParser::PacketDescription>& descriptions) {
                handleAudioPackets(bytes, descriptions);
            });
    }
    if (isFinishing())
        return;
    // Frames still waiting for a free buffer come first; the bytes wait.
    if (!m_pendingPackets.empty()) {
        fillBuffers();
        if (!m_pendingPackets.empty())
            return;
    }
    const qint64 count = std::min(kFeedBytes, m_reader->receivedLength() - m_bufferReadOffset);
    if (count <= 0)
        return;
    const QByteArray slice = m_reader->copy(m_bufferReadOffset, count);
    m_bufferReadOffset += slice.size();
    // A parse failure stops the player with ParseFailed.
    if (!m_parser->parse(slice))
        failWithErrorCode(ParseFailed);
}

void ProgressivePlayer::handlePropertyChange(Mp3FrameParser::Property property) {
    QMutexLocker locker(&lock());
    if (isFinishing())
        return;
    switch (property) {
    case Mp3FrameParser::Property::DataOffset:
        // Whichever of the data offset and the byte count arrives second leaves m_fileLength as
        // offset plus count.
        m_dataOffset = m_parser->dataOffset();
        if (m_audioDataByteCount > 0)
            m_fileLength = m_dataOffset + qint64(m_audioDataByteCount);
        break;
    case Mp3FrameParser::Property::DataFormat:
        // Only the first format reported is kept; it sets up the sink and decoder.
        if (!m_format)
            m_format = m_parser->format();
        break;
    case Mp3FrameParser::Property::AudioDataByteCount:
        m_audioDataByteCount = m_parser->audioDataByteCount();
        m_fileLength = m_dataOffset + qint64(m_audioDataByteCount);
        break;
    case Mp3FrameParser::Property::ReadyToProducePackets:
        break;
    }
}

void ProgressivePlayer::handleAudioPackets(
    const QByteArray& bytes, const std::vector<Mp3FrameParser::PacketDescription>& descriptions) {
    QMutexLocker locker(&lock());
    if (isFinishing())
        return;
    // The first packets create the sink, decoder and queue. Without a format or sink the player
    // has already failed there.
    if (!m_sink && !createQueue())
        return;
    // sampling is taken before the loop, so the batch that reaches kBitRateSamplePackets still
    // updates the spanned bytes.
    const bool sampling = m_processedPacketsCount < kBitRateSamplePackets;
    for (const auto& description : descriptions) {
        if (m_processedPacketsCount < kBitRateSamplePackets) {
            m_processedPacketsSizeTotal += quint64(description.dataByteSize);
            ++m_processedPacketsCount;
        }
        // Each packet is copied out of the parser's bytes, so the parser's buffer can be reused.
        m_pendingPackets.push_back(bytes.mid(description.startOffset, description.dataByteSize));
    }
    // The stream bytes the sampled frames span, junk between them included.
    if (sampling)
        m_sampledStreamBytes = quint64(std::max<qint64>(0, m_parser->audioEnd() - m_dataOffset));
    fillBuffers();
}

bool ProgressivePlayer::createQueue() {
    if (!m_format) {
        failWithErrorCode(QueueCreation);
        return false;
    }
    m_sampleRate = m_format->sampleRate;
    // Seconds per packet, used by calculatedBitRate.
    m_packetDuration = m_format->samplesPerFrame() / m_sampleRate;
    m_sink = gVars.platform().makeAudioSink ? gVars.platform().makeAudioSink() : nullptr;
    if (!m_sink) {
        failWithErrorCode(QueueCreation);
        return false;
    }
    CodecParametersPtr codec(avcodec_parameters_alloc());
    codec->codec_type = AVMEDIA_TYPE_AUDIO;
    codec->codec_id = codecForLayer(m_format->layer);
    codec->sample_rate = m_format->sampleRate;
    // The decoder takes the stream's layer, rate and channel count and converts its output to the
    // sink's own format.
    av_channel_layout_default(&codec->ch_layout, m_format->channels);
    if (!m_decoder.open(codec.get(), m_sink->format())) {
        m_sink.reset();
        failWithErrorCode(QueueCreation);
        return false;
    }
    m_outputQueue = std::make_shared<AudioOutputQueue>(m_sink->format(), kBufferCount);
    // A weak pointer, so the handler does nothing once the player and its ring are gone.
    std::weak_ptr<BufferRing> ring = m_ring;
    m_outputQueue->setBufferDoneHandler([ring] {
        auto shared = ring.lock();
        if (!shared)
            return;
        // On the thread that reads the queue: free the oldest buffer, then
        // let the player go on filling on its own thread.
        std::lock_guard locker(shared->mutex);
        if (!shared->queued.empty()) {
            shared->inuse[size_t(shared->queued.front())] = false;
            shared->queued.pop_front();
            --shared->buffersUsed;
        }
        if (ProgressivePlayer* owner = shared->owner)
            QMetaObject::invokeMethod(
                owner, [owner] { owner->handleBufferComplete(); }, Qt::QueuedConnection);
    });
    const int bound = m_parser->packetSizeUpperBound();
    const int largest = m_parser->maximumPacketSize();
    // The buffer holds the parser's upper bound for a packet, else the largest packet seen, else a
    // default size.
    m_packetBufferSize = unsigned(bound > 0 ? bound : largest > 0 ? largest : kDefaultBufferSize);
    m_fillBuffer.reserve(qsizetype(m_packetBufferSize));
    m_packetDescs.reserve(kMaxPacketDescriptions);
    return true;
}

bool ProgressivePlayer::currentBufferInUse() const {
    std::lock_guard ring(m_ring->mutex);
    return m_ring->inuse[m_fillBufferIndex];
}

void ProgressivePlayer::fillBuffers() {
    while (!m_pendingPackets.empty() && !isFinishing() && m_streamOpen) {
        // The next buffer in the ring is still queued. Filling waits, and the pending packets keep
        // the reader's bytes from being fed.
        if (currentBufferInUse())
            return; // the sink frees one soon; handleBufferComplete() goes on
        const QByteArray& packet = m_pendingPackets.front();
        if (unsigned(packet.size()) > m_packetBufferSize) {
            failWithErrorCode(PacketTooLarge);
            return;
        }
        // Full by bytes: the buffer is sent and the same packet is retried in the next one. With a
        // buffer of 2048 bytes holding 1800, a packet of 417 would reach 2217, so the buffer is
        // sent first.
        if (unsigned(m_fillBuffer.size() + packet.size()) > m_packetBufferSize) {
            enqueueBuffer();
            continue;
        }
        m_packetDescs.push_back({m_fillBuffer.size(), int(packet.size())});
        m_fillBuffer.append(packet);
        m_pendingPackets.pop_front();
        // A buffer is also sent once it holds kMaxPacketDescriptions packets.
        if (m_packetDescs.size() >= size_t(kMaxPacketDescriptions))
            enqueueBuffer();
    }
}

void ProgressivePlayer::enqueueBuffer() {
    QMutexLocker locker(&lock());
    if (isFinishing() || !m_streamOpen)
        return;
    QByteArray pcm;
    for (const PacketDescription& description : m_packetDescs) {
        m_decoder.decode(reinterpret_cast<const uint8_t*>(m_fillBuffer.constData()) +
                             description.startOffset,
                         description.dataByteSize, m_nextSample, pcm);
        // Each packet advances the sample position by one frame's samples, whether or not it
        // decoded.
        m_nextSample += m_format->samplesPerFrame();
    }
    const int index = int(m_fillBufferIndex);
    int used = 0;
    {
        std::lock_guard ring(m_ring->mutex);
        // A buffer that decoded to no PCM is not queued, but its index still moves on below.
        if (!pcm.isEmpty()) {
            m_ring->inuse[size_t(index)] = true;
            m_ring->queued.push_back(index);
            ++m_ring->buffersUsed;
        }
        used = m_ring->buffersUsed;
    }
    // The buffer is enqueued for the queue's current generation.
    if (!pcm.isEmpty() && !m_outputQueue->tryEnqueue(std::move(pcm), m_outputQueue->generation())) {
        failWithErrorCode(Enqueue);
        return;
    }
    // Playback starts, or resumes after starvation, only once kBuffersToStart buffers are queued.
    if ((m_state == WaitingForData || m_state == Buffering) && used >= kBuffersToStart) {
        if (m_state == Buffering) {
            m_sink->resume();
            m_state = Playing;
        } else {
            m_state = WaitingForQueueToStart;
            m_sink->start(m_outputQueue);
            // The sink runs from here on; the player says so once back in
            // the event loop, as a queue reports its start.
            QPointer<ProgressivePlayer> self(this);
            QMetaObject::invokeMethod(
                this,
                [self] {
                    // The state is checked again, so a stop or failure before this posted call
                    // runs keeps its own state.
                    if (self && self->m_state == WaitingForQueueToStart)
                        self->m_state = Playing;
                },
                Qt::QueuedConnection);
        }
    }
    // The ring index wraps after kBufferCount buffers.
    m_fillBufferIndex = (m_fillBufferIndex + 1) % kBufferCount;
    m_fillBuffer.clear();
    m_packetDescs.clear();
}

void ProgressivePlayer::handleBufferComplete() {
    QMutexLocker locker(&lock());
    // This runs on the player's thread after the queue freed a buffer. Starvation is checked
    // first, then the waiting packets go into the freed buffer.
    checkStarvation();
    if (!m_pendingPackets.empty())
        fillBuffers();
}

void ProgressivePlayer::checkStarvation() {
    // When playing with nothing queued, the sink is suspended and the player waits in Buffering.
    if (m_state == Playing && buffersUsed() == 0 && m_sink) {
        m_sink->suspend();
        m_state = Buffering;
    }
}

// ---- the reader's events ----

void ProgressivePlayer::onReaderOpened() {
    QMutexLocker locker(&lock());
    // Any other state, such as Stopped after an early stop, is left unchanged.
    if (m_state == StartingThread)
        m_state = WaitingForData;
}

void ProgressivePlayer::onReaderFailed(HttpAudioReader::Failure failure) {
    if (failure != HttpAudioReader::Failure::Open) {
        // A storage failure reports CacheWrite, so its alert speaks of the library rather than the
        // network.
        failWithErrorCode(failure == HttpAudioReader::Failure::Storage ? CacheWrite : NetworkRead);
        return;
    }
    // An address that cannot be requested: the alert alone, and the player
    // is torn down without an error code.
    showNetworkAlert();
    m_reader->stop();
    scheduleTearDown();
    reportFailure();
}

void ProgressivePlayer::onReaderFinished(bool, bool cached) {
    // Only the cached flag counts; the first argument is ignored.
    if (!cached)
        return; // incomplete or not audio: the recording stays uncached
    // Only now may getDownloadPrecent report a full 1.0.
    m_cacheWritten = true;
    onDownloadCompleted();
}

void ProgressivePlayer::onDownloadCompleted() {
    if (m_parentDelegate && m_onDownloadCompletedCallback) {
        // The copy keeps the running callback alive even if it replaces
        // m_onDownloadCompletedCallback.
        auto callback = m_onDownloadCompletedCallback;
        callback();
    }
}

// ---- failures and tear-down ----

void ProgressivePlayer::failWithErrorCode(int code) {
    {
        QMutexLocker locker(&lock());
        // The first error wins. A later failure returns here with no second alert, stop or report.
        if (m_errorCode != NoError)
            return;
        m_errorCode = code;
        // Only a running sink needs stopping; the other states keep their value.
        if (m_state == Playing || m_state == Buffering || m_state == Paused) {
            m_state = Stopping;
            stopSink();
            m_state = Stopped;
        }
    }
    showNetworkAlert(code);
    if (m_reader)
        m_reader->stop();
    scheduleTearDown();
    reportFailure();
}

void ProgressivePlayer::reportFailure() {
    // From the event loop: the owner may drop this player in answer.
    QPointer<ProgressivePlayer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_parentDelegate && self->m_onErrorCallback) {
                auto callback = self->m_onErrorCallback;
                callback();
            }
        },
        Qt::QueuedConnection);
}

void ProgressivePlayer::showNetworkAlert(int code) {
    if (!gVars.platform().alerts)
        return;
    // The network is fine when the download cannot be written: say so.
    const bool cacheWrite = code == CacheWrite;
    gVars.platform().alerts->show(AlertView::make(
        cacheWrite ? localized("Library Cannot Be Written") : localized("Network Error"),
        cacheWrite ? localized("This recording cannot be downloaded to play: the library cannot "
                               "be written. Recordings already stored still play.")
                   : localized("Unable to read stream from network."),
        localized("OK")));
}

void ProgressivePlayer::scheduleTearDown() {
    // tearDown leaves this flag set, so at most one tear-down is ever posted.
    if (m_tearDownScheduled)
        return;
    m_tearDownScheduled = true;
    // As the reader's thread would at its next look at the state.
    QPointer<ProgressivePlayer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->tearDown();
        },
        Qt::QueuedConnection);
}

void ProgressivePlayer::tearDown() {
    QMutexLocker locker(&lock());
    // Closing the stream first makes feedSlice, fillBuffers and enqueueBuffer do nothing from here
    // on.
    m_streamOpen = false;
    stopSink();
    m_sink.reset();
    m_outputQueue.reset();
    m_parser.reset();
    m_pendingPackets.clear();
    {
        // The ring is reset under its mutex because a late buffer-done handler may still read it.
        std::lock_guard ring(m_ring->mutex);
        m_ring->inuse.fill(false);
        m_ring->queued.clear();
        m_ring->buffersUsed = 0;
    }
    m_httpHeaders.clear();
    m_headersHeld = false;
    m_fillBuffer.clear();
    m_packetDescs.clear();
    m_packetBufferSize = 0;
    // The reader, the read offset and the error code are kept. Because m_started stays set,
    // start() makes no new reader.
    m_state = Initialized;
}

void ProgressivePlayer::stopSink() {
    if (m_sink)
        m_sink->stop();
}
