/*
 * Tests that ArticleWebView shows filled article templates from the cache folder through its own
 * qlcache scheme, starts each page once, and passes the page's jsBridge navigations to the
 * application as BridgeRequest values. They also cover what it refuses: frame calls, links and
 * store calls without a recent click, and files outside the cache and resource folders. SetUp
 * builds an 800x600 view whose bridge handler appends every request to `calls` and saves a small
 * red picture in the cache folder. Each test then calls `load`, which waits for articlePageLoaded,
 * before it questions the page through `eval`, `waitFor` and `waitForCalls`. Timers inside the
 * view run on the test environment's clock, so tests advance that clock by hand.
 */
#include "reader/ArticleWebView.h"
#include "SampleContent.h"
#include "SampleServer.h"
#include "reader/ArticlePageScript.h"
#include "reader/ArticleSchemes.h"
#include "reader/ArticleTemplate.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <httplib.h>

namespace {

// Bounds every wait below, from page loads to polls for bridge calls.
constexpr int kWaitMs = kPatientWaitMs;

// A page with the real page script, three paragraphs with translations, and
// a counter of its start-ups.
const char* kArticlePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="guid" content="guid-1">
<style><!-- CSS --></style>
<script><!-- Variables --></script>
<link rel="stylesheet" href="articlePage.css">
<script src="articlePage.js"></script>
<script>
  var initCount = 0;
  var pageInit = initArticlePage;
  initArticlePage = function () { initCount++; pageInit(); };
</script>
</head><body>
<h1 class="title"><!-- title --></h1><div class="pubDate"><!-- pubDate --><!-- shareImage --></div>
<!-- image -->
<div class="section" data-time="00:00:00"><p>One</p><div id="tran1">Eins</div></div>
<div class="section" data-time="00:05:00"><p>Two</p><div id="tran2">Zwei</div></div>
<div class="section" data-time="00:10:50"><p>Three</p><div id="tran3">Drei</div></div>
EXTRA
</body></html>)";

// Each test gets a fresh environment, view and call list.
class ArticleWebViewTest : public ::testing::Test {
protected:
    // Replaces any earlier view, so the old one and its page go away. A view made here has none of
    // the handlers that SetUp attaches afterwards.
    void makeView() {
        view = std::make_unique<ArticleWebView>(env.clock(), env.caches(),
                                                QString(QUILLORY_RESOURCES_DIR));
        view->resize(800, 600);
        view->show();
    }

    void SetUp() override {
        makeView();
        // Records every request, unknown ones included, and answers with whether the request is
        // known.
        view->setBridgeHandler([this](const BridgeRequest& request) {
            calls.push_back(request);
            return request.isKnown();
        });
        // A 4x3 picture whose name holds a space and a percent sign, so tests can check that
        // encoded addresses such as "pic%201%25.png" reach it; a naturalWidth of 4 proves the
        // cached file was read.
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(QDir(env.caches()).filePath("pic 1%.png"), "PNG"));
    }

    // The title holds markup so tests can check it arrives as text: textContent must equal the
    // literal string, tags included.
    ArticleTemplate::Fields fields() const {
        ArticleTemplate::Fields f;
        f.pictureName = "pic 1%.png";
        f.title = "A <b>bold</b> title";
        f.dateText = "01/02/2024 09:30";
        f.shareIconAddress = ArticleSchemes::resourceAddress("shareIcon@2x.png").toString();
        f.variables = ArticleTemplate::articleJavaScript({});
        f.css = ArticleTemplate::articleCSS({"DejaVu Serif", "serif"}, "18px");
        return f;
    }

    // Puts the given markup where the EXTRA marker stands, after the three paragraphs.
    static QByteArray page(const QString& extra = QString()) {
        return QString(kArticlePage).replace("EXTRA", extra).toUtf8();
    }

    QString articleHtml(const QString& extra = QString()) const {
        return ArticleTemplate::fill(page(extra), fields());
    }

    ::testing::AssertionResult load(const QString& html, const QString& guid = "guid-1") {
        // The spy exists before loadArticleHtml runs, so a signal sent during that call is still
        // counted.
        QSignalSpy loaded(view.get(), &ArticleWebView::articlePageLoaded);
        view->loadArticleHtml(html, guid);
        if (loaded.wait(kWaitMs))
            return ::testing::AssertionSuccess();
        // On a timeout the failure names the engine's address and whether it is still loading.
        return ::testing::AssertionFailure()
               << "no page after " << kWaitMs << " ms; the engine is on "
               << view->page()->url().toString().toStdString()
               << (view->isPageLoading() ? ", still loading" : ", done loading");
    }

    // An empty answer is what the view gives when it cannot evaluate: no page yet, a page still
    // loading, or a nested call.
    QString eval(const QString& script) { return view->evaluateScript(script, kWaitMs); }

    // Evaluates the script again at each poll until its text matches or kWaitMs runs out.
    bool waitFor(const QString& script, const QString& expected) {
        return QTest::qWaitFor([&] { return eval(script) == expected; }, kWaitMs);
    }

    // Passes once at least `count` requests have arrived; tests that need an exact number check
    // `calls.size()` afterwards.
    bool waitForCalls(size_t count) {
        return QTest::qWaitFor([&] { return calls.size() >= count; }, kWaitMs);
    }

    TestEnvironment env;
    std::unique_ptr<ArticleWebView> view;
    // Filled by the bridge handler in the order the page's calls arrive.
    std::vector<BridgeRequest> calls;
};

