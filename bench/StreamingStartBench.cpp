// Time to first sound of the streaming player on loopback: from start() to
// the first buffers handed to the sink, for a 64 and a 128 kbps recording
// (made here with ffmpeg's LAME encoder) served by the sample server with
// its body throttled to twice the bit rate. Printed as min and median against
// the network floor: the bytes that fill the first 15 buffers over the
// throttled rate, the soonest any player could start.

#include "BenchFigures.h"
#include "HangGuard.h"
#include "SampleServer.h"
#include "core/GlobalVariables.h"
#include "platform/AudioOutputQueue.h"
#include "platform/SilentAudioSink.h"
#include "platform/SystemClock.h"
#include "reader/Mp3FrameParser.h"
#include "reader/ProgressivePlayer.h"
#include "support/AudioFiles.cpp"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Tells when the player first hands the sink its queue.
class TimedSink : public AudioSink {
public:
    TimedSink(std::unique_ptr<AudioSink> inner, std::function<void()> started)
        : m_inner(std::move(inner)), m_started(std::move(started)) {}
    AudioFormat format() const override { return m_inner->format(); }
    // The inner sink starts first, so the callback fires only after the queue has been handed
    // over. It fires on every start, so the benchmark clears its callback after each run.
    void start(std::shared_ptr<AudioOutputQueue> queue) override {
        m_inner->start(std::move(queue));
        m_started();
    }
    void suspend() override { m_inner->suspend(); }
    void resume() override { m_inner->resume(); }
    void stop() override { m_inner->stop(); }
    bool isRunning() const override { return m_inner->isRunning(); }
    qint64 playedFrames() override { return m_inner->playedFrames(); }

private:
    std::unique_ptr<AudioSink> m_inner;
    std::function<void()> m_started;
};

struct Recording {
    QByteArray bytes;
    qint64 bytesToStart = 0; // through the frame that completes the 15th buffer
};

// Fills buffers the way the player does: the 15th buffer is enqueued when
// the first frame of the 16th arrives. Answers the bytes up to that frame's end.
qint64 bytesToStart(const QByteArray& mp3) {
    qint64 result = 0;
    int enqueued = 0;
    int filled = 0;
    // The callback needs the parser's packetSizeUpperBound, but the lambda exists before the
    // parser. `self` is set just after construction and before any parse call.
    Mp3FrameParser* self = nullptr;
    Mp3FrameParser parser(nullptr, [&](const QByteArray& bytes,
                                       const std::vector<Mp3FrameParser::PacketDescription>& d) {
        const int bound = self->packetSizeUpperBound();
        for (const auto& packet : d) {
            // Once the answer is known, every later packet and every later callback is ignored.
            if (result > 0)
                return;
            // A packet that would overflow the current buffer closes that buffer as enqueued and
            // starts a new one, as the player fills them. The count reaching kBuffersToStart
            // happens on the first packet of the next buffer.
            if (filled + packet.dataByteSize > bound) {
                filled = 0;
                if (++enqueued == ProgressivePlayer::kBuffersToStart) {
                    const QByteArray frame = bytes.mid(packet.startOffset, packet.dataByteSize);
                    // startOffset is a position in the callback's `bytes`, not in the file. The
                    // frame is found in the whole file by its content, and its end is the answer.
                    result = mp3.indexOf(frame) + frame.size();
                    return;
                }
            }
            filled += packet.dataByteSize;
        }
    });
    self = &parser;
    // The file is fed in kFeedBytes chunks, as the download hands them over, until an answer
    // exists. If the file ends first, the answer stays 0.
    for (qsizetype at = 0; at < mp3.size() && result == 0; at += ProgressivePlayer::kFeedBytes)
        parser.parse(mp3.mid(at, ProgressivePlayer::kFeedBytes));
    return result;
}

