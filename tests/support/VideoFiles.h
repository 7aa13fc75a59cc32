#pragma once

#include <QString>

// Real videos for tests, made with the ffmpeg command.
namespace VideoFiles {

// Writes an MP4 of `seconds` of a moving test picture (H.264) with a tone
// (AAC), ready for streaming (index first). False, with ffmpeg's complaint in
// `error`, on failure.
bool makeMp4(const QString& path, double seconds, QString* error = nullptr);

} // namespace VideoFiles