TEST_F(ArticleWebViewTest, PageLoadsThroughOurSchemeWithCachedPictureAndStartsUp) {
    ASSERT_TRUE(load(articleHtml()));
    // The guid becomes the file name of the page in the cache folder.
    EXPECT_TRUE(eval("location.href").startsWith("qlcache://app/cache/guid-1.html"));
    // initCount counts calls of the page's wrapped initArticlePage, so 1 means the view started
    // the page exactly once.
    EXPECT_EQ(eval("initCount"), "1");
    EXPECT_EQ(eval("document.documentElement.getAttribute('data-initialized')"), "1");
    EXPECT_EQ(eval("document.querySelector('h1').textContent"), "A <b>bold</b> title");
    // relative picture name resolves to the cached file, the share icon to the resources
    EXPECT_TRUE(waitFor("document.querySelector('.centerImage').naturalWidth", "4"));
    EXPECT_TRUE(waitFor("document.querySelector('.shareImage').naturalWidth > 0", "true"));
    // The font list comes from the CSS given in fields().
    EXPECT_EQ(eval("getComputedStyle(document.body).fontFamily"), "\"DejaVu Serif\", serif");
}

TEST_F(ArticleWebViewTest, BridgeCallFromThePageReachesTheApplicationAndPageStays) {
    ASSERT_TRUE(load(articleHtml()));
    QSignalSpy loaded(view.get(), &ArticleWebView::articlePageLoaded);

    // The second argument follows a second '?' rather than '&', and the request still yields both
    // values: section 3 and time 12.5.
    eval("window.location.href = 'jsBridge://audioPlayer/section?section=3?currentTime=12.5'");
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls[0].function, BridgeRequest::Function::Section);
    EXPECT_EQ(calls[0].section(), 3);
    EXPECT_FLOAT_EQ(calls[0].currentTime(), 12.5f);

    // the template's share picture calls the bridge too
    eval("document.querySelector('.shareImage').click()");
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls[1].function, BridgeRequest::Function::Share);

    // the vetoed navigations left the page as it was and did not start it again
    EXPECT_EQ(eval("document.querySelector('h1').textContent"), "A <b>bold</b> title");
    EXPECT_TRUE(eval("location.href").startsWith("qlcache://app/cache/guid-1.html"));
    EXPECT_EQ(eval("initCount"), "1");
    // The spy began after the first load, so a count of 0 means neither call made the view report
    // another page.
    EXPECT_EQ(loaded.count(), 0);
}

