/*
 * Turns decoded FFmpeg frames into interleaved signed 16-bit PCM at the output rate, using
 * FFmpeg's default layout for the output channel count. prepare() must accept a frame before
 * convert() is given that frame's sample planes. One SwrContext is kept and is rebuilt only when
 * the rate, sample format or layout differs from the last frame prepared. drain() flushes what the
 * context still buffers; setOutput() and reset() drop the context so that the next prepare()
 * builds a new one.
 */
#include "core/AudioResampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>

AudioResampler::AudioResampler(AudioFormat output) : m_output(output) {}

AudioResampler::~AudioResampler() {
    av_channel_layout_uninit(&m_layout);
}

void AudioResampler::setOutput(AudioFormat output) {
    m_output = output;
    m_swr.reset();
}

// The stored layout is the frame's own, not the defaulted one, so a stream with an unspecified
// order keeps matching and is not rebuilt on every frame.
bool AudioResampler::prepare(const AVFrame* frame) {
    if (m_swr && m_rate == frame->sample_rate && m_format == frame->format &&
        av_channel_layout_compare(&m_layout, &frame->ch_layout) == 0)
        return true;
    m_swr.reset();
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, m_output.channels);
    // Some demuxers know only the channel count; FFmpeg's usual layout for
    // that count is what a listener expects.
    AVChannelLayout inLayout;
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
    SwrContext* swr = nullptr;
    const int status =
        swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_S16, m_output.sampleRate, &inLayout,
                            AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_uninit(&inLayout);
    m_swr.reset(swr);
    // On failure no converter is kept, so isReady() is false and the next prepare() tries again
    // whatever the stored rate and format say.
    if (status < 0 || swr_init(swr) < 0) {
        m_swr.reset();
        return false;
    }
    m_rate = frame->sample_rate;
    m_format = frame->format;
    av_channel_layout_uninit(&m_layout);
    av_channel_layout_copy(&m_layout, &frame->ch_layout);
    return true;
}

int AudioResampler::convert(const uint8_t* const* input, int count, QByteArray& out) {
    if (!m_swr)
        return 0;
    // This is an upper bound that includes samples still buffered: with 4 bytes per frame, a room
    // of 1200 reserves 4800 bytes, and 1114 produced frames shrink the append back to 4456.
    const int room = swr_get_out_samples(m_swr.get(), count);
    if (room <= 0)
        return 0;
    const qsizetype start = out.size();
    out.resize(start + qsizetype(room) * m_output.bytesPerFrame());
    uint8_t* target = reinterpret_cast<uint8_t*>(out.data() + start);
    const int produced = std::max(
        0, swr_convert(m_swr.get(), &target, room, const_cast<const uint8_t**>(input), count));
    out.resize(start + qsizetype(produced) * m_output.bytesPerFrame());
    return produced;
}

int AudioResampler::drain(QByteArray& out) {
    return convert(nullptr, 0, out);
}

void AudioResampler::reset() {
    m_swr.reset();
}
