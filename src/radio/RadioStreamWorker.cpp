/*
 * Plays one radio address with FFmpeg on its own thread and reports what happens as events through
 * the report callback. The constructor starts run at once. run plays the address, or in MMS mode
 * tries each MMS transport in turn, and then always reports Finished. play follows playlists until
 * it reaches a stream, opens an audio decoder and reports Opened and the ICY headers. It then
 * reads packets and resamples them into fixed-size chunks for the shared output queue until the
 * stream ends, fails or is aborted. abort sets an atomic flag that FFmpeg's interrupt callback
 * polls, and it also aborts the queue. Levels cross threads under a mutex.
 */
#include "radio/RadioStreamWorker.h"

#include "core/AudioResampler.h"
#include "core/FfmpegHandles.h"
#include "platform/AudioOutputQueue.h"
#include "radio/RadioPlaylist.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

using enum RadioPlayer::ErrorCode;

namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 Quillory Client";
// A stalled connection counts as lost after this long (microseconds).
constexpr const char* kNetworkTimeoutUs = "15000000";
// Corrupt packets are skipped; this many in a row end the stream.
constexpr int kMaxDecodeErrors = 50;

// FFmpeg polls this during blocking calls; a nonzero answer makes them give up, which is how abort
// reaches a worker waiting on the network.
int interruptCallback(void* opaque) {
    return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

// A fresh dictionary is built for each open, because the open call replaces it with the options it
// did not use; the caller frees what is left. The whitelists limit which protocols and formats an
// address can lead to. "icy" asks HTTP servers to interleave stream titles, which the read loop
// picks up.
AVDictionary* networkOptions() {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", RadioStreamWorker::kProtocols, 0);
    av_dict_set(&options, "format_whitelist", RadioStreamWorker::kFormats, 0);
    av_dict_set(&options, "user_agent", kUserAgent, 0);
    av_dict_set(&options, "icy", "1", 0);
    av_dict_set(&options, "timeout", kNetworkTimeoutUs, 0);
    return options;
}

// av_opt_get also searches child objects and hands back an allocated copy, which is freed after
// copying. The result is empty for a null object or a missing option.
QByteArray optionText(void* object, const char* name) {
    uint8_t* value = nullptr;
    if (!object || av_opt_get(object, name, AV_OPT_SEARCH_CHILDREN, &value) < 0 || !value)
        return {};
    QByteArray text(reinterpret_cast<const char*>(value));
    av_free(value);
    return text;
}

// HTTP 4xx and 5xx answers mean the server refused the address. A missing protocol, demuxer or
// decoder, or invalid data, means an unsupported format. Every other status counts as an
// unreachable host.
RadioPlayer::ErrorCode openFailure(int status) {
    switch (status) {
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
    case AVERROR_HTTP_NOT_FOUND:
    case AVERROR_HTTP_OTHER_4XX:
    case AVERROR_HTTP_SERVER_ERROR:
        return RadioPlayer::FileStreamOpen;
    case AVERROR_PROTOCOL_NOT_FOUND:
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_INVALIDDATA:
        return RadioPlayer::UnsupportedFormat;
    default:
        return RadioPlayer::HostNotReachable;
    }
}

float decibels(double amplitude) {
    return amplitude <= 0 ? -160.f : std::max(-160.f, float(20.0 * std::log10(amplitude)));
}

} // namespace

RadioStreamWorker::RadioStreamWorker(Mode mode, QString url,
                                     std::shared_ptr<AudioOutputQueue> queue,
                                     std::function<void(const Event&)> report)
    : m_mode(mode), m_url(std::move(url)), m_queue(std::move(queue)), m_report(std::move(report)) {
    // The thread starts in the constructor body, after every member it reads has been initialised.
    m_thread = std::thread([this] { run(); });
}

RadioStreamWorker::~RadioStreamWorker() {
    // Aborting first makes FFmpeg's blocking calls return and releases the queue, so the join does
    // not wait on them.
    abort();
    if (m_thread.joinable())
        m_thread.join();
}

void RadioStreamWorker::abort() {
    m_abort = true;
    m_queue->abort();
}