TEST_F(ArticleWebViewTest, PageFollowsThePositionParagraphByParagraph) {
    ASSERT_TRUE(load(articleHtml()));
    // Gives lastSection, a colon, and the 1-based number of each paragraph marked current; "2:2"
    // means the page's last section and its marked paragraph are both the second.
    const QString current = "String(lastSection) + ':' + "
                            "Array.from(document.querySelectorAll('.section'))"
                            ".map((e, i) => e.classList.contains('current') ? i + 1 : '')"
                            ".join('')";

    // Judging by the expectations here and below, the paragraphs begin at 0, 5 and 10.5 seconds.
    view->runScript(ArticlePageScript::updateCurrentTime(0.5));
    EXPECT_EQ(eval(current), "1:1");
    view->runScript(ArticlePageScript::updateCurrentTime(5.25));
    EXPECT_EQ(eval(current), "2:2");
    // Staying in the first paragraph sent nothing; entering the second sends one Section request
    // with the position that caused it.
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls[0].function, BridgeRequest::Function::Section);
    EXPECT_EQ(calls[0].section(), 2);
    EXPECT_FLOAT_EQ(calls[0].currentTime(), 5.25f);
    EXPECT_EQ(eval("getCurrentTime()"), "5.25");

    // after a forced go-to the paragraph is shown again without a pause request
    view->setForceGoto();
    // After the forced go-to, 6 s keeps the second paragraph and adds no request, since calls[1]
    // is the third paragraph's.
    view->runScript(ArticlePageScript::updateCurrentTime(6));
    EXPECT_EQ(eval(current), "2:2");
    view->runScript(ArticlePageScript::updateCurrentTime(10.6));
    EXPECT_EQ(eval(current), "3:3");
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls[1].section(), 3);

    // a tap on a paragraph asks the player to go there
    eval("document.querySelectorAll('.section')[1].click()");
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_EQ(calls[2].function, BridgeRequest::Function::PlaySection);
    ASSERT_TRUE(calls[2].sectionSeconds());
    // The paragraph's start of 5 s plus 0.01.
    EXPECT_FLOAT_EQ(*calls[2].sectionSeconds(), 5.01f);
    // The tap adds only its PlaySection request, with no Section request beside it.
    EXPECT_EQ(calls.size(), 3u);
}

// Four reports a second through a recording reach the page only when they
// enter another paragraph: each script run makes the engine draw the page.
TEST_F(ArticleWebViewTest, PlayingPositionReachesThePageOnlyAtParagraphChanges) {
    // The page notes each position it is given.
    const QString noteRuns = "var runs = [];"
                             "var shownBefore = updateCurrentTime;"
                             "updateCurrentTime = function (s) { runs.push(s); shownBefore(s); };"
                             "'counting'";
    ASSERT_TRUE(load(articleHtml()));
    ASSERT_EQ(eval(noteRuns), "counting");
    // Reports at 0.25, 0.5 and so on up to 12 s, 48 in all.
    for (int quarter = 1; quarter <= 48; ++quarter)
        view->showPlayingTime(float(quarter) / 4);
    // Only the first report and the first in each new paragraph get through: 0.25 in the first, 5
    // in the second, 10.5 in the third.
    EXPECT_EQ(eval("runs.join(',')"), "0.25,5,10.5");
    EXPECT_EQ(eval("lastSection"), "3");
    ASSERT_TRUE(waitForCalls(2)) << "the pause requests at each new paragraph";
    EXPECT_EQ(calls[0].section(), 2);
    EXPECT_EQ(calls[1].section(), 3);

    // After a forced go-to the paragraph is shown again at the next report.
    view->setForceGoto();
    // Only the first report after the forced go-to passes; 12.5 is in the same paragraph and is
    // dropped.
    view->showPlayingTime(12.25f);
    view->showPlayingTime(12.5f);
    EXPECT_EQ(eval("runs.join(',')"), "0.25,5,10.5,12.25");

    // A new page starts over.
    ASSERT_TRUE(load(articleHtml()));
    // The new page dropped the wrapper, so it is put in again.
    ASSERT_EQ(eval(noteRuns), "counting");
    // The view's memory of the last paragraph is reset by the new page, so 12.5 passes although it
    // falls in the same paragraph as before.
    view->showPlayingTime(12.5f);
    EXPECT_EQ(eval("runs.join(',')"), "12.5");
}

