/*
 * Builds a frame table for a recording with FFmpeg's demuxer, reading packets without decoding
 * them. scan opens the file and picks the best audio stream. It copies that stream's codec
 * parameters, then records each packet's byte offset, size, first sample and sample count, and
 * sums the skip side data into the leading skip and trailing discard. Every failure clears the
 * frames, so the index returned reports itself not valid. frameForRawSample binary-searches that
 * table, which is sorted because first samples grow in read order.
 */
#include "reader/Mp3FrameIndex.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <QFile>
#include <algorithm>

std::shared_ptr<const Mp3FrameIndex> Mp3FrameIndex::scan(const QString& path, QString* error) {
    auto index = std::make_shared<Mp3FrameIndex>();
    index->m_path = path;
    // Each failure path returns the same index with its frames cleared, so isValid() is false
    // while path() still answers; `error` is only written when a pointer was given.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        index->m_frames.clear();
        return index;
    };
    if (!QFile::exists(path))
        return fail(QStringLiteral("no file"));

    // The file came from the server: it is read as a plain recording only, so
    // that a playlist or a container with references cannot make FFmpeg open
    // other files or addresses.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "mp3,aac,wav", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    const int opened =
        avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, &options);
    // Freed whether the open succeeded or not, so neither path keeps the dictionary.
    av_dict_free(&options);
    if (opened < 0)
        return fail(QStringLiteral("not a readable audio file"));
    FormatContextPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return fail(QStringLiteral("no stream information"));
    const int streamIndex =
        av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (streamIndex < 0)
        return fail(QStringLiteral("no audio stream"));
    const AVStream* stream = format->streams[streamIndex];
    const int rate = stream->codecpar->sample_rate;
    // A zero rate would make the rescale below and duration() divide by zero, so such a stream is
    // refused, as is one FFmpeg has no decoder for.
    if (rate <= 0 || !avcodec_find_decoder(stream->codecpar->codec_id))
        return fail(QStringLiteral("no decoder for the audio stream"));
    index->m_sampleRate = rate;
    index->m_codec.reset(avcodec_parameters_alloc());
    avcodec_parameters_copy(index->m_codec.get(), stream->codecpar);

    PacketPtr packet(av_packet_alloc());
    qint64 next = 0;
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        // Other streams' packets, packets without a file position and empty ones are left out:
        // each frame in the table must be reachable by its byte offset.
        if (packet->stream_index == streamIndex && packet->pos >= 0 && packet->size > 0) {
            // Converts the duration from the stream's time base to samples, e.g. 1152 ticks of
            // 1/44100 at 44100 Hz stay 1152; without a duration the count comes from the codec
            // parameters and the packet size.
            int samples =
                int(av_rescale_q(packet->duration, stream->time_base, AVRational{1, rate}));
            if (samples <= 0)
                samples = av_get_audio_frame_duration2(stream->codecpar, packet->size);
            // A packet whose length is unknown is dropped, so firstSample stays contiguous across
            // the table.
            if (samples > 0) {
                index->m_frames.push_back({packet->pos, packet->size, next, samples});
                next += samples;
                size_t sideSize = 0;
                const uint8_t* skip =
                    av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &sideSize);
                // The skip side data holds two little-endian 32-bit counts, samples to skip at the
                // start and samples to discard at the end, summed over every packet that carries
                // them.
                if (skip && sideSize >= 8) {
                    index->m_leadingSkip += AV_RL32(skip);
                    index->m_trailingDiscard += AV_RL32(skip + 4);
                }
            }
        }
        av_packet_unref(packet.get());
    }
    index->m_rawSamples = next;
    if (index->m_frames.empty())
        return fail(QStringLiteral("no audio frames"));
    return index;
}

int Mp3FrameIndex::frameForRawSample(qint64 rawSample) const {
    if (m_frames.empty())
        return 0;
    // upper_bound finds the first frame starting after rawSample, and the one before it holds it:
    // with frames at 0, 1152 and 2304, sample 1200 gives 1; samples past the end give the last
    // frame, negative ones 0.
    auto it = std::upper_bound(m_frames.begin(), m_frames.end(), rawSample,
                               [](qint64 s, const Mp3Frame& f) { return s < f.firstSample; });
    if (it == m_frames.begin())
        return 0;
    return int(std::distance(m_frames.begin(), it) - 1);
}