// A copy is returned under the lock, because updateLevels replaces the vector from the worker
// thread.
QVector<RadioPlayer::Level> RadioStreamWorker::levels() const {
    std::lock_guard lock(m_levelMutex);
    return m_levels;
}

QStringList RadioStreamWorker::mmsCandidates(const QString& url) {
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == "mmsh" || scheme == "mmst")
        return {url};
    QUrl other(parsed);
    QStringList candidates;
    for (const char* transport : {"mmsh", "mmst"}) {
        // MMS over TCP has no HTTP flavour: an http address is tried over HTTP only.
        if (scheme != "mms" && QLatin1String(transport) == QLatin1String("mmst"))
            break;
        other.setScheme(transport);
        candidates << other.toString(QUrl::FullyEncoded);
    }
    return candidates;
}

std::optional<QString> RadioStreamWorker::streamTitle(const QByteArray& metadata) {
    static const QRegularExpression title("StreamTitle='(.*?)';",
                                          QRegularExpression::DotMatchesEverythingOption);
    // Only the first 4096 bytes are searched. The lazy match stops at the first "';", so
    // "StreamTitle='A - B';StreamUrl='';" yields "A - B".
    const QString text = QString::fromUtf8(metadata.left(4096));
    const auto match = title.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).left(kMaxTitleLength).simplified();
}

// Keys are compared case-insensitively and values are cut to kMaxTitleLength. A field the headers
// lack leaves its output untouched.
void RadioStreamWorker::parseIcyHeaders(const QByteArray& headers, QString* name, QString* genre,
                                        QString* url) {
    for (const QByteArray& line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed().toLower();
        const QString value =
            QString::fromUtf8(line.mid(colon + 1).trimmed()).left(kMaxTitleLength);
        if (key == "icy-name")
            *name = value;
        else if (key == "icy-genre")
            *genre = value;
        else if (key == "icy-url")
            *url = value;
    }
}

void RadioStreamWorker::run() {
    if (m_mode == Mode::Mms) {
        const QStringList candidates = mmsCandidates(m_url);
        bool played = false;
        // This holds the status of the first candidate that failed to open; later failures do not
        // overwrite it.
        std::optional<int> httpStatus;
        for (const QString& candidate : candidates) {
            // An abort counts as played, so a stopped player gets no failure report.
            if (aborted() || play(candidate)) {
                played = true;
                break;
            }
            if (!httpStatus)
                httpStatus = m_openStatus;
        }
        // MMS over HTTP is tried first: its answer (a 404, a refused
        // connection) says what went wrong, as it does for the HTTP player.
        if (!played && !aborted())
            m_report({Event::Failed, httpStatus ? openFailure(*httpStatus) : HostNotReachable});
    } else {
        play(m_url);
    }
    m_report({Event::Finished});
}