// Nothing of ours stops the article page, yet the engine can end its load
// unfinished (seen on a loaded machine): the page is asked again rather than
// left blank.
TEST_F(ArticleWebViewTest, AnArticlePageWhoseLoadIsCutOffIsAskedAgain) {
    QSignalSpy loaded(view.get(), &ArticleWebView::articlePageLoaded);
    // Only the first start is stopped, so the view's second request can finish.
    bool stopped = false;
    QObject::connect(
        view->page(), &QWebEnginePage::loadingChanged, [&](const QWebEngineLoadingInfo& info) {
            if (!stopped && info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                stopped = true;
                // Ends the load unfinished, as the engine does on its own under load.
                view->page()->triggerAction(QWebEnginePage::Stop);
            }
        });
    view->loadArticleHtml(articleHtml(), "guid-1");
    // articlePageLoaded still comes, so the view asked for the page again.
    ASSERT_TRUE(loaded.wait(kWaitMs));
    EXPECT_TRUE(stopped);
    // All three paragraphs are there, not a blank or partial page.
    EXPECT_EQ(eval("document.querySelectorAll('.section').length"), "3");
}

TEST_F(ArticleWebViewTest, TranslationSwitchShowsAndHidesTheBlocks) {
    ArticleTemplate::Fields off = fields();
    // Translations are off both in the template and in the page script's variables.
    off.translationOn = false;
    ArticleTemplate::ScriptVariables variables;
    variables.displayTranslation = false;
    off.variables = ArticleTemplate::articleJavaScript(variables);
    ASSERT_TRUE(load(ArticleTemplate::fill(page(), off)));
    // Lists the computed display of each translation block, the elements whose id starts with
    // "tran".
    const QString shown = "Array.from(document.querySelectorAll('[id^=tran]'))"
                          ".map(e => getComputedStyle(e).display).join(',')";
    EXPECT_EQ(eval(shown), "none,none,none");
    view->runScript(ArticlePageScript::displayTranslation(true));
    EXPECT_EQ(eval(shown), "block,block,block");
    view->runScript(ArticlePageScript::displayTranslation(false));
    EXPECT_EQ(eval(shown), "none,none,none");
}

// The three addresses: a path with an extra level, a known shape whose argument is a web address,
// and an unknown function.
TEST_F(ArticleWebViewTest, MalformedAndUnknownBridgeCallsLeaveThePageAsItWas) {
    ASSERT_TRUE(load(articleHtml()));
    QSignalSpy loaded(view.get(), &ArticleWebView::articlePageLoaded);
    // ("jsBridge:/audioPlayer/share" is not among them: the engine itself
    // writes it as "jsbridge://audioplayer/share" before we see it.)
    for (const char* address :
         {"jsBridge://a/b/share", "jsBridge://audioPlayer/redirect?url=http://example.com/",
          "jsBridge://audioPlayer/deleteEverything?x=1"})
        eval(QString("window.location.href = '%1'").arg(address));
    // A known call after them shows that they were all decided.
    eval("window.location.href = 'jsBridge://audioPlayer/share'");
    // The unknown function is well-formed and reaches the handler; the other two never do.
    ASSERT_TRUE(waitForCalls(2));
    // One more round trip through the page before the exact count.
    eval("1");
    ASSERT_EQ(calls.size(), 2u) << "only the well-formed addresses reach the screen";
    EXPECT_EQ(calls[0].functionName, "deleteEverything");
    EXPECT_EQ(calls[1].function, BridgeRequest::Function::Share);
    EXPECT_TRUE(eval("location.href").startsWith("qlcache://app/cache/guid-1.html"));
    EXPECT_EQ(eval("initCount"), "1");
    EXPECT_EQ(loaded.count(), 0);
}

// The frame file sits in the cache folder, so the relative src of the iframe loads it through our
// scheme.
TEST_F(ArticleWebViewTest, BridgeCallsFromAFrameAreIgnored) {
    QFile frame(QDir(env.caches()).filePath("frame.html"));
    ASSERT_TRUE(frame.open(QIODevice::WriteOnly));
    frame.write("<script>window.location.href = 'jsBridge://audioPlayer/showImage';"
                "parent.frameTried = true;</script>");
    frame.close();
    ASSERT_TRUE(load(articleHtml("<iframe src=\"frame.html\"></iframe>")));
    // The frame's script sets this flag right after its bridge attempt, so once it is true the
    // attempt has been made.
    ASSERT_TRUE(waitFor("window.frameTried === true", "true"));

    eval("window.location.href = 'jsBridge://audioPlayer/share'");
    ASSERT_TRUE(waitForCalls(1));
    eval("1");
    // Only the main page's share call arrived; the frame's showImage did not.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].function, BridgeRequest::Function::Share);
}

