#pragma once

#include <QtGlobal>

// The PCM format between the decoders and the sinks: interleaved signed
// 16-bit samples at `sampleRate` frames a second.
struct AudioFormat {
    int sampleRate = 44100;
    int channels = 2;

    int bytesPerFrame() const { return channels * 2; }
    qint64 framesForBytes(qint64 bytes) const { return bytes / bytesPerFrame(); }
    double secondsForFrames(qint64 frames) const { return double(frames) / sampleRate; }
    bool operator==(const AudioFormat&) const = default;
};
