/*
 * Makes test recordings by running ffmpeg as a child process, keeps one file per distinct tone in
 * a temporary directory for the run, decodes files back to raw PCM with ffmpeg, and polls an
 * output queue until it is primed.
 */
#include "support/AudioFiles.h"

#include "platform/AudioOutputQueue.h"
#include "support/WaitFor.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace AudioFiles {

bool makeMp3(const QString& path, const Tone& tone, QString* error) {
    // A sine at amplitude 0.5 whose frequency rises from 220 Hz over time. The seconds are written
    // with three decimals, so 3.0 becomes "3.000".
    const QString source = QStringLiteral("aevalsrc=exprs=0.5*sin(2*PI*(220+60*t)*t):s=%1:d=%2")
                               .arg(tone.sampleRate)
                               .arg(tone.seconds, 0, 'f', 3);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi",
                            "-i", source, "-ac", QString::number(tone.channels), "-c:a",
                            "libmp3lame", "-b:a", QString::number(tone.kbps) + "k", path});
    // Waits at most 60 s. Success needs a normal exit with code 0.
    const bool ok = ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                    ffmpeg.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    return ok;
}

QString sharedMp3(const Tone& tone) {
    // The static directory lasts until the program ends, so the files stay for the whole run.
    static QTemporaryDir dir;
    static QMap<QString, QString> made;
    // Every field of the tone is in the name, so two tones that differ in any field get different
    // files. A failed encode is not cached, so a later call tries again.
    const QString name = QStringLiteral("tone-%1s-%2hz-%3ch-%4k.mp3")
                             .arg(tone.seconds)
                             .arg(tone.sampleRate)
                             .arg(tone.channels)
                             .arg(tone.kbps);
    if (!made.contains(name)) {
        const QString path = dir.filePath(name);
        if (!makeMp3(path, tone))
            return {};
        made.insert(name, path);
    }
    return made.value(name);
}

bool waitUntilPrimed(const AudioOutputQueue& queue) {
    QDeadlineTimer deadline(kPatientWaitMs);
    // Spins with yields rather than blocking, and gives up with false once `kPatientWaitMs` has
    // passed.
    while (!queue.isFull() && !queue.isEndMarked()) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

QByteArray decodeWithFfmpeg(const QString& path, int sampleRate, int channels) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-nostdin", "-hide_banner", "-loglevel", "error", "-i", path, "-f", "s16le",
                  "-ar", QString::number(sampleRate), "-ac", QString::number(channels), "-"});
    ffmpeg.waitForFinished(60000);
    return ffmpeg.readAllStandardOutput();
}

} // namespace AudioFiles
