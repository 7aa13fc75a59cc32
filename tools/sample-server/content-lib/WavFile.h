#pragma once

#include <QString>

namespace WavFile {

// Length in seconds of a PCM WAV file, from its "fmt " and "data" chunks;
// 0 when the file is not one.
double seconds(const QString& path);

} // namespace WavFile
