#pragma once

#include "core/FfmpegHandles.h"

#include <QString>
#include <memory>
#include <vector>

// One compressed frame of a recording file.
struct Mp3Frame {
    qint64 offset = 0; // byte offset in the file
    int size = 0;      // bytes
    qint64 firstSample =
        0;           // index of its first decoded sample, counted from the file's first frame
    int samples = 0; // decoded samples (per channel)
};

// The frame table of a recording file, read once without decoding: it gives
// the exact length (every frame's samples less the encoder's leading delay
// and trailing padding that the LAME header announces) and lets playback
// start at any frame. Immutable once scanned, so threads may share it.
class Mp3FrameIndex {
public:
    // Scans `path`. An unreadable file, or one without a decodable audio
    // stream, gives an index that is not valid, with the reason in `error`.
    static std::shared_ptr<const Mp3FrameIndex> scan(const QString& path, QString* error = nullptr);

    bool isValid() const { return !m_frames.empty() && m_sampleRate > 0; }
    QString path() const { return m_path; }
    const std::vector<Mp3Frame>& frames() const { return m_frames; }
    const AVCodecParameters* codecParameters() const { return m_codec.get(); }
    int sampleRate() const { return m_sampleRate; }

    // Decoded samples skipped at the start and dropped at the end.
    qint64 leadingSkip() const { return m_leadingSkip; }
    qint64 trailingDiscard() const { return m_trailingDiscard; }
    qint64 rawSamples() const { return m_rawSamples; }
    // Samples heard, and their length in seconds.
    qint64 playableSamples() const {
        return std::max<qint64>(0, m_rawSamples - m_leadingSkip - m_trailingDiscard);
    }
    double duration() const {
        return m_sampleRate > 0 ? double(playableSamples()) / m_sampleRate : 0.0;
    }

    // The frame that holds raw sample `rawSample` (clamped to the file).
    int frameForRawSample(qint64 rawSample) const;

private:
    QString m_path;
    std::vector<Mp3Frame> m_frames;
    CodecParametersPtr m_codec;
    int m_sampleRate = 0;
    qint64 m_leadingSkip = 0;
    qint64 m_trailingDiscard = 0;
    qint64 m_rawSamples = 0;
};