TEST_F(ArticleWebViewTest, PageReachesNoFileAndNothingOutsideItsFolders) {
    // beside the data folders, two levels above the cache folder
    QImage secret(5, 5, QImage::Format_RGB32);
    secret.fill(Qt::blue);
    const QString secretPath = env.path("secret.png");
    ASSERT_EQ(QFileInfo(QDir(env.caches()).filePath("../../secret.png")).absoluteFilePath(),
              QFileInfo(secretPath).absoluteFilePath());
    ASSERT_TRUE(secret.save(secretPath, "PNG"));
    // A symbolic link inside the cache folder pointing at the file outside it.
    ASSERT_TRUE(QFile::link(secretPath, QDir(env.caches()).filePath("link.png")));
    const QString fileUrl = QUrl::fromLocalFile(secretPath).toString();

    // Expected widths in order: the cached picture by its encoded name, then a file: address, the
    // link, an encoded climb out of the cache folder, and another host, all 0, then the resource
    // icon at 56.
    ASSERT_TRUE(load(articleHtml(
        "<img class=probe data-expect=4 src=\"pic%201%25.png\">"
        "<img class=probe data-expect=0 src=\"" +
        fileUrl +
        "\">"
        "<img class=probe data-expect=0 src=\"link.png\">"
        "<img class=probe data-expect=0 src=\"qlcache://app/cache/..%2F..%2Fsecret.png\">"
        "<img class=probe data-expect=0 src=\"qlcache://other/cache/pic%201%25.png\">"
        "<img class=probe data-expect=56 src=\"qlcache://app/resources/shareIcon@2x.png\">")));
    const QString settled =
        "Array.from(document.querySelectorAll('img.probe')).every(i => i.complete)";
    // Waits until every image has finished, so a width of 0 means refused, not still loading.
    ASSERT_TRUE(waitFor(settled, "true"));
    EXPECT_EQ(eval("Array.from(document.querySelectorAll('img.probe'))"
                   ".map(i => i.naturalWidth).join(',')"),
              "4,0,0,0,0,56");
    // A synchronous XMLHttpRequest for the file: address throws, which the script turns into
    // "refused".
    EXPECT_EQ(eval("(function () { try { var x = new XMLHttpRequest();"
                   " x.open('GET', '" +
                   fileUrl +
                   "', false); x.send(); return 'read'; }"
                   " catch (e) { return 'refused'; } })()"),
              "refused");
}

TEST_F(ArticleWebViewTest, ScriptsGivenWhileLoadingRunAfterStartUpInTheNewPage) {
    ASSERT_TRUE(load(articleHtml()));
    QSignalSpy loaded(view.get(), &ArticleWebView::articlePageLoaded);
    // The second load of the same guid starts, and the script below is given while it runs.
    view->loadArticleHtml(articleHtml("<p id=second>second</p>"), "guid-1");
    view->runScript("window.early = initCount;");
    EXPECT_EQ(eval("1"), ""); // no answer while the page loads
    ASSERT_TRUE(loaded.wait(kWaitMs));
    // initCount lives in each page, so 1 means the queued script ran in the new page after its
    // start-up.
    EXPECT_EQ(eval("window.early"), "1");
    EXPECT_EQ(eval("document.getElementById('second').textContent"), "second");
}

TEST_F(ArticleWebViewTest, LoadingTheSameArticleTwiceShowsTheLastAndStartsItOnce) {
    QSignalSpy loaded(view.get(), &ArticleWebView::articlePageLoaded);
    view->loadArticleHtml(articleHtml("<p id=which>first</p>"), "guid-1");
    view->loadArticleHtml(articleHtml("<p id=which>last</p>"), "guid-1");
    ASSERT_TRUE(loaded.wait(kWaitMs));
    EXPECT_EQ(eval("document.getElementById('which').textContent"), "last");
    EXPECT_EQ(eval("initCount"), "1");
    // One more round trip before counting, so a late second signal would have arrived.
    eval("1");
    EXPECT_EQ(loaded.count(), 1);
}

