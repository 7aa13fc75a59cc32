#pragma once

#include "SampleServer.h"
#include "reader/Mp3FrameParser.h"
#include "support/AudioFiles.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WaitFor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Real MP3 recordings (made with ffmpeg and LAME) served by the sample
// server on 127.0.0.1 from a media folder of the test's own.
class StreamingFixture : public ::testing::Test {
protected:
    // A recording (mono, made once per test run) as the server sends it.
    static QByteArray sharedMp3(double seconds, int kbps, int sampleRate = 44100) {
        QFile file(AudioFiles::sharedMp3({seconds, sampleRate, 1, kbps}));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // `mp3` with `junk` after every `every`-th frame (the header frame
    // counted), as damage or a careless muxer leaves it; with `into` > 0 the
    // junk goes that many bytes into the next frame instead (1 to 3: inside
    // its header).
    static QByteArray withJunkBetweenFrames(const QByteArray& mp3, int every,
                                            const QByteArray& junk, int into = 0) {
        Mp3FrameParser parser(nullptr, nullptr);
        parser.parse(mp3);
        qint64 at = parser.dataOffset();
        QByteArray out = mp3.left(at);
        bool junkDue = false;
        for (int frames = 1; at + 4 <= mp3.size(); ++frames) {
            const auto header =
                Mp3FrameHeader::decode(reinterpret_cast<const uchar*>(mp3.constData()) + at);
            if (!header)
                break;
            const QByteArray frame = mp3.mid(at, header->frameBytes());
            out += junkDue ? frame.left(into) + junk + frame.mid(into) : frame;
            at += header->frameBytes();
            junkDue = frames % every == 0 && at < mp3.size();
            if (junkDue && into == 0) {
                out += junk;
                junkDue = false;
            }
        }
        return out + mp3.mid(at);
    }

    void SetUp() override {
        ASSERT_TRUE(media.isValid());
        server = std::make_unique<SampleServer>(QString(), media.path());
        ASSERT_GT(server->start(), 0);
    }

    void TearDown() override { server->stop(); }

    // Serves `bytes` at "/media/<name>" and answers its address.
    QString serve(const QString& name, const QByteArray& bytes) {
        EXPECT_TRUE(TestFiles::write(media.filePath("media/" + name), bytes));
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

    static bool waitFor(const std::function<bool()>& condition, int ms = kPatientWaitMs) {
        return QTest::qWaitFor(condition, ms);
    }

    QTemporaryDir media;
    std::unique_ptr<SampleServer> server;
};

// Players on the shared state of a test environment: the network runs in
// real time, the feed and the silent sink on the manual clock.
class StreamingPlayerFixture : public StreamingFixture {
protected:
    // Serves `recording` at "/media/<guid>.mp3".
    void SetUp(const QByteArray& bytes, const QString& guid) {
        StreamingFixture::SetUp();
        env.sites = {server->baseUrl()};
        gVars = &env.startGlobals();
        recording = bytes;
        ASSERT_FALSE(recording.isEmpty());
        address = serve(guid + ".mp3", recording);
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StreamingFixture::TearDown();
    }

    // Moves the manual clock on in small steps, letting queued calls run.
    void advance(qint64 ms) {
        for (qint64 done = 0; done < ms; done += 20) {
            env.clock().advance(std::min<qint64>(20, ms - done));
            QCoreApplication::processEvents();
        }
    }
    // Advances until `condition` holds, at most `ms` of clock time.
    bool advanceUntil(const std::function<bool()>& condition, qint64 ms = 20000) {
        for (qint64 done = 0; done < ms && !condition(); done += 20)
            advance(20);
        return condition();
    }
    QString cacheFile(const QString& guid) const { return env.caches() + "/" + guid + ".mp3"; }

    TestEnvironment env;
    GlobalVariables* gVars = nullptr;
    QByteArray recording;
    QString address;
};
