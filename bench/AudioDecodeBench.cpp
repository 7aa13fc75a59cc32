// The decoding cost of the article player: a 10-minute 128 kbps MP3, made
// here with ffmpeg's LAME encoder, decoded through the file player's path
// (frame scan, frame reads, decoding and conversion to the sink's 44.1 kHz
// stereo 16-bit, buffers through the output queue) against its floor in the
// same run: a minimal in-process FFmpeg loop (demux, decode, the same
// conversion) over the same file. `ffmpeg -i FILE -f null -` is shown beside
// them; its figure includes the process start and probing. All figures are
// CPU seconds, min and median of the runs.

#include "BenchFigures.h"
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

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

// Passed to posix_spawnp so that each child ffmpeg runs with this process's environment, including
// the PATH it is looked up on.
extern char** environ;

namespace {

// Holds the recording for the whole run, so one encode serves all three benchmarks; the folder
// goes away when this object is destroyed at exit.
QTemporaryDir g_dir;
// CPU seconds per iteration of the player's path, the floor loop and the ffmpeg child; main reads
// all three after every benchmark has run.
BenchFigures g_ours;
BenchFigures g_floor;
BenchFigures g_ffmpeg;

// Runs a command and returns the CPU seconds (user + system) it used, or -1.
double childCpuSeconds(const std::vector<std::string>& args) {
    // The pointers refer into `args`, which outlives the spawn; the const_cast only fits
    // posix_spawnp's parameter type.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard input reads /dev/null, so it cannot block waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and fills in its resource use; a child that was killed or exited
    // non-zero counts as failure, so a failed encode reads as no recording.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // Worked example: 1 s plus 250000 µs gives 1.25 s.
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Counts only the calling thread's CPU time, so work done on any other thread is not included in
// the figures that use it.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

const std::string& recording() {
    // A function-local static is built once, on the first call, so the ten-minute encode runs once
    // however many benchmarks ask for it.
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
        // An empty path marks a failed encode; each benchmark checks for it and skips with an
        // error.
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
    // 44.1 kHz stereo, the same output format the floor loop converts to.
    const AudioFormat sinkFormat{44100, 2};
    qint64 frames = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        // The frame scan is inside the timed part, so every iteration pays for indexing the file
        // again.
        auto index = Mp3FrameIndex::scan(QString::fromStdString(file));
        AudioFileDecoder decoder(index, sinkFormat);
        AudioOutputQueue queue(sinkFormat, 16, 8192);
        if (!decoder.open()) {
            state.SkipWithError("the recording did not open");
            return;
        }
        // Reset each pass, so the counter reports the frames made by the last iteration.
        frames = 0;
        while (!decoder.atEnd()) {
            QByteArray pcm;
            // A chunk the size of one queue buffer; a failed decode ends the loop with a partial
            // count.
            if (!decoder.decodeChunk(queue.framesPerBuffer(), pcm))
                break;
            // Each chunk is queued under the queue's current generation and then read straight
            // back out with no destination, so the buffers pass through the queue and only the
            // bytes drained are counted as frames.
            queue.tryEnqueue(std::move(pcm), queue.generation());
            frames +=
                sinkFormat.framesForBytes(queue.read(nullptr, std::numeric_limits<qint64>::max()));
        }
        const double cpu = threadCpuSeconds() - start;
        g_ours.add(cpu);
        // With UseManualTime the reported time is this CPU figure, not wall time.
        state.SetIterationTime(cpu);
    }
    // Seconds of audio made; for example, 26,460,000 frames at 44100 Hz gives 600 s, the length of
    // the encode.
    state.counters["audio_s"] = double(frames) / sinkFormat.sampleRate;
}

void BM_FfmpegNull(benchmark::State& state) {
    const std::string& file = recording();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the recording");
        return;
    }
    for (auto _ : state) {
        // Process start and probing are inside this figure, which the floor does not pay.
        const double cpu = childCpuSeconds({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel",
                                            "error", "-i", file, "-f", "null", "-"});
        if (cpu < 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        g_ffmpeg.add(cpu);
        state.SetIterationTime(cpu);
    }
}

// The floor: the least an FFmpeg program does to turn the file into the
// sink's samples. Answers the frames made, or -1.
qint64 minimalDecode(const std::string& file) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return -1;
    // The stream's codec is known only once probed.
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return -1;
    }
    // Stays -1 unless every setup step below succeeds.
    qint64 frames = -1;
    const AVCodec* codec = nullptr;
    // Also hands back the stream's decoder through `codec`; a negative index leaves the context
    // null and the chain below short-circuits.
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    AVCodecContext* context = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    SwrContext* swr = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // Each step runs only if the one before succeeded; the frees at the end accept null, so any
    // partial setup is released.
    if (context && avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(context, codec, nullptr) >= 0 &&
        swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &context->ch_layout,
                            context->sample_fmt, context->sample_rate, 0, nullptr) >= 0 &&
        swr_init(swr) >= 0) {
        frames = 0;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // 8192 frames of stereo 16-bit samples, 4 bytes each, matching the out count passed to
        // swr_convert.
        std::vector<uint8_t> out(4 * 8192);
        // Pulls every frame the decoder has ready; converted samples overwrite the same buffer,
        // since only their count is kept.
        const auto drain = [&] {
            while (avcodec_receive_frame(context, frame) >= 0) {
                uint8_t* planes[] = {out.data()};
                const int made = swr_convert(swr, planes, 8192,
                                             const_cast<const uint8_t**>(frame->extended_data),
                                             frame->nb_samples);
                // A negative result from swr_convert counts as no frames.
                frames += made > 0 ? made : 0;
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0)
                drain();
            // Releases the packet's data before av_read_frame fills it again.
            av_packet_unref(packet);
        }
        // A null packet puts the decoder into draining, so the frames it still holds come out in
        // the final drain.
        avcodec_send_packet(context, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    swr_free(&swr);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return frames;
}

void BM_MinimalFfmpegLoop(benchmark::State& state) {
    const std::string& file = recording();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the recording");
        return;
    }
    for (auto _ : state) {
        // Opening and probing the file are timed too, as the player's path times its own scan.
        const double start = threadCpuSeconds();
        const qint64 frames = minimalDecode(file);
        const double cpu = threadCpuSeconds() - start;
        // Zero frames is treated like a failure, since it gives no floor to compare against.
        if (frames <= 0) {
            state.SkipWithError("the minimal loop could not decode the recording");
            return;
        }
        g_floor.add(cpu);
        state.SetIterationTime(cpu);
    }
}

} // namespace

BENCHMARK(BM_PlayerDecodingPath)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MinimalFfmpegLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// Fewer runs, as each one starts a process and decodes all ten minutes.
BENCHMARK(BM_FfmpegNull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Keeps warnings from the in-process FFmpeg libraries out of the printed table.
    av_log_set_level(AV_LOG_ERROR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Printed after every benchmark has run, since each ratio needs both figure sets filled.
    BenchFigures::printRatio("10-minute 128 kbps MP3, the player's decoding", g_ours, g_floor,
                             "CPU s", "at most 1.5");
    BenchFigures::printRatio("10-minute 128 kbps MP3, ffmpeg -f null (process start included)",
                             g_ffmpeg, g_floor, "CPU s", "");
    benchmark::Shutdown();
    return 0;
}
