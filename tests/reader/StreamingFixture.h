#pragma once

#include "SampleServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Real MP3 recordings (made with ffmpeg and LAME) served by the sample
// server on 127.0.0.1 from a media folder of the test's own.
class StreamingFixture : public ::testing::Test {
protected:
    static QByteArray makeMp3(double seconds, int kbps, int sampleRate = 44100) {
        QTemporaryDir dir;
        const QString path = dir.filePath("tone.mp3");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
                     {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                          .arg(sampleRate)
                          .arg(seconds),
                      "-ac", "1", "-c:a", "libmp3lame", "-b:a", QString::number(kbps) + "k", path});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            return {};
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A recording of `seconds` made once per bit rate and test run.
    static QByteArray sharedMp3(double seconds, int kbps, int sampleRate = 44100) {
        static std::map<std::tuple<double, int, int>, QByteArray> made;
        auto& bytes = made[{seconds, kbps, sampleRate}];
        if (bytes.isEmpty())
            bytes = makeMp3(seconds, kbps, sampleRate);
        return bytes;
    }

    void SetUp() override {
        ASSERT_TRUE(media.isValid());
        server = std::make_unique<SampleServer>(QString(), media.path());
        ASSERT_GT(server->start(), 0);
    }

    void TearDown() override { server->stop(); }

    // Serves `bytes` at "/media/<name>" and answers its address.
    QString serve(const QString& name, const QByteArray& bytes) {
        const QString path = media.filePath("media/" + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return server->baseUrl() + "/media/" + name;
    }

    static ReplyFault fault(const std::function<void(ReplyFault&)>& edit) {
        ReplyFault f;
        edit(f);
        return f;
    }
    static ReplyFault throttled(long bytesPerSecond) {
        return fault([&](ReplyFault& f) { f.throttleBytesPerSecond = bytesPerSecond; });
    }

    static bool waitFor(const std::function<bool()>& condition, int ms = 10000) {
        return QTest::qWaitFor(condition, ms);
    }

    QTemporaryDir media;
    std::unique_ptr<SampleServer> server;
};