// One server, platform and set of globals serve every iteration. Only onSinkStart changes per run.
struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<SampleServer> server;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<GlobalVariables> globals;
    std::map<int, Recording> recordings;
    std::function<void()> onSinkStart;

    Bench() {
        QDir().mkpath(dir.filePath("media/media"));
        for (int kbps : {64, 128}) {
            const QString path = dir.filePath(QString("media/media/tone-%1.mp3").arg(kbps));
            AudioFiles::makeMp3(path, {30.0, 44100, 2, kbps});
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            Recording r;
            r.bytes = file.readAll();
            r.bytesToStart = bytesToStart(r.bytes);
            recordings[kbps] = r;
        }
        // The server serves dir/media, so media/media/tone-64.mp3 is fetched as
        // /media/tone-64.mp3.
        server = std::make_unique<SampleServer>(QString(), dir.filePath("media"));
        server->start();
        DeviceInfo device;
        device.documentsPath = dir.filePath("Documents");
        device.cachesPath = dir.filePath("Caches");
        device.homePath = dir.path();
        platform = Platform::recording(device);
        platform->clock = std::make_unique<SystemClock>();
        Platform* p = platform.get();
        // Every sink the player makes is wrapped, so its start reaches whatever onSinkStart is set
        // to at that moment.
        platform->makeAudioSink = [this, p]() -> std::unique_ptr<AudioSink> {
            return std::make_unique<TimedSink>(std::make_unique<SilentAudioSink>(*p->clock),
                                               [this] {
                                                   if (onSinkStart)
                                                       onSinkStart();
                                               });
        };
        globals = std::make_unique<GlobalVariables>(*platform);
        globals->setSites({server->baseUrl()});
        globals->startUp();
    }
};

Bench* g_bench = nullptr;
std::map<int, BenchFigures> g_samples;

void BM_TimeToFirstSound(benchmark::State& state) {
    const int kbps = int(state.range(0));
    Bench& bench = *g_bench;
    const std::string path = "/media/tone-" + std::to_string(kbps) + ".mp3";
    ReplyFault throttle;
    // Twice the bit rate in bytes a second: 64 kbps gives 64000 / 8 * 2 = 16000 B/s.
    throttle.throttleBytesPerSecond = kbps * 1000 / 8 * 2;
    bench.server->setFault(path, throttle);
    int run = 0;
    for (auto _ : state) {
        const QString guid = QString("bench-%1-%2").arg(kbps).arg(run++);
        ProgressivePlayer player(*bench.globals,
                                 bench.server->baseUrl() + QString::fromStdString(path), guid);
        QEventLoop loop;
        QElapsedTimer clock;
        double seconds = -1;
        // Records the time and leaves the loop. If the hang guard's timer quits the loop first,
        // seconds stays -1.
        bench.onSinkStart = [&] {
            seconds = clock.nsecsElapsed() / 1e9;
            loop.quit();
        };
        QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
        // Started just before start(), so the time covers the request, the throttled download and
        // the parsing up to the sink's start.
        clock.start();
        player.start();
        loop.exec();
        // Cleared because the lambda refers to this iteration's locals, which go out of scope. A
        // later sink start must not reach them.
        bench.onSinkStart = nullptr;
        if (seconds < 0) {
            state.SkipWithError("no sound before the hang guard");
            break;
        }
        // With UseManualTime, this figure is what the library reports, not the iteration's wall
        // time, which includes stop().
        state.SetIterationTime(seconds);
        g_samples[kbps].add(seconds * 1000);
        player.stop();
    }
}

} // namespace

BENCHMARK(BM_TimeToFirstSound)
    ->Arg(64)
    ->Arg(128)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Bench bench;
    g_bench = &bench;
    benchmark::RunSpecifiedBenchmarks();
    // The floor is the bytes to start over the throttled rate. For example, 20000 bytes at 16000
    // B/s gives 1250 ms.
    for (const auto& [kbps, recording] : bench.recordings) {
        // A recording with no samples, filtered out or failed at its first run, is skipped.
        if (!g_samples.count(kbps))
            continue;
        const int throttle = kbps * 1000 / 8 * 2;
        BenchFigures floor;
        floor.add(double(recording.bytesToStart) / throttle * 1000);
        std::printf("%d kbps: the first 15 buffers need %lld bytes; at %d B/s that is the "
                    "network floor\n",
                    kbps, static_cast<long long>(recording.bytesToStart), throttle);
        BenchFigures::printRatio(std::to_string(kbps) + " kbps, first sound", g_samples[kbps],
                                 floor, "ms", "close to 1");
    }
    g_bench = nullptr;
    benchmark::Shutdown();
    return 0;
}
