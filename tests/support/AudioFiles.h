#pragma once

#include <QByteArray>
#include <QString>

class AudioOutputQueue;

// Real recordings for tests, made with the ffmpeg command (LAME encoder).
namespace AudioFiles {

struct Tone {
    double seconds = 3.0;
    int sampleRate = 44100;
    int channels = 1;
    int kbps = 64;
};

// Writes an MP3 of a rising tone (every moment sounds different, so a
// misplaced seek shows). False, with ffmpeg's complaint in `error`, on failure.
bool makeMp3(const QString& path, const Tone& tone, QString* error = nullptr);

// A recording of `tone` made once per test run and shared (read-only).
QString sharedMp3(const Tone& tone);

// What ffmpeg itself decodes from `path`: interleaved 16-bit PCM at the given
// rate and channel count.
QByteArray decodeWithFfmpeg(const QString& path, int sampleRate, int channels);

// Waits (a minute at most) until the decoding thread has filled every
// buffer of `queue` or reached the end, so that advancing a ManualClock plays
// exactly what the clock says.
bool waitUntilPrimed(const AudioOutputQueue& queue);

} // namespace AudioFiles