// Answers false only when the address could not be opened (the MMS player
// then tries its next transport); every other outcome is reported here.
bool RadioStreamWorker::play(const QString& start) {
    const bool mms = m_mode == Mode::Mms;
    QString url = start;
    AVIOInterruptCB interrupt{interruptCallback, &m_abort};
    FormatContextPtr format;
    // Each pass either opens a stream and leaves the loop, or fetches a playlist and moves on to
    // its first entry. A .pls naming an .m3u that names a stream takes three passes, and
    // kMaxPlaylistHops bounds chains that loop.
    for (int hop = 0;; ++hop) {
        if (hop > kMaxPlaylistHops) {
            m_report({Event::Failed, PlaylistParse});
            return true;
        }
        // The HTTP player hands MMS addresses back with IsMmsStream and the address, so that the
        // owner can reopen them with the MMS player.
        if (!mms && RadioPlaylist::isMmsAddress(url)) {
            m_report({Event::Failed, IsMmsStream, url});
            return true;
        }
        // MMS mode never treats an address as a playlist. In HTTP mode a playlist suffix skips the
        // stream open and goes straight to fetching.
        bool playlist = !mms && RadioPlaylist::looksLikePlaylist(url, QString());
        if (!playlist) {
            AVFormatContext* context = avformat_alloc_context();
            context->interrupt_callback = interrupt;
            // Probing is capped at 64 KiB and two seconds, so a live stream starts without a long
            // analysis.
            context->probesize = 64 * 1024;
            context->max_analyze_duration = 2 * AV_TIME_BASE;
            AVDictionary* options = networkOptions();
            const int status =
                avformat_open_input(&context, url.toUtf8().constData(), nullptr, &options);
            av_dict_free(&options);
            if (aborted())
                return true;
            if (status >= 0) {
                format.reset(context);
                break;
            }
            // Not a stream of a format we take (the whitelist answers EINVAL):
            // perhaps a playlist.
            const bool notAStream = status == AVERROR_INVALIDDATA || status == AVERROR(EINVAL);
            if (!notAStream || mms) {
                if (mms) {
                    // In MMS mode any open failure lets run try the next transport, and the status
                    // is kept for its report.
                    m_openStatus = status;
                    return false;
                }
                m_report({Event::Failed, openFailure(status)});
                return true;
            }
            playlist = true;
        }
        // A playlist: fetch it whole (within the cap) and go on with its first entry.
        AVIOContext* io = nullptr;
        AVDictionary* options = networkOptions();
        const int status =
            avio_open2(&io, url.toUtf8().constData(), AVIO_FLAG_READ, &interrupt, &options);
        av_dict_free(&options);
        if (aborted()) {
            avio_closep(&io);
            return true;
        }
        if (status < 0) {
            m_report({Event::Failed, openFailure(status)});
            return true;
        }
        // One byte beyond the cap is read, so an oversized body exceeds kMaxBytes and parse
        // refuses it instead of accepting a truncated prefix.
        QByteArray body(RadioPlaylist::kMaxBytes + 1, Qt::Uninitialized);
        int got = 0;
        while (got < body.size()) {
            const int n = avio_read(io, reinterpret_cast<unsigned char*>(body.data()) + got,
                                    int(body.size()) - got);
            if (n <= 0)
                break;
            got += n;
        }
        avio_closep(&io);
        if (aborted())
            return true;
        body.truncate(got);
        const std::optional<QStringList> entries = RadioPlaylist::parse(body, url);
        if (!entries) {
            m_report({Event::Failed, PlaylistParse});
            return true;
        }
        // This is checked after parse, so a reference file without a usable entry reports
        // PlaylistParse; otherwise its first entry goes back with IsMmsStream.
        if (RadioPlaylist::isAsfReference(body)) {
            m_report({Event::Failed, IsMmsStream, entries->first()});
            return true;
        }
        url = entries->first();
    }

    AVFormatContext* context = format.get();
    // An ASF stream reached through the HTTP player is handed back as MMS in the same way.
    if (!mms && QByteArray(context->iformat->name).contains("asf")) {
        m_report({Event::Failed, IsMmsStream, url});
        return true;
    }
    // A failed stream-info probe is tolerated unless it was an abort; the decoder setup below
    // decides whether the stream can be played.
    if (avformat_find_stream_info(context, nullptr) < 0 && aborted())
        return true;
    const int streamIndex = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec* codec = nullptr;
    CodecContextPtr decoder;
    if (streamIndex >= 0)
        codec = avcodec_find_decoder(context->streams[streamIndex]->codecpar->codec_id);
    if (codec) {
        decoder.reset(avcodec_alloc_context3(codec));
        if (avcodec_parameters_to_context(decoder.get(), context->streams[streamIndex]->codecpar) <
                0 ||
            avcodec_open2(decoder.get(), codec, nullptr) < 0)
            decoder.reset();
    }
    if (!decoder) {
        m_report({Event::Failed, UnsupportedFormat});
        return true;
    }
    // Opened comes before any audio. Exactly one Metadata event follows, with empty fields when
    // the server sent no ICY headers.
    m_report({Event::Opened});
    {
        Event metadata{Event::Metadata};
        parseIcyHeaders(optionText(context->pb, "icy_metadata_headers"), &metadata.name,
                        &metadata.genre, &metadata.url);
        m_report(metadata);
    }

    const AudioFormat output = m_queue->format();
    // Each chunk fills exactly one output buffer: for example, 1024 frames of 4 bytes each give
    // 4096-byte chunks.
    const qsizetype chunkBytes = qsizetype(m_queue->framesPerBuffer()) * output.bytesPerFrame();
    const quint64 generation = m_queue->generation();
    AudioResampler resampler(output);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    QByteArray pending;
    QByteArray lastMetadata;
    QString lastTitle;
    int decodeErrors = 0;
    int queued = 0;
    bool buffered = false;

    // Buffered is reported once kStartBuffers chunks are queued. If the queue is found empty after
    // that, Underrun is reported and the count starts over. A false answer from the queue ends
    // playback.
    const auto enqueue = [&](QByteArray pcm) {
        if (buffered && m_queue->bufferedBytes() == 0) {
            buffered = false;
            queued = 0;
            m_report({Event::Underrun});
        }
        if (!m_queue->enqueue(std::move(pcm), generation))
            return false;
        if (!buffered && ++queued >= kStartBuffers) {
            buffered = true;
            m_report({Event::Buffered});
        }
        return true;
    };

    for (;;) {
        const int status = av_read_frame(context, packet.get());
        if (aborted())
            break;
        if (status < 0) {
            // End of file reports StreamEnded; any other read error counts as a lost host.
            m_report({Event::Failed, status == AVERROR_EOF ? StreamEnded : HostNotReachable});
            break;
        }
        // The raw ICY block is compared first, so an unchanged block is not parsed again, and a
        // title is reported only when it differs from the last one reported.
        const QByteArray metadata = optionText(context->pb, "icy_metadata_packet");
        if (metadata != lastMetadata) {
            lastMetadata = metadata;
            if (const auto title = streamTitle(metadata); title && *title != lastTitle) {
                lastTitle = *title;
                m_report({Event::Title, NoError, *title});
            }
        }
        if (packet->stream_index != streamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        // Only failed sends count, and any decoded frame resets the counter, so the stream ends on
        // the 51st consecutive failure.
        if (sent < 0 && ++decodeErrors > kMaxDecodeErrors) {
            m_report({Event::Failed, AudioDecoding});
            break;
        }
        bool stop = false;
        while (!stop && avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            decodeErrors = 0;
            if (!resampler.prepare(frame.get())) {
                m_report({Event::Failed, AudioDecoding});
                stop = true;
                break;
            }
            // Levels are measured only on the samples just converted, which start at the old end
            // of pending.
            const qsizetype at = pending.size();
            const int converted =
                resampler.convert(frame->extended_data, frame->nb_samples, pending);
            if (converted > 0)
                updateLevels(reinterpret_cast<const int16_t*>(pending.constData() + at), converted,
                             output.channels);
            // Only whole chunks are sent; a shorter tail waits in pending for the next frame.
            while (pending.size() >= chunkBytes) {
                if (!enqueue(pending.left(chunkBytes))) {
                    stop = true;
                    break;
                }
                pending.remove(0, chunkBytes);
            }
        }
        if (stop || aborted())
            break;
    }
    // Every outcome after a successful open has already been reported, so the answer here is
    // always true.
    return true;
}

// The samples are interleaved 16-bit: channel c of frame i sits at i*channels+c. The average is
// the RMS, so a steady 16384 gives about -6 dB for both average and peak.
void RadioStreamWorker::updateLevels(const int16_t* samples, int frames, int channels) {
    QVector<RadioPlayer::Level> levels(channels);
    for (int c = 0; c < channels; ++c) {
        double sum = 0;
        int peak = 0;
        for (int i = 0; i < frames; ++i) {
            const int v = samples[i * channels + c];
            sum += double(v) * v;
            peak = std::max(peak, std::abs(v));
        }
        // std::max(1, frames) keeps a zero frame count from dividing by zero.
        levels[c].average = decibels(std::sqrt(sum / std::max(1, frames)) / 32768.0);
        levels[c].peak = decibels(peak / 32768.0);
    }
    std::lock_guard lock(m_levelMutex);
    m_levels = std::move(levels);
}