// A new article screen shows the loading page, then the fetched article at
// any moment of the first load: the engine may report the second load under
// the first one's address, or not at all (seen on a loaded machine).
TEST_F(ArticleWebViewTest, TheFetchedArticleStartsUpWhenItCameDuringTheLoadingPage) {
    // Each delay hands over the second load at a different moment of the first.
    for (int ms : {0, 25, 50, 100, 150, 200, 300}) {
        SCOPED_TRACE(ms);
        // A fresh view, which has no bridge handler; none is needed here.
        makeView();
        view->loadArticleHtml(articleHtml("<p id=which>loading</p>"), "guid-2");
        QElapsedTimer spent;
        spent.start();
        // Lets the first load go on for about `ms` milliseconds.
        while (spent.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view->loadArticleHtml(articleHtml("<p id=which>article</p>"), "guid-2");
        view->runScript("window.early = initCount;");
        // Waits on the loading state rather than the signal, since the spy would have to exist
        // before this view's first load.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isPageLoading(); }, kWaitMs));
        EXPECT_EQ(eval("document.getElementById('which').textContent"), "article");
        EXPECT_EQ(eval("window.early"), "1");
    }
}

TEST_F(ArticleWebViewTest, UnsafeGuidStillShowsThePage) {
    // A guid that climbs out of the folder is not used as a file name; the page goes under the
    // fixed name article.html instead.
    ASSERT_TRUE(load(articleHtml(), "../escape"));
    EXPECT_TRUE(eval("location.href").startsWith("qlcache://app/cache/article.html"));
    EXPECT_TRUE(waitFor("document.querySelector('.centerImage').naturalWidth", "4"));
}

TEST_F(ArticleWebViewTest, EvaluationAnswersAtOnceAndRefusesToNest) {
    // With no page, the view answers empty at once instead of waiting.
    EXPECT_EQ(view->evaluateScript("1 + 1"), ""); // no page yet
    ASSERT_TRUE(load(articleHtml()));
    EXPECT_EQ(eval("getCurrentTime()"), "0");
    EXPECT_EQ(eval("'a' + 'b'"), "ab");

    QString inner = "not run";
    // Fires while the outer evaluation below waits for its answer, so it asks for a second
    // evaluation inside the first.
    QTimer::singleShot(0, view.get(), [&] { inner = view->evaluateScript("2 + 2"); });
    const QString outer =
        eval("(function () { var t = Date.now(); while (Date.now() - t < 100) {} return 5; })()");
    EXPECT_EQ(outer, "5");
    // The nested request was refused with an empty answer, and the outer one still got its own.
    EXPECT_EQ(inner, "");
    EXPECT_EQ(eval("3 + 3"), "6");
}

TEST_F(ArticleWebViewTest, ScriptStringLiteralsSurviveTheRealParser) {
    ASSERT_TRUE(load(articleHtml()));
    // Quotes, backslashes, control characters, the two Unicode line separators, a closing script
    // tag and an attempt to break out of the string.
    const QString texts[] = {
        "it's \"quoted\"",
        "back\\slash \\n not a break",
        "two\nlines\r\ttab",
        QString("line") + QChar(0x2028) + "separators" + QChar(0x2029),
        "</script><script>alert(1)</script>",
        "');window.hacked=1;('",
        "汉字 and émigré",
    };
    for (const QString& text : texts) {
        EXPECT_EQ(
            eval("(function () { return " + ArticlePageScript::stringLiteral(text) + "; })()"),
            text)
            << text.toStdString();
    }
    // The breakout text stayed a string and never ran.
    EXPECT_EQ(eval("typeof window.hacked"), "undefined");
}

TEST_F(ArticleWebViewTest, LoadingPageShowsAFailedFetchAsItsMessage) {
    QFile head(QString(QUILLORY_RESOURCES_DIR) + "/articleHead.html");
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    // The loading page from the resources folder, filled like an article.
    ASSERT_TRUE(load(ArticleTemplate::fill(head.readAll(), fields())));
    EXPECT_EQ(eval("document.documentElement.getAttribute('data-initialized')"), "1");
    EXPECT_EQ(eval("document.querySelector('h1').textContent"), "A <b>bold</b> title");

    // With no fetched page, loadingMessageFor gives a script that shows the network error.
    view->runScript(*ArticleTemplate::loadingMessageFor(std::nullopt));
    EXPECT_EQ(eval("document.getElementById('loadingMessage').innerText"),
              "Load article item failed!\nNetwork Error");
    EXPECT_EQ(eval("document.body.className"), "failed");
}

TEST_F(ArticleWebViewTest, DoubleClickOutsideTheTextReachesTheDoubleTapCallBack) {
    int taps = 0;
    view->setDoubleTapCallBack([&taps] { ++taps; });
    ASSERT_TRUE(load(articleHtml("<div style='height:200px'></div>")));
    ASSERT_NE(view->focusProxy(), nullptr);
    // below the last paragraph, where nothing can be selected
    const int blank = eval("Math.round(document.body.lastElementChild.getBoundingClientRect()"
                           ".top + 100)")
                          .toInt();
    ASSERT_GT(blank, 0);
    ASSERT_LT(blank, view->height());
    // The release after the double click completes the gesture at the same point.
    QTest::mouseDClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(40, blank));
    QTest::mouseRelease(view->focusProxy(), Qt::LeftButton, {}, QPoint(40, blank));
    // The view holds the double tap until the selection has had time to settle on the
    // environment's clock.
    EXPECT_EQ(taps, 0);
    env.clock().advance(ArticleWebView::kSelectionSettleMs);
    ASSERT_TRUE(QTest::qWaitFor([&taps] { return taps == 1; }, kWaitMs));
    // F11 too
    QTest::keyClick(view->focusProxy(), Qt::Key_F11);
    // The key counts at once, with no clock advance.
    EXPECT_EQ(taps, 2);
}

