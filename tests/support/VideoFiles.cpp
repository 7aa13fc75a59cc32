/*
 * Makes a short real MP4 by running ffmpeg on two generated sources, a moving test picture and a
 * sine tone, each lasting the requested time.
 */
#include "support/VideoFiles.h"

#include <QProcess>

namespace VideoFiles {

bool makeMp4(const QString& path, double seconds, QString* error) {
    // Three decimals: 2.5 seconds becomes "2.500", the duration given to both sources.
    const QString length = QString::number(seconds, 'f', 3);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin",
                            "-hide_banner",
                            "-loglevel",
                            "error",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=s=160x90:r=15:d=" + length,
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440:sample_rate=22050:d=" + length,
                            "-c:v",
                            "libx264",
                            "-preset",
                            "veryfast",
                            "-pix_fmt",
                            "yuv420p",
                            "-c:a",
                            "aac",
                            "-b:a",
                            "48k",
                            "-shortest",
                            "-movflags",
                            "+faststart",
                            path});
    // A timeout, a crash or a nonzero exit code each count as failure, and so does a program that
    // cannot be started.
    const bool ok = ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                    ffmpeg.exitCode() == 0;
    // With loglevel "error", standard error holds only ffmpeg's error messages.
    if (!ok && error)
        *error = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    return ok;
}

} // namespace VideoFiles
