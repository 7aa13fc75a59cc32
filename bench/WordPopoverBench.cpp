// From a double click on a word of the article page to the word popover
// shown with its translation from the built Japanese dictionary: the
// window system's events (press, release, double click, release) go to the
// page's widget as a mouse would send them, and the clock stops when the
// popover is visible. The floor is one lookup of the same word with the page
// asked for the selection and its rectangle, the work the popover needs once
// the page has selected the word. Figures are min and median in
// milliseconds; the goal is a popover within 30 ms of the double click.
//   QT_QPA_PLATFORM=offscreen build/bench/WordPopoverBench [runs]

#include "BenchFigures.h"
#include "HangGuard.h"
#include "platform/SystemClock.h"
#include "reader/ArticleDictionary.h"
#include "reader/ArticlePageScript.h"
#include "reader/ArticleSchemes.h"
#include "reader/ArticleWebView.h"
#include "reader/WordPopover.h"
#include "support/DoubleClick.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>

namespace {

constexpr int kDefaultRuns = 30;

const char* kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<link rel="stylesheet" href="articlePage.css">
<script src="articlePage.js"></script>
<style>
  body { margin: 0; }
  #line { position: absolute; left: 40px; top: 300px; font: 16px sans-serif; }
</style>
</head><body><p id="line">Students study the news every morning.</p></body></html>)";

// Runs the event loop until `done` or `ms` have passed.
template <typename Done> bool waitUntil(Done done, int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

bool popoverShown(ArticleWebView& view) {
    return view.popoverView() && view.popoverView()->isVisible();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ArticleSchemes::registerBeforeApplication();
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : kDefaultRuns;

    QTemporaryDir data;
    SystemClock clock;
    QWidget host;
    host.resize(800, 600);
    auto* view =
        new ArticleWebView(clock, data.filePath("Caches"), QString(QUILLORY_RESOURCES_DIR), &host);
    view->setGeometry(0, 0, 800, 600);
    DictionarySetup setup;
    setup.translationLanguage = "ja";
    setup.builtInDictionary = true;
    setup.documentPath = data.path() + "/";
    setup.resourcesPath = QUILLORY_RESOURCES_DIR;
    view->setUpDictionary(setup);
    host.show();
    if (!waitUntil([&] { return host.windowHandle() && host.windowHandle()->isExposed(); },
                   kHangGuardMs) ||
        !view->dictionary()->checkDictionary()) {
        std::printf("no window or no dictionary\n");
        return 1;
    }
    bool loaded = false;
    QObject::connect(view, &ArticleWebView::articlePageLoaded, [&loaded] { loaded = true; });
    view->loadArticleHtml(kPage, "bench");
    if (!waitUntil([&] { return loaded; }, kHangGuardMs)) {
        std::printf("the page did not load\n");
        return 1;
    }
    // The middle of "study", from the page's own rectangle of the word.
    const QStringList r =
        view->evaluateScript("(function () { var t = document.getElementById('line').firstChild;"
                             " var range = document.createRange(); range.setStart(t, 9);"
                             " range.setEnd(t, 14); var b = range.getBoundingClientRect();"
                             " return [b.left, b.top, b.width, b.height].map(Math.round)"
                             ".join(','); })()",
                             kHangGuardMs)
            .split(',');
    if (r.size() != 4) {
        std::printf("no word on the page\n");
        return 1;
    }
    const QPoint onWord(r[0].toInt() + r[2].toInt() / 2, r[1].toInt() + r[3].toInt() / 2);
    QWidget* page = view->focusProxy();

    BenchFigures ours;
    BenchFigures floor;
    for (int i = 0; i <= runs; ++i) { // the first run warms up
        view->dismissPopover();
        view->evaluateScript("window.getSelection().removeAllRanges()", kHangGuardMs);
        // a new gesture, not a triple click
        waitUntil([] { return false; }, QApplication::doubleClickInterval() + 50);
        QElapsedTimer elapsed;
        elapsed.start();
        sendDoubleClick(page, onWord);
        waitUntil([&] { return popoverShown(*view); }, kHangGuardMs);
        const double popover = double(elapsed.nsecsElapsed()) / 1e6;
        if (!popoverShown(*view) || view->popoverView()->labEnglish()->text() != "study") {
            std::printf("run %d: no popover for the word (%s; taken %s; selection %s)\n", i,
                        popoverShown(*view) ? qPrintable(view->popoverView()->labEnglish()->text())
                                            : "hidden",
                        qPrintable(view->evaluateScript(ArticlePageScript::doubleClicksTaken())),
                        qPrintable(view->evaluateScript(ArticlePageScript::selectedText())));
            return 1;
        }
        // The same lookup with the selection already made.
        elapsed.restart();
        view->evaluateScript(ArticlePageScript::getRectForSelectedText(), kHangGuardMs);
        view->evaluateScript(ArticlePageScript::selectedText(), kHangGuardMs);
        view->dictionary()->getTranslation("study");
        const double work = double(elapsed.nsecsElapsed()) / 1e6;
        if (i > 0) {
            ours.add(popover);
            floor.add(work);
        }
    }
    BenchFigures::printRatio("Double click to word popover, against the lookup itself", ours, floor,
                             "ms", "a popover within 30 ms of the double click");
    std::printf("popover median %.2f ms (goal: at most 30 ms)\n", ours.median());
    delete view;
    return 0;
}
