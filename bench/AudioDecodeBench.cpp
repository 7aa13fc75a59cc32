// The decoding cost of the article player: a 10-minute 128 kbps MP3, made
// here with ffmpeg's LAME encoder, decoded through the file player's path
// (frame scan, frame reads, decoding and conversion to the sink's 44.1 kHz
// stereo 16-bit, buffers through the output queue) against
// `ffmpeg -i FILE -f null -` on the same file in the same run. Both figures
// are CPU seconds; the aim is at most 1.5 times ffmpeg's own.

#include "platform/AudioOutputQueue.h"
#include "reader/AudioFileDecoder.h"
#include "reader/Mp3FrameIndex.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

QTemporaryDir g_dir;
double g_oursBest = std::numeric_limits<double>::max();
double g_ffmpegBest = std::numeric_limits<double>::max();

// Runs a command and returns the CPU seconds (user + system) it used, or -1.
double childCpuSeconds(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

const std::string& recording() {
    static const std::string path = [] {
        const std::string file = g_dir.filePath("ten-minutes-128k.mp3").toStdString();
        // A tone under pink noise: a signal with the spread of real speech.
        const double cpu =
            childCpuSeconds({"ffmpeg",
                             "-nostdin",
                             "-hide_banner",
                             "-loglevel",
                             "error",
                             "-y",
                             "-f",
                             "lavfi",
                             "-i",
                             "sine=frequency=440:duration=600:sample_rate=44100",
                             "-f",
                             "lavfi",
                             "-i",
                             "anoisesrc=color=pink:amplitude=0.1:duration=600:sample_rate=44100",
                             "-filter_complex",
                             "[0][1]amix=inputs=2,aformat=channel_layouts=stereo",
                             "-c:a",
                             "libmp3lame",
                             "-b:a",
                             "128k",
                             file});
        return cpu < 0 ? std::string() : file;
    }();
    return path;
}

void BM_PlayerDecodingPath(benchmark::State& state) {
    const std::string& file = recording();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the recording");
        return;
    }
    const AudioFormat sinkFormat{44100, 2};
    qint64 frames = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        auto index = Mp3FrameIndex::scan(QString::fromStdString(file));
        AudioFileDecoder decoder(index, sinkFormat);
        AudioOutputQueue queue(sinkFormat, 16, 8192);
        if (!decoder.open()) {
            state.SkipWithError("the recording did not open");
            return;
        }
        frames = 0;
        while (!decoder.atEnd()) {
            QByteArray pcm;
            if (!decoder.decodeChunk(queue.framesPerBuffer(), pcm))
                break;
            queue.tryEnqueue(std::move(pcm), queue.generation());
            frames +=
                sinkFormat.framesForBytes(queue.read(nullptr, std::numeric_limits<qint64>::max()));
        }
        const double cpu = threadCpuSeconds() - start;
        g_oursBest = std::min(g_oursBest, cpu);
        state.SetIterationTime(cpu);
    }
    state.counters["audio_s"] = double(frames) / sinkFormat.sampleRate;
}

void BM_FfmpegNull(benchmark::State& state) {
    const std::string& file = recording();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the recording");
        return;
    }
    for (auto _ : state) {
        const double cpu = childCpuSeconds({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel",
                                            "error", "-i", file, "-f", "null", "-"});
        if (cpu < 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        g_ffmpegBest = std::min(g_ffmpegBest, cpu);
        state.SetIterationTime(cpu);
    }
}

} // namespace

BENCHMARK(BM_PlayerDecodingPath)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FfmpegNull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_oursBest < std::numeric_limits<double>::max() &&
        g_ffmpegBest < std::numeric_limits<double>::max() && g_ffmpegBest > 0)
        std::printf("10-minute 128 kbps MP3, best of 3: player's decoding %.3f CPU s, ffmpeg -f "
                    "null %.3f CPU s, "
                    "ratio %.2f (aim: at most 1.5)\n",
                    g_oursBest, g_ffmpegBest, g_oursBest / g_ffmpegBest);
    benchmark::Shutdown();
    return 0;
}