TEST_F(ArticleWebViewTest, EndOfAWheelScrollTellsThePage) {
    ASSERT_TRUE(load(articleHtml()));
    ASSERT_NE(view->focusProxy(), nullptr);
    EXPECT_EQ(eval("userScrolled"), "false");
    QWheelEvent wheel(QPointF(40, 40), view->mapToGlobal(QPointF(40, 40)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // One wheel notch down, sent to the widget that takes the view's input.
    QApplication::sendEvent(view->focusProxy(), &wheel);
    // One millisecond short of the end time the page still has not been told.
    env.clock().advance(ArticleWebView::kWheelEndMs - 1);
    EXPECT_EQ(eval("userScrolled"), "false");
    env.clock().advance(1);
    EXPECT_EQ(eval("userScrolled"), "true");
}

// The sample server's article page, as the application fills and shows it.
TEST_F(ArticleWebViewTest, SampleServerPageFollowsItsParagraphs) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    httplib::Client client("127.0.0.1", server.port());
    auto reply = client.Get("/quillory/feeds.php?guid=se-health-sleep&language=zh-hans&channel=101"
                            "&version=1.0.0&model=PC");
    // Stopping the server before the load means the page's style and scripts can come only from
    // the cache and resource folders.
    server.stop();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    const QByteArray page = QByteArray::fromStdString(reply->body);
    // No loading message for this page means the fetched page is usable; its size is printed on
    // failure.
    ASSERT_EQ(ArticleTemplate::loadingMessageFor(page), std::nullopt) << page.size();

    ArticleTemplate::Fields off = fields();
    off.translationOn = false;
    ArticleTemplate::ScriptVariables variables;
    variables.displayTranslation = false;
    off.variables = ArticleTemplate::articleJavaScript(variables);
    ASSERT_TRUE(load(ArticleTemplate::fill(page, off), "se-health-sleep"));

    // The paragraph count the sample server's content holds for this article.
    const QString paragraphs =
        QString::number(server.content().article("se-health-sleep")->paragraphs.size());
    EXPECT_EQ(eval("String(articleSections.length) + '/' + "
                   "document.querySelectorAll('.section').length"),
              paragraphs + "/" + paragraphs);
    EXPECT_EQ(eval("Array.from(document.querySelectorAll('.translation'))"
                   ".every(e => getComputedStyle(e).display === 'none')"),
              "true");
    // the page's style came from beside it, through our scheme
    EXPECT_EQ(eval("getComputedStyle(document.querySelector('.centerImage')).display"), "block");

    const double second = eval("articleSections[1].start").toDouble();
    ASSERT_GT(second, 0);
    // The first paragraph, then just past the start of the second.
    view->runScript(ArticlePageScript::updateCurrentTime(0.1));
    view->runScript(ArticlePageScript::updateCurrentTime(second + 0.2));
    EXPECT_EQ(eval("lastSection"), "2");
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(calls[0].function, BridgeRequest::Function::Section);
    EXPECT_EQ(calls[0].section(), 2);

    eval("document.querySelectorAll('.section')[2].click()");
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calls[1].function, BridgeRequest::Function::PlaySection);
    // The sectionTime argument is the clicked paragraph's data-time attribute, unchanged.
    EXPECT_EQ(calls[1].argument("sectionTime"),
              eval("document.querySelectorAll('.section')[2].getAttribute('data-time')"));
    ASSERT_TRUE(calls[1].sectionSeconds());
    // Its seconds are the paragraph's start plus 0.01, as with the 5.01 above.
    EXPECT_NEAR(*calls[1].sectionSeconds(), eval("articleSections[2].start").toDouble() + 0.01,
                0.001);
}

} // namespace

