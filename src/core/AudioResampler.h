#pragma once

#include "core/FfmpegHandles.h"
#include "platform/AudioFormat.h"

#include <QByteArray>

// Converts decoded FFmpeg frames into the interleaved 16-bit PCM of a sink.
// The converter is rebuilt whenever the input's rate, sample format or
// channel layout changes, which streams may do between frames. Not
// thread-safe: one owner.
class AudioResampler {
public:
    explicit AudioResampler(AudioFormat output = {});
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    const AudioFormat& output() const { return m_output; }
    // Drops the converter, so the next frame builds one for `output`.
    void setOutput(AudioFormat output);
    bool isReady() const { return m_swr != nullptr; }

    // Makes the converter fit `frame`; false when FFmpeg cannot convert it.
    bool prepare(const AVFrame* frame);
    // Appends to `out` the PCM of `count` input samples laid out like the
    // frame last prepared for; returns the number of frames appended.
    int convert(const uint8_t* const* input, int count, QByteArray& out);
    // End of the input: appends what the converter still holds.
    int drain(QByteArray& out);
    // Forgets the converter and the samples it holds.
    void reset();

private:
    AudioFormat m_output;
    SwrContextPtr m_swr;
    int m_rate = 0;
    int m_format = -1;
    AVChannelLayout m_layout{};
};
