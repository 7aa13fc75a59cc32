// Memory kept per article: the application's own window and home screen on
// the sample server (in-process, 127.0.0.1), then articles opened from the
// home list, played a moment and left with the back button, the way a
// reader goes through the news. After a warm-up, the growth of the
// process's resident memory and of the heap in use (both after freed heap
// is handed back to the system) is printed per article.
// Aim: under 20 kB per article.
//
//   ArticleSoakBench [articles=300] [warm-up=30] [play-ms=500]

#include "BenchApplication.h"
#include "reader/ArticlePlayer.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "reader/PlayerBarController.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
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
    BenchApplication::prepare();
    const int articles = int(BenchApplication::argument(argc, argv, 1, 300));
    const int warmUp = int(BenchApplication::argument(argc, argv, 2, 30));
    const int playMs = int(BenchApplication::argument(argc, argv, 3, 500));
    QApplication app(argc, argv);
    BenchApplication application;
    if (!application.start())
        return 1;
    FeedViewController* feed = application.feed;
    NavigationController* nav = application.nav;
    int rc = 0;
    {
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
                kHangGuardMs);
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
                    "%d pages never shown\n",
                    articles, start.rss, end.rss, start.heap, end.heap,
                    (end.rss - start.rss) / std::max(1, articles),
                    (end.heap - start.heap) / std::max(1, articles), failures);
        rc = failures > articles / 10 ? 1 : 0;
    }
    return rc;
}