namespace {

// How many recorded requests name the given function.
size_t countOf(const std::vector<BridgeRequest>& calls, BridgeRequest::Function function) {
    return size_t(std::count_if(calls.begin(), calls.end(),
                                [&](const BridgeRequest& r) { return r.function == function; }));
}

} // namespace

TEST_F(ArticleWebViewTest, ThePageCannotTurnIntoAnotherPage) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    std::vector<QUrl> opened;
    // Records each address the view hands to the desktop instead of loading it.
    view->setLinkHandler([&opened](const QUrl& url) { opened.push_back(url); });
    ASSERT_TRUE(load(articleHtml()));
    QSignalSpy loaded(view.get(), &ArticleWebView::articlePageLoaded);
    const QString remote = server.baseUrl() + "/about/index.php";
    const auto goTo = [&](const QString& address) {
        eval(QString("window.location.href = '%1'").arg(address));
    };
    // A share call after the others shows that they were all decided.
    const auto settle = [&](size_t shares) {
        goTo("jsBridge://audioPlayer/share");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return countOf(calls, BridgeRequest::Function::Share) >= shares; }, kWaitMs));
        eval("1");
    };

    // A script alone: nothing loads, nothing opens.
    goTo(remote);
    goTo("file:///etc/passwd");
    goTo("qlcache://app/cache/pic%201%25.png");
    settle(1);
    EXPECT_TRUE(opened.empty());
    // The web view itself never fetched the remote page.
    EXPECT_EQ(server.requestCount("/about/index.php"), 0);
    EXPECT_TRUE(eval("location.href").startsWith("qlcache://app/cache/guid-1.html"));
    EXPECT_EQ(eval("initCount"), "1");

    // Right after the user's click, a link goes to the desktop's browser, once.
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(780, 580));
    goTo(remote);
    // The second navigation after the same click is not opened.
    goTo(remote + "?again");
    settle(2);
    // Only the first address went to the desktop.
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(remote)});
    EXPECT_EQ(server.requestCount("/about/index.php"), 0);
    EXPECT_TRUE(eval("location.href").startsWith("qlcache://app/cache/guid-1.html"));
    EXPECT_EQ(eval("initCount"), "1");
    EXPECT_EQ(loaded.count(), 0);
}

TEST_F(ArticleWebViewTest, CallsThatLeaveTheApplicationWaitForTheUsersClick) {
    ASSERT_TRUE(load(articleHtml()));
    const QString store = "window.location.href = 'jsBridge://audioPlayer/appStore?id=123'";
    // Share requests counted so far: a count of n means the nth settling call has arrived, and so
    // have all calls made before it.
    const auto settle = [&](size_t shares) {
        eval("window.location.href = 'jsBridge://audioPlayer/share'");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return countOf(calls, BridgeRequest::Function::Share) >= shares; }, kWaitMs));
        eval("1");
    };

    // Forty store calls without any click.
    for (int i = 0; i < 40; ++i)
        eval(store);
    settle(1);
    // None reached the handler.
    EXPECT_EQ(countOf(calls, BridgeRequest::Function::AppStore), 0u);

    // One click lets one call through.
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(780, 580));
    // Three store calls after one click: only the first passes.
    for (int i = 0; i < 3; ++i)
        eval(store);
    settle(2);
    EXPECT_EQ(countOf(calls, BridgeRequest::Function::AppStore), 1u);

    // A click long past counts for nothing.
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(780, 580));
    // The click is older than the gesture window on the environment's clock.
    env.clock().advance(ArticleNavigationPolicy::kUserGestureMs + 1);
    eval(store);
    settle(3);
    EXPECT_EQ(countOf(calls, BridgeRequest::Function::AppStore), 1u);
}
