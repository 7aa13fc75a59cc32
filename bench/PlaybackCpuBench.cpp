// CPU while an article plays: the application's window on the sample server
// (in-process, 127.0.0.1) with an article open whose recording is cached,
// playing into the silent clocked sink; printed as process CPU time per
// second of recording, against a floor: a minimal FFmpeg loop that decodes
// the same file into 16-bit PCM and hands it to a silent sink at the pace of
// the recording. The web engine's helper processes are printed beside it.
// Then what was painted meanwhile: paint events a second and their area, by
// class and object name.
//
//   PlaybackCpuBench [seconds=10] [rounds=3]

#include "BenchApplication.h"
#include "BenchFigures.h"
#include "core/FfmpegHandles.h"
#include "reader/ArticlePlayer.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QThread>
#include <cstdio>
#include <ctime>
#include <map>
#include <unistd.h>

namespace {

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time of the processes started by this one (the web engine's helpers), in ms.
double helperCpuMs() {
    const long tick = sysconf(_SC_CLK_TCK);
    std::map<qint64, qint64> parentOf;
    std::map<qint64, double> cpuOf;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        parentOf[pid] = fields[1].toLongLong();
        cpuOf[pid] = (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(tick);
    }
    double sum = 0;
    const qint64 self = getpid();
    for (const auto& [pid, cpu] : cpuOf) {
        for (qint64 p = parentOf[pid]; p > 1; p = parentOf.count(p) ? parentOf[p] : 0) {
            if (p == self) {
                sum += cpu;
                break;
            }
        }
    }
    return sum;
}

// Counts paint events and their area while it is installed on the application.
class PaintCounter : public QObject {
public:
    struct Count {
        int events = 0;
        qint64 pixels = 0;
    };
    std::map<std::string, Count> counts;
    bool counting = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (counting && event->type() == QEvent::Paint) {
            std::string name = watched->metaObject()->className();
            if (!watched->objectName().isEmpty())
                name += " " + watched->objectName().toStdString();
            const QRect r = static_cast<QPaintEvent*>(event)->rect();
            Count& c = counts[name];
            ++c.events;
            c.pixels += qint64(r.width()) * r.height();
        }
        return QObject::eventFilter(watched, event);
    }
};

// The floor: FFmpeg decodes `path` into 16-bit stereo PCM at 44.1 kHz and a
// silent sink takes it at the recording's pace (a quarter second ahead).
// Answers the CPU milliseconds taken over `seconds` of the recording.
double floorCpuMs(const QString& path, double seconds) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return -1;
    FormatContextPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return -1;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
        return -1;
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), parameters);
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return -1;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swrRaw = nullptr;
    swr_alloc_set_opts2(&swrRaw, &stereo, AV_SAMPLE_FMT_S16, 44100, &decoder->ch_layout,
                        decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
    SwrContextPtr swr(swrRaw);
    if (!swr || swr_init(swr.get()) < 0)
        return -1;
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    std::vector<uint8_t> pcm;
    double queuedSeconds = 0;
    QElapsedTimer wall;
    wall.start();
    const double startCpu = processCpuMs();
    while (queuedSeconds < seconds && av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream &&
            avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
            while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                const int capacity = swr_get_out_samples(swr.get(), frame->nb_samples);
                pcm.resize(size_t(capacity) * 4);
                uint8_t* out = pcm.data();
                const int converted = swr_convert(swr.get(), &out, capacity,
                                                  const_cast<const uint8_t**>(frame->extended_data),
                                                  frame->nb_samples);
                queuedSeconds += double(std::max(0, converted)) / 44100;
            }
        }
        av_packet_unref(packet.get());
        // The sink plays in real time: wait until it has room again.
        const double ahead = queuedSeconds - double(wall.elapsed()) / 1000 - 0.25;
        if (ahead > 0)
            QThread::usleep(static_cast<unsigned long>(ahead * 1e6));
    }
    const double waitEnd = seconds - double(wall.elapsed()) / 1000;
    if (waitEnd > 0)
        QThread::usleep(static_cast<unsigned long>(waitEnd * 1e6));
    return processCpuMs() - startCpu;
}

} // namespace

int main(int argc, char** argv) {
    BenchApplication::prepare();
    const double seconds = BenchApplication::argument(argc, argv, 1, 10);
    const int rounds = int(BenchApplication::argument(argc, argv, 2, 3));
    QApplication app(argc, argv);
    BenchApplication application;
    if (!application.start())
        return 1;
    const DeviceInfo& device = application.device;
    FeedViewController* feed = application.feed;
    NavigationController* nav = application.nav;
    int rc = 0;
    {
        // The longest recording of the list, cached as a finished download leaves it.
        int longest = 0;
        for (int i = 0; i < feed->items().size(); ++i)
            if (feed->items()[i].audioLength.toDouble() >
                feed->items()[longest].audioLength.toDouble())
                longest = i;
        const ItemRow item = feed->items()[longest];
        const QString recording = QDir(device.cachesPath).filePath(item.guid + ".mp3");
        QFile::copy(application.server.mediaDir() + "/media/2024/" + item.guid + ".mp3", recording);
        const double length = item.audioLength.toDouble();
        std::printf("%s: %.0f s recording, measured over %.1f s, %d rounds\n",
                    qPrintable(item.guid), length, seconds, rounds);

        PaintCounter paints;
        app.installEventFilter(&paints);
        BenchFigures ours;
        BenchFigures helpers;
        BenchFigures floor;
        for (int round = 0; round < rounds && rc == 0; ++round) {
            feed->didSelectRow(longest);
            auto* article = qobject_cast<ArticleViewController*>(nav->topViewController());
            // The page's load and the recording's start are waited for one
            // after the other: each happens once, whatever the machine's load.
            const bool shown = article && runUntil(
                                              [article] {
                                                  ArticleWebView* web = article->articleView1();
                                                  return web && !web->isPageLoading();
                                              },
                                              kHangGuardMs);
            if (!shown) {
                std::fprintf(stderr, "the article's page never finished loading\n");
                rc = 1;
                break;
            }
            const bool playing = runUntil(
                [article] {
                    return article->player() && article->player()->isPlaying() &&
                           article->getCurrentTime() > 1;
                },
                kHangGuardMs);
            if (!playing) {
                std::fprintf(stderr, "the article did not play\n");
                rc = 1;
                break;
            }
            paints.counting = true;
            const double cpu = processCpuMs();
            const double helperCpu = helperCpuMs();
            QElapsedTimer wall;
            wall.start();
            runUntil([] { return false; }, int(seconds * 1000));
            const double elapsed = double(wall.elapsed()) / 1000;
            ours.add((processCpuMs() - cpu) / elapsed);
            helpers.add((helperCpuMs() - helperCpu) / elapsed);
            paints.counting = false;
            nav->popViewController(false);
            runUntil([] { return false; }, 200);
            floor.add(floorCpuMs(recording, seconds) / seconds);
        }
        if (rc == 0) {
            std::printf("web engine helper processes: min %.2f, median %.2f ms a second\n",
                        helpers.min(), helpers.median());
            BenchFigures::printRatio("CPU a second of playback", ours, floor, "ms", "at most 2");
            const double total = seconds * rounds;
            std::printf("painted while playing (events and pixels a second):\n");
            for (const auto& [name, count] : paints.counts)
                std::printf("  %-40s %6.1f %9.0f\n", name.c_str(), count.events / total,
                            double(count.pixels) / total);
        }
    }
    return rc;
}
