/*
 * Finds a WAV file's playing time by walking its RIFF chunks after the 12-byte header. It takes
 * the byte rate from the "fmt " chunk and divides the "data" chunk's length by it.
 */
#include "WavFile.h"

#include <QFile>
#include <QtEndian>

namespace WavFile {

double seconds(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    qsizetype offset = 12;
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + offset + 4);
        const qsizetype body = offset + 8;
        if (id == "fmt " && body + 12 <= bytes.size())
            byteRate = qFromLittleEndian<quint32>(bytes.constData() + body + 8);
        if (id == "data") {
            // A writer that streamed may leave the size unset: take what is there.
            const qsizetype available = bytes.size() - body;
            const qsizetype length = (size == 0 || size > quint32(available)) ? available : size;
            // E.g. 88200 data bytes at 44100 bytes per second give 2.0; a data chunk met before
            // "fmt " leaves the rate at 0 and gives 0.
            return byteRate == 0 ? 0 : double(length) / byteRate;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one more byte; e.g. a
        // 7-byte chunk at offset 12 moves on to 28.
        offset = body + size + (size & 1);
    }
    return 0;
}

} // namespace WavFile
