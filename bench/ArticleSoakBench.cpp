// Memory kept per article: the application's own window and home screen on
// the sample server (in-process, 127.0.0.1), then articles opened from the
// home list, played a moment and left with the back button, the way a
// reader goes through the news. After a warm-up, the growth of the
// process's resident memory and of the heap in use (both after freed heap
// is handed back to the system) is printed per article.
// Aim: under 20 kB per article.
//
//   ArticleSoakBench [articles=300] [warm-up=30] [play-ms=500]

#include "SampleServer.h"
#include "app/AppDelegate.h"
#include "browse/FeedViewController.h"
#include "browse/HomeViewController.h"
#include "core/GlobalVariables.h"
#include "platform/MediaBackend.h"
#include "platform/NavigationController.h"
#include "platform/Platform.h"
#include "platform/SilentAudioSink.h"
#include "platform/SystemClock.h"
#include "reader/ArticlePlayer.h"
#include "reader/ArticleSchemes.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "reader/PlayerBarController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

double residentKb() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024 : 0;
}

double heapKb() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024;
}

// Runs the event loop until `done` holds or `ms` pass; answers `done`.
bool runUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

void runFor(int ms) {
    runUntil([] { return false; }, ms);
}

// Lets deferred deletions and the posts they cause run.
void drain() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    runFor(50);
}

struct Sample {
    int articles = 0;
    double rss = 0;
    double heap = 0;
};

Sample sample(int articles) {
    drain();
    malloc_trim(0);
    return {articles, residentKb(), heapKb()};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const int articles = argc > 1 ? std::atoi(argv[1]) : 300;
    const int warmUp = argc > 2 ? std::atoi(argv[2]) : 30;
    const int playMs = argc > 3 ? std::atoi(argv[3]) : 500;
    ArticleSchemes::registerBeforeApplication();
    MediaBackend::chooseBeforeUse();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    SampleServer server;
    if (server.start() <= 0) {
        std::fprintf(stderr, "the sample server did not start\n");
        return 1;
    }
    DeviceInfo device = DeviceInfo::fromSystem();
    device.homePath = dir.path();
    device.documentsPath = dir.filePath("Documents");
    device.cachesPath = dir.filePath("Library/Caches");
    device.idiom = DeviceIdiom::Tablet;
    QDir().mkpath(device.documentsPath);
    QDir().mkpath(device.cachesPath);
    std::unique_ptr<Platform> platform = Platform::recording(device);
    platform->clock = std::make_unique<SystemClock>();
    Platform* p = platform.get();
    platform->makeAudioSink = [p] { return std::make_unique<SilentAudioSink>(*p->clock); };
    GlobalVariables gVars(*platform);
    gVars.setSites({server.baseUrl()});
    gVars.startUp();
    GlobalVariables::setInstance(&gVars);

    int rc = 0;
    {
        AppDelegate delegate(gVars);
        delegate.didFinishLaunching();
        HomeViewController* home = delegate.homeView();
        NavigationController* nav = home->navigationController();
        delegate.applicationDidBecomeActive();
        home->doRefresh();
        // A tablet shows the newest articles in the pane beside the publishers.
        FeedViewController* feed = home->feedViewController();
        if (!feed || !runUntil([feed] { return feed->items().size() >= 5; }, 30000)) {
            std::fprintf(stderr, "the home list did not fill\n");
            GlobalVariables::setInstance(nullptr);
            return 1;
        }
        const int rows = int(feed->items().size());
        std::printf("%d articles in the home list; %d opened after %d of warm-up, each played "
                    "%d ms\n",
                    rows, articles, warmUp, playMs);
        std::fflush(stdout);

        Sample start;
        int failures = 0;
        for (int i = 0; i < warmUp + articles; ++i) {
            if (i == warmUp)
                start = sample(0);
            feed->didSelectRow(i % rows);
            auto* article = qobject_cast<ArticleViewController*>(nav->topViewController());
            if (!article) {
                ++failures;
                continue;
            }
            const bool loaded = runUntil(
                [article] {
                    ArticleWebView* web = article->articleView1();
                    return web && !web->isPageLoading() && web->pageGuid() == article->stringGuid();
                },
                20000);
            if (!loaded)
                ++failures;
            if (!article->player() || !article->player()->isPlaying())
                article->playerBarController().pressButton("play");
            runFor(playMs);
            // The home screen shows again and releases the article.
            nav->popViewController(true);
            const int done = i + 1 - warmUp;
            if (done > 0 && done % 50 == 0) {
                const Sample now = sample(done);
                std::printf("after %3d: rss %.0f kB, heap in use %.0f kB; per article since "
                            "the warm-up: rss %.1f kB, heap %.1f kB\n",
                            done, now.rss, now.heap, (now.rss - start.rss) / done,
                            (now.heap - start.heap) / done);
                std::fflush(stdout);
            }
        }
        const Sample end = sample(articles);
        std::printf("%d articles: rss %.0f -> %.0f kB, heap in use %.0f -> %.0f kB; "
                    "growth per article: rss %.1f kB, heap %.1f kB (aim: under 20 kB); "
                    "%d pages not shown in time\n",
                    articles, start.rss, end.rss, start.heap, end.heap,
                    (end.rss - start.rss) / std::max(1, articles),
                    (end.heap - start.heap) / std::max(1, articles), failures);
        rc = failures > articles / 10 ? 1 : 0;
    }
    GlobalVariables::setInstance(nullptr);
    server.stop();
    return rc;
}
