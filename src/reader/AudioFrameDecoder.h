#pragma once

#include "core/AudioResampler.h"
#include "core/FfmpegHandles.h"
#include "platform/AudioFormat.h"

#include <QByteArray>
#include <QString>
#include <limits>

// Decodes compressed audio frames (MP3 and whatever else FFmpeg knows) into
// the PCM format of a sink, converting rate and channels. Frames carry the
// index of their first sample, so a caller can keep exactly a window of
// samples, which makes seeking and gapless trimming sample-exact. The file
// player and the streaming player share it. Not thread-safe: one owner.
class AudioFrameDecoder {
public:
    AudioFrameDecoder();

    // False, with the reason in `error`, when no decoder opens for `codec`.
    bool open(const AVCodecParameters* codec, AudioFormat output, QString* error = nullptr);
    bool isOpen() const { return m_codec != nullptr; }
    const AudioFormat& outputFormat() const { return m_resampler.output(); }

    // Decodes one frame whose first sample is `firstSample` and appends to
    // `out` the PCM of its samples inside [keepFrom, keepUntil). A damaged
    // frame is skipped (returns false); decoding goes on with the next one.
    bool decode(const uint8_t* data, int size, qint64 firstSample, QByteArray& out,
                qint64 keepFrom = 0, qint64 keepUntil = std::numeric_limits<qint64>::max());
    // End of the stream: appends what the resampler still holds.
    void finish(QByteArray& out);
    // Forgets decoder and resampler state (before decoding from another place).
    void reset();

private:
    CodecContextPtr m_codec;
    AudioResampler m_resampler;
    PacketPtr m_packet;
    FramePtr m_frame;
};
