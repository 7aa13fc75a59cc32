/*
 * Turns compressed audio packets into PCM of a chosen output format through an FFmpeg decoder
 * followed by the AudioResampler. open() builds the codec context and sets the resampler's output
 * format. decode() sends one packet stamped with the index of its first sample, takes every frame
 * the decoder yields, cuts each frame to the kept sample window and passes the remaining samples
 * to the resampler. finish() appends what the resampler still holds, and reset() flushes both
 * stages before decoding from another place.
 */
#include "reader/AudioFrameDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cstring>

AudioFrameDecoder::AudioFrameDecoder() : m_packet(av_packet_alloc()), m_frame(av_frame_alloc()) {}

bool AudioFrameDecoder::open(const AVCodecParameters* codec, AudioFormat output, QString* error) {
    // The old context goes first, so a failed open leaves isOpen() false instead of keeping the
    // previous decoder.
    m_codec.reset();
    m_resampler.setOutput(output);
    const AVCodec* decoder = codec ? avcodec_find_decoder(codec->codec_id) : nullptr;
    if (!decoder) {
        if (error)
            *error = QStringLiteral("no decoder");
        return false;
    }
    CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), codec) < 0) {
        if (error)
            *error = QStringLiteral("decoder set-up failed");
        return false;
    }
    // The timebase is one sample, so timestamps count samples: at 44100 Hz it is 1/44100. A rate
    // of 0 or less falls back to 1/1 so the denominator is never zero.
    context->pkt_timebase = AVRational{1, codec->sample_rate > 0 ? codec->sample_rate : 1};
    // Trimming is ours: the decoder must hand over every sample of every frame.
    context->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0) {
        if (error)
            *error = QStringLiteral("decoder did not open");
        return false;
    }
    m_codec = std::move(context);
    return true;
}

bool AudioFrameDecoder::decode(const uint8_t* data, int size, qint64 firstSample, QByteArray& out,
                               qint64 keepFrom, qint64 keepUntil) {
    if (!m_codec || !data || size <= 0)
        return false;
    // av_new_packet gives an FFmpeg-owned buffer with the zeroed input padding decoders expect,
    // which the caller's bytes need not have.
    if (av_new_packet(m_packet.get(), size) < 0)
        return false;
    memcpy(m_packet->data, data, size_t(size));
    m_packet->pts = firstSample;
    m_packet->dts = firstSample;
    const int sent = avcodec_send_packet(m_codec.get(), m_packet.get());
    // Unreferenced straight after sending, so the copy is freed whether or not the send failed.
    av_packet_unref(m_packet.get());
    if (sent < 0)
        return false;
    qint64 next = firstSample;
    while (avcodec_receive_frame(m_codec.get(), m_frame.get()) >= 0) {
        const AVFrame* frame = m_frame.get();
        // A frame without a timestamp is taken to follow the previous one directly; the first such
        // frame starts at firstSample.
        const qint64 begin = frame->pts != AV_NOPTS_VALUE ? frame->pts : next;
        const qint64 end = begin + frame->nb_samples;
        next = end;
        // Example: a frame at 1000 with 1152 samples ends at 2152; with keepFrom 1500 the window
        // is 1500..2152, so offset is 500 and 652 samples are converted.
        const qint64 from = std::max(begin, keepFrom);
        const qint64 until = std::min(end, keepUntil);
        if (from < until && m_resampler.prepare(frame)) {
            const int offset = int(from - begin);
            const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame->format));
            const int channels = frame->ch_layout.nb_channels;
            const uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
            // Planar data has one plane per channel, so each plane moves by offset × bytes.
            // Interleaved data keeps every channel in plane 0, so the step is also multiplied by
            // channels: 16-bit stereo with offset 500 skips 2000 bytes.
            if (av_sample_fmt_is_planar(AVSampleFormat(frame->format))) {
                for (int c = 0; c < channels && c < AV_NUM_DATA_POINTERS; ++c)
                    planes[c] = frame->extended_data[c] + qsizetype(offset) * bytes;
            } else {
                planes[0] = frame->extended_data[0] + qsizetype(offset) * bytes * channels;
            }
            m_resampler.convert(planes, int(until - from), out);
        }
        av_frame_unref(m_frame.get());
    }
    return true;
}

void AudioFrameDecoder::finish(QByteArray& out) {
    m_resampler.drain(out);
}

void AudioFrameDecoder::reset() {
    if (m_codec)
        avcodec_flush_buffers(m_codec.get());
    m_resampler.reset();
}
