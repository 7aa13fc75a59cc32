/*
 * Tests the article screen controller on the fixture's navigation stack, fake server, fake players
 * and social log. It covers which row an article uses, moving to the next article, and pages taken
 * from the cache or the server and marked with their language. It also covers favorites and
 * sharing, the page's bridge calls, appearance and the navigation bar, the live radio and the
 * audio player, and keyboard and desktop media controls. Most tests cache a page or recording,
 * open the screen with the fixture's open(), and then wait for page text or a script result,
 * because the web view loads asynchronously. Tests that open several screens pop and reset the
 * fixture's screen between openings.
 */
#include "ArticleScreenFixture.h"
#include "FakeRadio.h"
#include "app/AppScreens.h"
#include "browse/FeedViewController.h"
#include "core/LiveRadioPlayer.h"
#include "core/PageLanguage.h"
#include "platform/BarButtonItem.h"
#include "platform/ImageButton.h"
#include "platform/Images.h"
#include "platform/MprisService.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"
#include "platform/ProgressHudRecorder.h"
#include "reader/ArticleDictionary.h"
#include "reader/ArticlePageSource.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QUrlQuery>

namespace {

// This text appears only in the server's page for se-health-sleep. Waiting for it shows that the
// page came from the server and not from a stored copy.
const char* kSleepText = "Doctors say most adults need seven to nine hours";

// Sets only the reply delay, in milliseconds, on a fault handed to the fake server.
ReplyFault delayed(int ms) {
    ReplyFault fault;
    fault.delayMs = ms;
    return fault;
}

// Yields the text of the loading page's message element, or an empty string on a page without one,
// so that waits on it simply keep polling.
QString loadingMessage() {
    return "(function(){var b=document.getElementById('loadingMessage');"
           "return b ? b.innerText : '';})()";
}

} // namespace

// ---- opening ----

TEST_F(ArticleScreenTest, OpeningReadsTheStoredRowOverTheListsCopy) {
    // The stored row is a favorite, while the list copy has an older title and no favorite mark.
    // Each checked field therefore shows which row the constructor kept.
    ItemRow stored = sampleItem("se-health-sleep");
    storeItem(stored);
    ItemUpsert::setFavorite(*g->database(), stored, true);

    ItemRow listCopy = sampleItem("se-health-sleep");
    listCopy.title = "An older title";
    listCopy.isFavorite = "0";
    ArticleViewController article("se-health-sleep", "VOASE", "101", "Health", listCopy);
    EXPECT_EQ(article.item().isFavorite, "1");
    EXPECT_EQ(article.item().title, stored.title);
    EXPECT_EQ(article.item().id, "0") << "the row, with every column";
    EXPECT_EQ(article.title(), stored.title);
}

TEST_F(ArticleScreenTest, WithoutAStoredRowTheListsCopyIsUsedAndStoredOnLoading) {
    const ItemRow listCopy = sampleItem("se-health-walking");
    ArticleViewController article("se-health-walking", "VOASE", "101", "Health", listCopy);
    EXPECT_EQ(article.item(), listCopy);
    // An empty guid column shows that construction alone wrote nothing to the library.
    EXPECT_TRUE(column("se-health-walking", "guid").isEmpty());

    // Loading is what stores the list copy, link and audio included.
    article.loadArticle();
    EXPECT_EQ(column("se-health-walking", "title"), listCopy.title);
    EXPECT_EQ(column("se-health-walking", "link"), listCopy.link) << "longer than 10 characters";
    EXPECT_EQ(column("se-health-walking", "audio"), listCopy.audio);
}

TEST_F(ArticleScreenTest, VideoIsOfferedAboveOneHundredThousandBytes) {
    // Sizes are read as numbers. 100000 is not enough and 100001 is. An empty or non-numeric size
    // counts as none, and a leading space still reads as 200000.
    const std::pair<const char*, bool> cases[] = {
        {"100000", false}, {"100001", true}, {"", false}, {"abc", false}, {" 200000", true}};
    for (const auto& [size, enabled] : cases) {
        ItemRow row;
        row.videoSize = size;
        EXPECT_EQ(ArticleViewController::isVideoEnabled(row), enabled) << size;
    }
    EXPECT_FALSE(ArticleViewController::isVideoEnabled(ItemRow{})) << "no size at all";
}

// ---- next article ----

TEST_F(ArticleScreenTest, NextArticleMovesAlongTheListAndStopsAtItsEnd) {
    ItemRow a = sampleItem("se-health-sleep");
    ItemRow b = sampleItem("se-health-walking");
    ItemRow c = sampleItem("se-science-bees");
    // The title is changed only in the list, so the title after the jump proves that the list's
    // row is used.
    b.title = "As the list holds it";
    for (const ItemRow& row : {a, b, c})
        cachePage(row.guid, articlePage(row.guid, "text of " + row.guid));

    ArticleViewController& article = open("se-health-sleep", a, {a, b, c});
    // Only the two jumps that succeed emit articleChanged. The refused third jump does not, which
    // gives the count of 2.
    QSignalSpy changed(&article, &ArticleViewController::articleChanged);
    EXPECT_TRUE(article.jumpToNextArticle());
    EXPECT_EQ(article.stringGuid(), "se-health-walking");
    EXPECT_EQ(article.item().title, "As the list holds it") << "not read again from the library";
    EXPECT_EQ(article.title(), "As the list holds it");
    ASSERT_TRUE(waitForPage("text of se-health-walking"));

    EXPECT_TRUE(article.jumpToNextArticle());
    EXPECT_EQ(article.stringGuid(), "se-science-bees");
    ASSERT_TRUE(waitForPage("text of se-science-bees"));

    // At the end of the list the jump is refused and the screen keeps both its guid and its row.
    EXPECT_FALSE(article.jumpToNextArticle()) << "the last article";
    EXPECT_EQ(article.stringGuid(), "se-science-bees");
    EXPECT_EQ(article.item().guid, "se-science-bees");
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ArticleScreenTest, TheNextArticleNamesItsOwnPublisherAndChannel) {
    // Two channels of different publishers make each article's channel line name its own publisher
    // and channel, joined by the arrow.
    storeChannel("101", "1", "Health Report");
    storeChannel("301", "3", "Science");
    const ItemRow a = sampleItem("se-health-sleep");
    ItemRow b = sampleItem("pbs-science-comet");
    b.publisher = "3";
    b.channel = "301";
    for (const ItemRow& row : {a, b})
        cachePage(row.guid, articlePage(row.guid, "text of " + row.guid));

    // As the favorites open it: every publisher's articles in one list.
    ArticleViewController& article = open(a.guid, a, {a, b});
    ASSERT_TRUE(waitForPage("text of se-health-sleep"));
    EXPECT_EQ(eval("document.querySelector('.channel').textContent"),
              QString::fromUtf8("VOASE➭Health Report"));
    ASSERT_TRUE(article.jumpToNextArticle());
    ASSERT_TRUE(waitForPage("text of pbs-science-comet"));
    EXPECT_EQ(eval("document.querySelector('.channel').textContent"),
              QString::fromUtf8("PBS➭Science"));
    // The jump replaces the screen's channel id, publisher and channel name with those of the new
    // row's publisher and channel.
    EXPECT_EQ(article.stringChannelId, "301");
    EXPECT_EQ(article.stringPublisher, "PBS");
    EXPECT_EQ(article.stringChannelName, "Science");
}

TEST_F(ArticleScreenTest, NextArticleNeedsTheCurrentArticleInTheList) {
    const ItemRow a = sampleItem("se-health-sleep");
    const ItemRow b = sampleItem("se-health-walking");
    struct Case {
        const char* name;
        ItemRowList list;
    };
    // Each case leaves no next article: an empty list, a list without the current guid, and a list
    // whose only entry is the current one.
    const Case cases[] = {{"no list", {}}, {"not in the list", {b, b}}, {"only entry", {a}}};
    for (const Case& c : cases) {
        ArticleViewController article("se-health-sleep", "VOASE", "101", "Health", a);
        article.setItems(c.list);
        EXPECT_FALSE(article.jumpToNextArticle()) << c.name;
        EXPECT_EQ(article.stringGuid(), "se-health-sleep") << c.name;
        EXPECT_EQ(article.item(), a) << c.name;
    }
}

TEST_F(ArticleScreenTest, AutomaticNextArticleFollowsTheSetting) {
    const ItemRow a = sampleItem("se-health-sleep");
    const ItemRow b = sampleItem("se-health-walking");
    cachePage(b.guid, articlePage(b.guid, "b"));
    ArticleViewController article("se-health-sleep", "VOASE", "101", "Health", a);
    article.setItems({a, b});
    // With autoPlayNext at 0 playNextArticle refuses. At 1 it moves on like jumpToNextArticle.
    ASSERT_TRUE(g->setSettingItemValue("general", "autoPlayNext", QString(), 0));
    EXPECT_FALSE(article.playNextArticle());
    EXPECT_EQ(article.stringGuid(), "se-health-sleep");
    ASSERT_TRUE(g->setSettingItemValue("general", "autoPlayNext", QString(), 1));
    EXPECT_TRUE(article.playNextArticle());
    EXPECT_EQ(article.stringGuid(), "se-health-walking");
}

// ---- the page ----

TEST_F(ArticleScreenTest, ACachedPageShowsAtOnceWithoutAskingTheServer) {
    // The ampersand checks that the channel name reaches the page text unchanged.
    storeChannel("101", "1", "Health & Life");
    cachePage("se-health-sleep", articlePage("se-health-sleep", "From the cache"));
    open("se-health-sleep", sampleItem("se-health-sleep"));
    ASSERT_TRUE(waitForPage("From the cache"));
    EXPECT_EQ(eval("document.querySelector('h1').textContent"), "Title of se-health-sleep");
    EXPECT_EQ(eval("document.querySelector('.channel').textContent"),
              QString::fromUtf8("VOASE➭Health & Life"));
    EXPECT_EQ(screen->stringChannelName, "Health & Life");
    // No request at all: a cached page needs nothing from the server.
    EXPECT_EQ(server.requestCount("/quillory/feeds.php"), 0);
}

// The translate button shows what the page shows from the start, so that
// its first press changes the page.
TEST_F(ArticleScreenTest, TheTranslateButtonShowsThePagesStateAndItsFirstPressChangesIt) {
    // Reads whether the first translation block is shown, which is what the translate button
    // toggles.
    const QString display = "getComputedStyle(document.getElementById('translation0')).display";
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "translations on" : "translations off");
        g->setSettingItemValue("general", "translation", "", on);
        // The page is cached anew on each pass, with a translation block the button can hide or
        // show.
        cachePage("se-health-sleep",
                  articlePage("se-health-sleep",
                              "English line</p><div id=\"translation0\">Translated line</div><p>"));
        ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
        ASSERT_TRUE(waitForPage("English line"));
        PlayerBarController& bar = article.playerBarController();
        EXPECT_EQ(bar.image("translate"), on ? "btnTranslate" : "btnNoTranslation");
        EXPECT_EQ(eval(display), on ? "block" : "none");
        bar.pressButton("translate");
        EXPECT_EQ(bar.image("translate"), on ? "btnNoTranslation" : "btnTranslate");
        EXPECT_TRUE(waitForScript(display, on ? "none" : "block"));
        bar.pressButton("translate");
        EXPECT_TRUE(waitForScript(display, on ? "block" : "none"));
        // The pop without animation and the reset give the next pass a fresh screen under the
        // other setting.
        nav->popViewController(false);
        screen.reset();
    }
}

TEST_F(ArticleScreenTest, AnUncachedPageShowsTheLoadingPageThenTheServersPage) {
    open("se-health-sleep", sampleItem("se-health-sleep"));
    // The loading notice is present straight after opening, before the server's page has come.
    auto* hud = nav->view()->findChild<ProgressHud*>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), "Loading article from internet...");
    EXPECT_EQ(hud->hideDelay(), 2);
    ASSERT_TRUE(waitForPage(kSleepText));
    EXPECT_TRUE(QFileInfo(QDir(env.caches()).filePath("se-health-sleep.html")).isFile());
    const auto request = server.lastRequest("/quillory/feeds.php");
    ASSERT_TRUE(request);
    // The parameters come in a fixed order: guid, language and channel, then version and model.
    // The space in the model is percent-encoded.
    EXPECT_EQ(QString::fromStdString(request->target),
              "/quillory/feeds.php?guid=se-health-sleep&language=" +
                  g->sites().stringTranslationLanguage +
                  "&channel=101&version=1.0.0&model=Desktop%20PC");
    EXPECT_EQ(request->headers.find("Accept")->second, "text/html;charset=UTF-8");
}

// A stored page keeps the language it was made for: after a change of the
// translation language it is fetched again while online, and still opens
// from the store offline or when the fetch fails. A page stored by an earlier
// build records no language and may be any one's: it is fetched again too.
TEST_F(ArticleScreenTest, APageStoredForAnotherLanguageIsFetchedAgainWhileOnline) {
    g->sites().stringTranslationLanguage = "ja";
    const QString stored = QDir(env.caches()).filePath("se-health-sleep.html");
    // The Chinese mark differs from the current ja, and the empty mark stands for a page that
    // records no language. Both must be fetched again.
    for (const QByteArray& mark : {PageLanguage::mark("zh-hans"), QByteArray()}) {
        SCOPED_TRACE(mark.isEmpty() ? "no mark" : "marked for Chinese");
        const int before = server.requestCount("/quillory/feeds.php");
        cacheFile("se-health-sleep.html", articlePage("se-health-sleep", "Stored before") + mark);
        open("se-health-sleep", sampleItem("se-health-sleep"));
        ASSERT_TRUE(waitForPage(kSleepText));
        EXPECT_EQ(server.requestCount("/quillory/feeds.php"), before + 1);
        const auto request = server.lastRequest("/quillory/feeds.php");
        ASSERT_TRUE(request);
        EXPECT_TRUE(QString::fromStdString(request->target).contains("&language=ja&"));
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The fetched page is stored with the current language's mark at its end.
        EXPECT_EQ(PageLanguage::of(file.readAll()), "ja");
        file.close();

        // Made for this language now: it opens from the store.
        screen.reset();
        open("se-health-sleep", sampleItem("se-health-sleep"));
        ASSERT_TRUE(waitForPage(kSleepText));
        EXPECT_EQ(server.requestCount("/quillory/feeds.php"), before + 1);
        screen.reset();
    }
}

TEST_F(ArticleScreenTest, APageStoredForAnotherLanguageOpensFromTheStoreOfflineOrOnAFailure) {
    g->sites().stringTranslationLanguage = "ja";
    for (const QByteArray& mark : {PageLanguage::mark("zh-hans"), QByteArray()}) {
        for (const bool offline : {true, false}) {
            SCOPED_TRACE(mark.isEmpty() ? "no mark" : "marked for Chinese");
            SCOPED_TRACE(offline ? "offline" : "the server has no such page");
            // "NO" makes the screen offline. Online, the fake server has no page for this guid, so
            // the fetch fails.
            g->setStringNetwork(offline ? "NO" : "WIFI");
            const QByteArray page = articlePage("no-such-article", "Stored before") + mark;
            cacheFile("no-such-article.html", page);
            const int before = server.requestCount("/quillory/feeds.php");
            open("no-such-article", sampleItem("no-such-article"));
            ASSERT_TRUE(waitForPage("Stored before"));
            // Offline no request is made at all. Online one request is made and it fails, so the
            // stored page is shown either way.
            EXPECT_EQ(server.requestCount("/quillory/feeds.php"), before + (offline ? 0 : 1));
            QFile file(QDir(env.caches()).filePath("no-such-article.html"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The stored file stays byte for byte as it was, mark included, so neither case
            // overwrites it or marks it again.
            EXPECT_EQ(file.readAll(), page);
            screen.reset();
        }
    }
}

TEST(PageLanguage, TheMarkIsReadBackOnlyAtThePagesEnd) {
    const QByteArray page = "<html><body>text</body></html>";
    // A mark made from an empty language reads back as an empty string, while a page without a
    // mark gives no value. Absent and empty therefore differ.
    EXPECT_EQ(PageLanguage::of(page + PageLanguage::mark("zh-hans")), "zh-hans");
    EXPECT_EQ(PageLanguage::of(page + PageLanguage::mark("")), "");
    EXPECT_FALSE(PageLanguage::of(page).has_value());
    // A mark at the start of the page is not read: only the end counts.
    EXPECT_FALSE(PageLanguage::of(PageLanguage::mark("ja") + page).has_value());
    // Nothing that could end the comment is recorded.
    EXPECT_TRUE(PageLanguage::mark("ja --><script>").isEmpty());
    // A 40-character value also gives an empty mark.
    EXPECT_TRUE(PageLanguage::mark(QString(40, 'a')).isEmpty());
    // markOf takes the language parameter from a feed address. An address without one gives no
    // mark.
    EXPECT_EQ(PageLanguage::markOf("http://h/quillory/feeds.php?guid=g&language=zh-hant&x=1"),
              PageLanguage::mark("zh-hant"));
    EXPECT_TRUE(PageLanguage::markOf("http://h/media/g.html").isEmpty());
}

TEST_F(ArticleScreenTest, QueryValuesArePercentEncoded) {
    // Values holding &, = and a space are percent-encoded. They decode back whole, and the query
    // keeps exactly its five items.
    const QUrl address(ArticlePageSource::pageAddress(*g, "a&b=c d", "1&x=2"));
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue("guid", QUrl::FullyDecoded), "a&b=c d");
    EXPECT_EQ(query.queryItemValue("channel", QUrl::FullyDecoded), "1&x=2");
    EXPECT_EQ(query.queryItems().size(), 5);
}

// Play and the slider wait for the article's page: the loading page and a
// failure in its place leave them off, also after an article that had its page.
TEST_F(ArticleScreenTest, AFailedDownloadShowsTheNetworkErrorInTheLoadingPage) {
    const ItemRow walking = sampleItem("se-health-walking");
    // The walking article has a cached page and the next article has none on the server, so the
    // jump runs into a failed download.
    cachePage(walking.guid, articlePage(walking.guid, "the walking article"));
    ArticleViewController& article =
        open(walking.guid, walking, {walking, sampleItem("no-such-article")});
    ASSERT_TRUE(waitForPage("the walking article"));
    // bar is a reference to the live state, so each later check sees the state after the jump.
    const PlayerBarState& bar = article.playerBarController().state();
    ASSERT_TRUE(bar.isEnabled("play"));
    ASSERT_TRUE(bar.sliderEnabled);

    ASSERT_TRUE(article.jumpToNextArticle());
    EXPECT_FALSE(bar.isEnabled("play")) << "the loading page is no article to play";
    EXPECT_FALSE(bar.sliderEnabled);
    ASSERT_TRUE(waitForScript(loadingMessage(), "Load article item failed!\nNetwork Error"));
    EXPECT_EQ(eval("document.querySelector('.loading') !== null && document.body.className"),
              "failed")
        << "the message went to the loading page";
    // A failed download stores nothing under the article's guid.
    EXPECT_FALSE(QFileInfo(QDir(env.caches()).filePath("no-such-article.html")).exists());
    EXPECT_FALSE(bar.isEnabled("play"));
    EXPECT_FALSE(bar.sliderEnabled);
}

// A page that came but could not be kept says why, not "Network Error".
TEST_F(ArticleScreenTest, APageTheLibraryCannotKeepSaysSo) {
    // A file where the cache folder should be: nothing can be written into it.
    ASSERT_TRUE(QDir(env.caches()).removeRecursively());
    // An empty file at the cache path keeps the folder from being made, so storing the fetched
    // page fails.
    QFile blocker(env.caches());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
    ASSERT_TRUE(waitForScript(loadingMessage(),
                              "Load article item failed!\nThe library cannot be written"));
    // As with a network failure, play stays off while the loading page holds the message.
    EXPECT_FALSE(article.playerBarController().state().isEnabled("play"));
}

TEST_F(ArticleScreenTest, AShortAnswerIsShownAsAMessage) {
    open("se-health-sleep", sampleItem("se-health-sleep"));
    ASSERT_TRUE(waitForPage(kSleepText));
    // Called directly with a short body. The markup is stripped and the text shown as a message,
    // while an empty body gives the empty-content failure.
    screen->onCompletedDownloadFile(QByteArray("Article <b>withdrawn</b> 'today'"));
    ASSERT_TRUE(waitForScript(loadingMessage(), "Article withdrawn 'today'"));
    screen->onCompletedDownloadFile(QByteArray());
    ASSERT_TRUE(
        waitForScript(loadingMessage(), "Load article item failed!\nEmpty article content!"));
}

// A short answer once stored in the cache (more than 1023 bytes, under 2048)
// comes back as a message on the next opening: into the loading page, as no
// page of this article is shown yet; and a recording that plays meanwhile
// can be paused.
TEST_F(ArticleScreenTest, ACachedShortAnswerShowsItsMessageOnOpeningAndPlaybackCanBePaused) {
    const ItemRow a = sampleItem("se-health-walking");
    const ItemRow b = sampleItem("se-health-sleep");
    // The 44-byte meta tag, the 31-byte sentence and 1400 dots make 1475 bytes, inside the range
    // named above.
    const QByteArray shortPage = "<meta name=\"guid\" content=\"se-health-sleep\">"
                                 "This article is being updated. " +
                                 QByteArray(1400, '.');
    cachePage(b.guid, shortPage);
    // A stored recording starts playing on appearance, which the pause image checked below relies
    // on.
    cacheFile(b.guid + ".mp3", QByteArray(200000, 'x'));
    // Waits for any page load in progress to finish before reading the message. It returns false
    // if the load never finishes.
    const auto messageShown = [this](ArticleViewController& article) {
        QSignalSpy loaded(article.articleView1(), &ArticleWebView::articlePageLoaded);
        if (article.articleView1()->isPageLoading() && !loaded.wait(kWaitMs))
            return false;
        return eval(loadingMessage()).contains("This article is being updated.");
    };

    ArticleViewController& article = open(b.guid, b);
    ASSERT_TRUE(messageShown(article)) << "the message shows in the loading page";
    EXPECT_EQ(article.playerBarController().image("play"), "pause");
    EXPECT_TRUE(article.playerBarController().state().isEnabled("play"));
    // The first press pauses the recording that started on appearance.
    article.playerBarController().playButtonPressed();
    EXPECT_EQ(article.playerBarController().image("play"), "play");
    EXPECT_TRUE(players->calls.contains("1 pause"));

    // After the article before it, the message does not land in that page.
    nav->popViewController(false);
    cachePage(a.guid, articlePage(a.guid, "the walking article"));
    ArticleViewController& next = open(a.guid, a, {a, b});
    ASSERT_TRUE(waitForPage("the walking article"));
    ASSERT_TRUE(next.jumpToNextArticle());
    ASSERT_TRUE(messageShown(next));
    // -1 means the walking article's text is gone: the message replaced that page.
    EXPECT_EQ(eval("document.body.innerText.indexOf('the walking article')"), "-1");
}

TEST_F(ArticleScreenTest, PlayingAStreamFromItsStartSaysThatItDownloads) {
    const ItemRow row = sampleItem("se-health-sleep");
    cachePage(row.guid, articlePage(row.guid, "streamed"));
    ArticleViewController& article = open(row.guid, row);
    ASSERT_TRUE(waitForPage("streamed"));
    article.playerBarController().playButtonPressed();
    auto* hud = nav->view()->findChild<ProgressHud*>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), "Start downloading audio file!");
    EXPECT_EQ(hud->hideDelay(), 2);
}

TEST_F(ArticleScreenTest, ALateAnswerForThePreviousArticleIsNotShown) {
    // The 600 ms delay holds the first article's answer back until after the jump.
    server.setFault("/quillory/feeds.php", delayed(600));
    const ItemRow a = sampleItem("se-health-sleep");
    const ItemRow b = sampleItem("se-health-walking");
    cachePage(b.guid, articlePage(b.guid, "The second article"));
    ArticleViewController& article = open(a.guid, a, {a, b});
    ASSERT_TRUE(article.jumpToNextArticle());
    ASSERT_TRUE(waitForPage("The second article"));
    // The late answer is still stored even though its article is no longer shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo(QDir(env.caches()).filePath(a.guid + ".html")).isFile(); }, kWaitMs))
        << "the first page is still stored";
    // The answer is handed on as it is stored: a page it loaded would be
    // loading now, however slowly the engine goes.
    QSignalSpy loaded(article.articleView1(), &ArticleWebView::articlePageLoaded);
    if (article.articleView1()->isPageLoading()) {
        ASSERT_TRUE(loaded.wait(kWaitMs));
    }
    // The second article's text is still there, so the late page did not replace it.
    EXPECT_EQ(eval("document.body.innerText.indexOf('The second article') >= 0"), "true");
}

TEST_F(ArticleScreenTest, AGuidThatCouldLeaveTheCacheFolderIsNeitherReadNorStored) {
    // The guid steps out of the cache folder. A page is placed there first to show whether it gets
    // read.
    QFile outside(QDir(env.caches()).filePath("../escape.html"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(articlePage("../escape", "must not show"));
    outside.close();
    open("../escape", sampleItem("../escape"));
    ASSERT_TRUE(waitForScript(loadingMessage(), "Load article item failed!\nNetwork Error"));
    // No request is made, so the guid never reaches the server either.
    EXPECT_EQ(server.requestCount("/quillory/feeds.php"), 0);
    // The outside file keeps the size it was written with, so nothing was stored over it.
    EXPECT_EQ(outside.size(), articlePage("../escape", "must not show").size());
}

// ---- favorites and sharing ----

TEST_F(ArticleScreenTest, FavoriteStoresTheItemWithItsLinkAndKeepsTheMarkInStep) {
    ItemRow row = sampleItem("se-science-bees");
    ArticleViewController article(row.guid, "VOASE", "101", "Science", row);
    EXPECT_FALSE(ArticleViewController::isFavorite(article.item()));

    // Setting the favorite writes the row with its link and updates the screen's copy of the row
    // in the same step.
    article.setFavorite(true);
    EXPECT_EQ(column(row.guid, "isFavorite"), "1");
    EXPECT_EQ(column(row.guid, "link"), row.link);
    EXPECT_TRUE(ArticleViewController::isFavorite(article.item()));

    article.setFavorite(false);
    EXPECT_EQ(column(row.guid, "isFavorite"), "0");
    EXPECT_FALSE(ArticleViewController::isFavorite(article.item()));
}

// A favorite the library did not take is not shown as one, and the reader is
// told why; the stored mark is read as before.
TEST_F(ArticleScreenTest, AFavoriteTheLibraryCannotStoreIsNotShownAsStored) {
    ItemRow row = sampleItem("se-science-bees");
    ArticleViewController& article = open(row.guid, row);
    ProgressHudRecorder huds;
    // query_only makes the database refuse writes for this one press only. Writes are allowed
    // again before the second press.
    g->database()->exec("PRAGMA query_only = 1");
    article.playerBarController().pressButton("favorite");
    g->database()->exec("PRAGMA query_only = 0");
    // The button keeps its plain image, since the mark is shown only once it is stored.
    EXPECT_EQ(article.playerBarController().image("favorite"), "playerFavorite");
    EXPECT_FALSE(ArticleViewController::isFavorite(article.item()));
    EXPECT_NE(column(row.guid, "isFavorite"), "1");
    ASSERT_EQ(huds.texts().size(), 1);
    EXPECT_TRUE(huds.texts().last().contains("the library cannot be written"))
        << huds.texts().last().toStdString();

    // A library that takes it shows it.
    article.playerBarController().pressButton("favorite");
    EXPECT_EQ(article.playerBarController().image("favorite"), "playerFavoriteEnable");
    EXPECT_EQ(column(row.guid, "isFavorite"), "1");
}

TEST_F(ArticleScreenTest, ShareInformationAndTheShareSheet) {
    ItemRow row = sampleItem("se-health-sleep");
    // Port 80 is the default for http, so the image address comes back without it. The file is
    // stored in the caches folder under its own name.
    row.image = "http://pictures.example:80/2024/sleep.jpg";
    // The page's share image is fixed at 30,400 with a size of 24 by 24. That rectangle becomes
    // the sheet's anchor when the page asks to share.
    cachePage(row.guid, articlePage(row.guid, "share me<img class=shareImage style=\"position:"
                                              "fixed;left:30px;top:400px;width:24px;"
                                              "height:24px\">"));
    open(row.guid, row);
    ASSERT_TRUE(waitForPage("share me"));
    const ArticleShareInfo info = screen->shareInfo();
    // The share title adds a full stop to the article title, while the text keeps it without one.
    EXPECT_EQ(info.title, row.title + ".");
    EXPECT_EQ(info.linkUrl, g->sites().stringBaseUrl + "/reader/article/se-health-sleep_" +
                                g->sites().stringTranslationLanguage + ".html");
    EXPECT_EQ(info.imageUrl, "http://pictures.example/2024/sleep.jpg");
    EXPECT_EQ(info.imagePath, QDir(env.caches()).filePath("sleep.jpg"));
    EXPECT_EQ(screen->articleView1()->stringLinkUrl, info.linkUrl);

    // The navigation bar's share button shows an icon, under the name "Share".
    BarButtonItem* action = screen->navigationItem()->rightBarButtonItem();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->accessibleName(), "Share");
    EXPECT_TRUE(action->title().isEmpty());
    EXPECT_FALSE(Images::icon(action->imageName()).isNull());
    action->trigger();
    ASSERT_EQ(social.shares.size(), 1u);
    const ArticleSocial::ShareRequest& request = social.shares[0];
    EXPECT_EQ(request.text, row.title);
    EXPECT_EQ(request.title, row.title + ".");
    EXPECT_EQ(request.linkUrl, info.linkUrl);
    EXPECT_EQ(request.option, 7);
    EXPECT_EQ(request.arrowDirect, 15);
    // The sheet points at the button pressed, not at the middle of the bar.
    QWidget* button = nav->navigationBar()->widgetForItem(action);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(request.anchor, button);
    // The page's own share icon: the sheet stands at the icon.
    screen->bridgeToObjc(*BridgeRequest::parse("jsBridge://audioPlayer/share"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return social.shares.size() == 2u; }, kWaitMs));
    EXPECT_EQ(social.shares[1].anchor, screen->articleView1());
    EXPECT_EQ(social.shares[1].anchorRect, QRect(30, 400, 24, 24));
    // Pressed in the page, again and again: each sheet stands at the icon.
    for (size_t shares = 3; shares <= 5; ++shares) {
        screen->articleView1()->runScript("location.href = 'jsBridge://audioPlayer/share';");
        ASSERT_TRUE(QTest::qWaitFor([&] { return social.shares.size() >= shares; }, kWaitMs));
        EXPECT_EQ(social.shares.back().anchor, screen->articleView1()) << shares;
        EXPECT_EQ(social.shares.back().anchorRect, QRect(30, 400, 24, 24)) << shares;
    }
}

// The link shared is the page the reader sees: after a change of the
// translation language over the article, the page in the new language once it
// came; offline, the stored page and its own language.
TEST_F(ArticleScreenTest, TheShareLinkFollowsTheLanguageOfThePageShown) {
    g->sites().stringTranslationLanguage = "ja";
    ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
    // True once the page shown has a translation block in the given language.
    const auto pageIn = [this](const QString& language) {
        return waitForScript(
            "document.querySelector('.translation[lang=\"" + language + "\"]') !== null", "true");
    };
    ASSERT_TRUE(pageIn("ja"));
    const QString link = g->sites().stringBaseUrl + "/reader/article/se-health-sleep_";
    EXPECT_EQ(article.shareInfo().linkUrl, link + "ja.html");

    // The settings screen is supplied by the application, so a plain screen stands in for it.
    article.openSettingsScreen = [&article] { return new ViewController(&article); };
    // Changes the language while the settings screen covers the article, so the change is picked
    // up on the way back.
    const auto languageOverSettings = [&](const QString& language) {
        article.playerBarController().settingButtonPressed();
        g->sites().stringTranslationLanguage = language;
        nav->popViewController();
    };
    languageOverSettings("zh-hans");
    ASSERT_TRUE(pageIn("zh-hans"));
    EXPECT_EQ(article.shareInfo().linkUrl, link + "zh-hans.html");
    EXPECT_EQ(article.articleView1()->stringLinkUrl, link + "zh-hans.html");
    article.navigationItem()->rightBarButtonItem()->trigger();
    ASSERT_EQ(social.shares.size(), 1u);
    EXPECT_EQ(social.shares[0].linkUrl, link + "zh-hans.html");

    // Offline, the return to ja still loads a page, but that page is the stored zh-hans one. The
    // share link therefore keeps zh-hans.
    g->setStringNetwork("NO");
    QSignalSpy loads(article.articleView1(), &ArticleWebView::articlePageLoaded);
    languageOverSettings("ja");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.count() > 0; }, kWaitMs));
    ASSERT_TRUE(pageIn("zh-hans"));
    EXPECT_EQ(article.shareInfo().linkUrl, link + "zh-hans.html");
}

// ---- the page's calls ----

TEST_F(ArticleScreenTest, BridgeCallsAreActedUpon) {
    // Built without opening, so the bridge calls act on a screen with no page loaded.
    ArticleViewController article("se-health-sleep", "VOASE", "101", "Health",
                                  sampleItem("se-health-sleep"));
    article.setSocial(&social);
    struct Case {
        const char* address;
        bool known;
        const char* opened; // the address handed to the desktop, or ""
        size_t shares;
    };
    // Only share reaches the sheet. A store call opens its address only for a numeric appId. A
    // redirect opens only a non-empty mailto address and refuses script and file addresses. Only
    // the unknown call name returns false.
    const Case cases[] = {
        {"jsBridge://audioPlayer/share", true, "", 1},
        {"jsBridge://audioPlayer/showImage", true, "", 0},
        {"jsBridge://audioPlayer/section?section=3?currentTime=12.5", true, "", 0},
        {"jsBridge://audioPlayer/playSection?sectionTime=01:02:50", true, "", 0},
        {"jsBridge://audioPlayer/appStore?appId=12345", true,
         "https://apps.apple.com/us/app/id12345?mt=8", 0},
        {"jsBridge://audioPlayer/appStore?appId=12345x", true, "", 0},
        {"jsBridge://audioPlayer/appStore", true, "", 0},
        {"jsBridge://audioPlayer/redirect?url=mailto:editor@example.org", true,
         "mailto:editor@example.org", 0},
        {"jsBridge://audioPlayer/redirect?url=javascript:alert(1)", true, "", 0},
        {"jsBridge://audioPlayer/redirect?url=file:%2Fetc%2Fpasswd", true, "", 0},
        {"jsBridge://audioPlayer/redirect?url=mailto:", true, "", 0},
        {"jsBridge://audioPlayer/unknown", false, "", 0},
    };
    for (const Case& c : cases) {
        // Both logs are cleared per case, so each case's check sees only its own effect.
        env.urls().opened.clear();
        social.shares.clear();
        const std::optional<BridgeRequest> request = BridgeRequest::parse(c.address);
        ASSERT_TRUE(request) << c.address;
        EXPECT_EQ(article.bridgeToObjc(*request), c.known) << c.address;
        const QString opened =
            env.urls().opened.empty() ? QString() : env.urls().opened.front().toString();
        EXPECT_EQ(opened, c.opened) << c.address;
        EXPECT_EQ(social.shares.size(), c.shares) << c.address;
    }
}

// ---- appearance ----

TEST_F(ArticleScreenTest, AppearanceCountsThePageViewAndKeepsTheScreenAwake) {
    cachePage("se-health-sleep", articlePage("se-health-sleep", "awake"));
    // Keep-awake is off before opening, so turning it on is the opening's doing.
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());
    open("se-health-sleep", sampleItem("se-health-sleep"));
    EXPECT_TRUE(env.keepAwake().idleTimerDisabled());
    EXPECT_EQ(social.log, QStringList{"begin page ArticleReader"});
    EXPECT_EQ(window->screenTitle(), "Title of se-health-sleep");

    nav->popViewController();
    EXPECT_EQ(social.log, QStringList({"begin page ArticleReader", "end page ArticleReader"}));
    // Moving the fake clock 600 seconds lets the keep-awake period run out after the page is left.
    env.clock().advance(600 * 1000);
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled()) << "appearance alone keeps it 600 seconds";
}

TEST_F(ArticleScreenTest, ReturningFromSettingsDoesNotReloadThePage) {
    cachePage("se-health-sleep", articlePage("se-health-sleep", "settings"));
    ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
    ASSERT_TRUE(waitForPage("settings"));
    QSignalSpy loads(article.articleView1(), &ArticleWebView::articlePageLoaded);
    social.log.clear();

    // The number of players made so far, so that a player made on the return can be detected.
    const int made = players->created;
    // The application supplies the settings screen; a plain screen stands in.
    article.openSettingsScreen = [&article] { return new ViewController(&article); };
    article.playerBarController().settingButtonPressed();
    EXPECT_NE(nav->topViewController(), &article) << "the settings screen is pushed";
    nav->popViewController();
    // Gives a reload time to start, if one were going to.
    QTest::qWait(300);
    EXPECT_EQ(loads.count(), 0);
    EXPECT_FALSE(article.isSettingPageActive());
    EXPECT_TRUE(social.log.isEmpty()) << social.log.join(", ").toStdString();
    EXPECT_EQ(players->created, made) << "the player is left as it was";
    EXPECT_TRUE(players->calls.filter("stop").isEmpty());

    // A screen pushed some other way than the settings button does make the page reload on return.
    ViewController settings;
    nav->pushViewController(&settings);
    nav->popViewController();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads.count() == 1; }, kWaitMs))
        << "any other return shows the page again";
}

// A change of the translation language or of the Dictionary switch made on
// the settings screen over an article reaches the article's word lookup on
// the way back, and a change made elsewhere reaches the next article shown.
TEST_F(ArticleScreenTest, TheWordLookupFollowsTheSettingsChangedOverTheArticle) {
    // The dictionary starts off, so hasDictionary shows when the switch reaches the page.
    g->sites().stringTranslationLanguage = "ja";
    g->setSettingItemValue("general", "builtInDictionary", "", 0);
    const ItemRow a = sampleItem("se-health-sleep");
    const ItemRow b = sampleItem("se-health-walking");
    for (const ItemRow& row : {a, b})
        cachePage(row.guid, articlePage(row.guid, "text of " + row.guid));
    ArticleViewController& article = open(a.guid, a, {a, b});
    ASSERT_TRUE(waitForPage("text of se-health-sleep"));
    ArticleWebView* web = article.articleView1();
    EXPECT_FALSE(web->hasDictionary());

    article.openSettingsScreen = [&article] { return new ViewController(&article); };
    // Applies a change while the settings screen covers the article and checks that the pop
    // returns to it.
    const auto overSettings = [&](const std::function<void()>& change) {
        article.playerBarController().settingButtonPressed();
        ASSERT_NE(nav->topViewController(), &article);
        change();
        nav->popViewController();
        ASSERT_EQ(nav->topViewController(), &article);
    };
    overSettings([&] { g->setSettingItemValue("general", "builtInDictionary", "", 1); });
    ASSERT_TRUE(web->hasDictionary()) << "the Dictionary switch";
    EXPECT_TRUE(web->dictionary()->stringDictionary.endsWith("/ja.sqlite"));

    // zh-hant uses the zh-hans dictionary file with online translation on, while ja uses its own
    // file with it off.
    overSettings([&] { g->sites().stringTranslationLanguage = "zh-hant"; });
    ASSERT_TRUE(web->hasDictionary());
    EXPECT_TRUE(web->dictionary()->stringDictionary.endsWith("/zh-hans.sqlite"))
        << web->dictionary()->stringDictionary.toStdString();
    EXPECT_TRUE(web->dictionary()->bOnlineTranslation);

    // Changed outside the settings screen, so it reaches only the next article shown.
    g->sites().stringTranslationLanguage = "ja";
    ASSERT_TRUE(article.jumpToNextArticle());
    ASSERT_TRUE(web->hasDictionary());
    EXPECT_TRUE(web->dictionary()->stringDictionary.endsWith("/ja.sqlite"));
    EXPECT_FALSE(web->dictionary()->bOnlineTranslation);
}

// A double tap toggles the navigation bar, and the back overlay shows exactly
// while the bar is hidden; on a phone the page starts with the bar hidden.
TEST_F(ArticleScreenTest, DoubleTapSwapsTheNavigationBarAndTheBackOverlay) {
    for (const DeviceIdiom idiom : {DeviceIdiom::Tablet, DeviceIdiom::Phone}) {
        const bool phone = idiom == DeviceIdiom::Phone;
        // A tablet starts with the bar shown and a phone starts with it hidden. The loop checks
        // both.
        g->platform().device.idiom = idiom;
        cachePage("se-health-sleep", articlePage("se-health-sleep", "tap"));
        ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
        const auto barHidden = [&](bool hidden) {
            EXPECT_EQ(nav->navigationBar()->isHidden(), hidden) << "phone " << phone;
            EXPECT_EQ(article.backView()->isHidden(), !hidden) << "phone " << phone;
        };
        barHidden(phone);
        article.onDoubleTap();
        barHidden(!phone);
        article.onDoubleTap();
        barHidden(phone);

        // On a tablet the bar is shown, so one more tap hides it and brings up the back overlay
        // that is clicked.
        if (!phone)
            article.onDoubleTap();
        article.backView()->click();
        EXPECT_EQ(nav->topViewController(), root.get());
        EXPECT_FALSE(nav->navigationBar()->isHidden()) << "leaving shows the bar again";
    }
}

TEST_F(ArticleScreenTest, OnAPhoneTheBackButtonCoversNoneOfThePage) {
    g->platform().device.idiom = DeviceIdiom::Phone;
    cachePage("se-health-sleep", articlePage("se-health-sleep", "Title under the bar"));
    ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
    ASSERT_TRUE(waitForPage("Title under the bar"));
    // Lets the layout settle before the widgets' places are compared.
    QApplication::processEvents();
    ASSERT_TRUE(article.backView()->isVisible());
    const QRect back(article.backView()->mapTo(article.view(), QPoint(0, 0)),
                     article.backView()->size());
    const QRect page(article.articleView1()->mapTo(article.view(), QPoint(0, 0)),
                     article.articleView1()->size());
    EXPECT_FALSE(back.intersects(page)) << "the back button lies over the page";
    EXPECT_GT(page.height(), article.view()->height() / 2);

    article.onDoubleTap(); // the navigation bar again: the page takes the room back
    QApplication::processEvents();
    EXPECT_FALSE(article.backView()->isVisible());
    EXPECT_EQ(article.articleView1()->mapTo(article.view(), QPoint(0, 0)).y(), 0);
}

TEST_F(ArticleScreenTest, TurningTheWindowWhilePlayingGoesBackToTheParagraph) {
    cachePage("se-health-sleep", articlePage("se-health-sleep", "turning"));
    ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
    ASSERT_TRUE(waitForPage("turning"));
    article.playerBarController().playButtonPressed();
    // The player reports 10 seconds. The page's values are then reset so that the resize's effect
    // can be seen.
    lastPlayer->reportTime(10.0f);
    // The trailing 1 gives the script a plain value to return.
    eval("pageTime = 0; lastSection = 7; 1");
    window->resize(600, 900); // landscape to portrait
    // While playing, the resize sets the page back to the reported time and to paragraph 1.
    ASSERT_TRUE(waitForScript("pageTime + ':' + lastSection", "10:1"));

    article.playerBarController().playButtonPressed(); // paused: no longer playing
    eval("pageTime = 0; 1");
    // Paused, the same kind of resize leaves the page's time where it was.
    window->resize(900, 700);
    QTest::qWait(200);
    EXPECT_EQ(eval("pageTime"), "0");
}

// ---- the live radio ----

TEST_F(ArticleScreenTest, StoppingTheRadioShutsItsPlayerDownAndForgetsIt) {
    // No row is given, so the radio calls act on a bare screen.
    ArticleViewController article("se-health-sleep", "VOASE", "101", "Health", std::nullopt);
    FakeRadio radio;
    g->setRadioPlayer(&radio);
    article.stopRadioPlayer();
    EXPECT_EQ(radio.calls,
              QStringList({"pause", "stopRecording", "shutdown", "setDelegate(none)"}));
    EXPECT_EQ(g->radioPlayer(), nullptr);

    // An object that is not a radio player is left installed untouched.
    QObject somethingElse;
    g->setRadioPlayer(&somethingElse);
    article.stopRadioPlayer();
    EXPECT_EQ(g->radioPlayer(), &somethingElse) << "not a radio player: left alone";
    g->setRadioPlayer(nullptr);
    article.stopRadioPlayer(); // nothing plays: nothing happens
}

// ---- the player ----

TEST_F(ArticleScreenTest, APlayerIsMadeOnAppearanceForTheAddressOfTheAudioRule) {
    const ItemRow row = sampleItem("se-health-sleep");
    cachePage(row.guid, articlePage(row.guid, "streamed"));
    ArticleViewController& article = open(row.guid, row);
    // A single player is made at appearance, for the address built from the row's audio.
    ASSERT_EQ(playerUrls, QStringList{server.baseUrl() + "/media/2024/se-health-sleep_78.mp3"});
    ASSERT_EQ(article.player(), lastPlayer);
    EXPECT_TRUE(players->calls.isEmpty()) << "a streamed recording waits for play";
    EXPECT_EQ(article.playerBarController().image("play"), "play");
    ASSERT_TRUE(waitForPage("streamed"));
    EXPECT_FALSE(article.playerBarController().state().progressBarHidden)
        << "the download shows while the recording streams";
    // While streaming the rewind button is off and the download progress shows.
    EXPECT_FALSE(article.playerBarController().state().isEnabled("rewind5"));
}

TEST_F(ArticleScreenTest, ACachedRecordingPlaysOnAppearance) {
    const ItemRow row = sampleItem("se-health-sleep");
    cachePage(row.guid, articlePage(row.guid, "cached recording"));
    // A 4096-byte stored recording counts as cached, so it starts on appearance.
    cacheFile(row.guid + ".mp3", QByteArray(4096, '\0'));
    ArticleViewController& article = open(row.guid, row);
    EXPECT_EQ(players->calls, QStringList{"1 start"});
    EXPECT_EQ(article.playerBarController().image("play"), "pause");
    EXPECT_TRUE(social.log.contains("begin event PlayAudio"));
    ASSERT_TRUE(waitForPage("cached recording"));
    EXPECT_TRUE(article.playerBarController().state().progressBarHidden);

    nav->popViewController();
    EXPECT_TRUE(social.log.contains("end event PlayAudio"));
    EXPECT_EQ(players->calls, QStringList{"1 start"}) << "leaving does not stop the player";
    // Only dropping the player stops it, and the screen then has no player.
    article.setPlayer(nullptr); // what the list does when it comes back
    EXPECT_EQ(players->calls, QStringList({"1 start", "1 stop"}));
    EXPECT_EQ(article.player(), nullptr);
}

TEST_F(ArticleScreenTest, PlayStopsTheRadioFirst) {
    const ItemRow row = sampleItem("se-health-sleep");
    cachePage(row.guid, articlePage(row.guid, "play"));
    FakeRadio radio;
    g->setRadioPlayer(&radio);
    ArticleViewController& article = open(row.guid, row);
    article.playerBarController().playButtonPressed();
    EXPECT_EQ(radio.calls,
              QStringList({"pause", "stopRecording", "shutdown", "setDelegate(none)"}));
    EXPECT_EQ(g->radioPlayer(), nullptr);
    // The radio is stopped and forgotten before player 1 starts.
    EXPECT_TRUE(players->calls.contains("1 start"));
}

// Two sounds never play at once: whatever starts the article's recording
// stops the live radio before the recording starts.
TEST_F(ArticleScreenTest, EveryStartOfTheRecordingStopsTheRadioFirst) {
    const ItemRow a = sampleItem("se-health-sleep");
    const ItemRow b = sampleItem("se-health-walking");
    for (const ItemRow& row : {a, b})
        cachePage(row.guid, articlePage(row.guid, "text of " + row.guid));
    ASSERT_TRUE(g->setSettingItemValue("general", "autoPlayNext", QString(), 1));
    // Removed on each pass and recreated only where the case stores a recording.
    const QString storedRecording = QDir(env.caches()).filePath(a.guid + ".mp3");
    struct Case {
        const char* start;
        bool recordingStored;
        // Before the radio plays; the article is open unless `opens`.
        std::function<void(ArticleViewController&)> arrange;
        std::function<void(ArticleViewController&)> act;
        bool opens = false;
    };
    // Builds a step that presses a player bar button by its id.
    const auto press = [](const QString& id) {
        return
            [id](ArticleViewController& article) { article.playerBarController().pressButton(id); };
    };
    // Builds a step that hands a media key event to the screen's media service.
    const auto remote = [](int subtype) {
        return [subtype](ArticleViewController& article) {
            article.findChild<MprisService*>()->deliver(subtype);
        };
    };
    // Ends the current recording, which leads to the next article or a repeat.
    const auto endOfRecording = [this](ArticleViewController&) { lastPlayer->reportEnd(); };
    const Case cases[] = {
        {"opening an article whose recording is stored", true, {}, {}, true},
        {"Play", false, {}, press("play")},
        {"Play after a pause", true, press("play"), press("play")},
        {"the next article", false, {}, press("next")},
        {"the automatic next article", false, press("play"), endOfRecording},
        {"a repeat", true,
         [](ArticleViewController& article) {
             article.playerBarController().replayButtonPressed();
         },
         endOfRecording},
        {"the media key Play", false, {}, remote(RemoteControlEvent::Play)},
        {"the media key Play/Pause", false, {}, remote(RemoteControlEvent::TogglePlayPause)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        QFile::remove(storedRecording);
        if (c.recordingStored)
            cacheFile(a.guid + ".mp3", QByteArray(4096, '\0'));
        players->calls.clear();
        // The radio logs into the players' list with a "radio" prefix, so one list gives the order
        // of radio and player calls.
        FakeRadio radio(&players->calls);
        // A case that opens installs the radio before opening, because the start happens during
        // the opening itself.
        if (c.opens)
            g->setRadioPlayer(&radio);
        ArticleViewController& article = open(a.guid, a, {a, b});
        if (!c.opens) {
            if (c.arrange)
                c.arrange(article);
            g->setRadioPlayer(&radio);
            // Cleared after arranging, so only the action's calls are ordered.
            players->calls.clear();
            c.act(article);
        }
        EXPECT_EQ(radio.calls,
                  QStringList({"pause", "stopRecording", "shutdown", "setDelegate(none)"}));
        EXPECT_EQ(g->radioPlayer(), nullptr);
        // The radio's last call must come before the first start of a player other than the radio.
        const qsizetype stopped = players->calls.indexOf("radio setDelegate(none)");
        qsizetype started = -1;
        for (qsizetype i = 0; i < players->calls.size() && started < 0; ++i)
            if (players->calls[i].endsWith(" start") && !players->calls[i].startsWith("radio"))
                started = i;
        EXPECT_GE(started, 0) << players->calls.join(", ").toStdString();
        EXPECT_LT(stopped, started) << players->calls.join(", ").toStdString();
        EXPECT_TRUE(article.playerBarController().isPlayPressed());
        g->setRadioPlayer(nullptr);
        nav->popViewController(false);
        screen.reset();
    }
}

TEST_F(ArticleScreenTest, AnArticleWithoutARecordingGetsNoPlayer) {
    ItemRow row = sampleItem("se-health-sleep");
    // An empty audio field leaves nothing to play, even when play is pressed.
    row.audio.clear();
    cachePage(row.guid, articlePage(row.guid, "silent"));
    ArticleViewController& article = open(row.guid, row);
    article.playerBarController().playButtonPressed();
    EXPECT_EQ(article.player(), nullptr);
    EXPECT_TRUE(playerUrls.isEmpty());
}

TEST_F(ArticleScreenTest, ParagraphCallsReachThePlayer) {
    const ItemRow row = sampleItem("se-health-sleep");
    cachePage(row.guid, articlePage(row.guid, "paragraphs"));
    ArticleViewController& article = open(row.guid, row);
    ASSERT_NE(lastPlayer, nullptr);
    struct Case {
        const char* address;
        const char* call; // what the player was asked, or ""
    };
    // With ? the section and time are read as 3 and 12.5, while with & the pause goes to section 0
    // at 0. 01:02:50 seeks to 62.5. A two-part time asks nothing, and a non-numeric one seeks to
    // 0.
    const Case cases[] = {
        {"jsBridge://audioPlayer/section?section=3?currentTime=12.5", "1 insertPause 3 12.5"},
        {"jsBridge://audioPlayer/section?section=3&currentTime=12.5", "1 insertPause 0 0.0"},
        {"jsBridge://audioPlayer/playSection?sectionTime=01:02:50", "1 seek 62.5"},
        {"jsBridge://audioPlayer/playSection?sectionTime=01:02", ""},
        {"jsBridge://audioPlayer/playSection?sectionTime=a:b:c", "1 seek 0.0"},
    };
    for (const Case& c : cases) {
        players->calls.clear();
        EXPECT_TRUE(article.bridgeToObjc(*BridgeRequest::parse(c.address))) << c.address;
        EXPECT_EQ(players->calls.join(", "), c.call) << c.address;
    }
    // The host part differs here, yet the call is still acted on.
    article.bridgeToObjc(*BridgeRequest::parse("jsBridge://a/playSection?sectionTime=01:02:50"));
    EXPECT_FLOAT_EQ(lastPlayer->position, 62.51f);

    // Without a player, the same calls are accepted but reach nobody.
    article.setPlayer(nullptr);
    players->calls.clear();
    article.bridgeToObjc(*BridgeRequest::parse(cases[0].address));
    article.bridgeToObjc(*BridgeRequest::parse(cases[2].address));
    EXPECT_TRUE(players->calls.isEmpty()) << "without a player nothing happens";
}

// ---- end to end ----

TEST_F(ArticleScreenTest, AnArticleOpenedFromAListShowsItsPageAndAnswersThePage) {
    ItemRowList list;
    for (const char* guid : {"se-health-walking", "se-health-sleep", "se-science-bees"})
        list << sampleItem(guid);
    // The article is opened from the middle of a three-row list.
    open("se-health-sleep", list[1], list);
    EXPECT_EQ(nav->topViewController(), screen.get());

    ASSERT_TRUE(waitForPage(kSleepText));
    EXPECT_EQ(eval("articleSections.length > 0"), "true") << "initArticlePage() ran";
    EXPECT_EQ(eval("typeof displayTranslation"), "boolean") << "the variables were filled";

    eval("callBridge('share'); 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return social.shares.size() == 1; }, kWaitMs))
        << "the page's call reached the screen";
    EXPECT_EQ(social.shares[0].text, "Title of se-health-sleep");

    // The position goes to the page, which reports the next paragraph back.
    ASSERT_NE(lastPlayer, nullptr);
    // The second paragraph's start must lie past 3.5, so that 3.5 falls inside the first
    // paragraph.
    const double second = eval("articleSections[1].start").toDouble();
    ASSERT_GT(second, 3.5);
    lastPlayer->reportTime(3.5f);
    ASSERT_TRUE(waitForScript("lastSection", "1"));
    // A quarter second past that start, the page reports the next paragraph and the player is
    // asked to pause at 2.
    lastPlayer->reportTime(float(second + 0.25));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !players->calls.filter("insertPause 2").isEmpty(); },
                                kWaitMs));
}

TEST_F(ArticleScreenTest, TheItemListOpensAnArticleThatShowsItsPageFromTheServer) {
    storeChannel("101", "1", "Health Report");
    ItemRow newer = sampleItem("se-health-sleep");
    // The later publication date puts this row first, so selecting row 0 opens it.
    newer.pubDate = "2024-03-02 08:00:00";
    const ItemRow older = sampleItem("se-health-walking");
    storeItem(newer);
    storeItem(older);

    // The application's screens, as the list opens the article through them.
    AppScreens screens;
    g->setScreens(&screens);
    FeedViewController list({}, 0, "Health Report");
    list.stringPublisher = "VOASE";
    list.stringChannelId = "101";
    nav->pushViewController(&list);
    list.reloadData();
    list.didSelectRow(0);
    ASSERT_NE(list.articleView, nullptr);
    shown = qobject_cast<ArticleViewController*>(list.articleView.data());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(nav->topViewController(), shown.data());
    EXPECT_EQ(shown->stringGuid(), "se-health-sleep");
    EXPECT_EQ(shown->items().size(), 2);

    ASSERT_TRUE(waitForPage(kSleepText));
    EXPECT_EQ(eval("document.documentElement.getAttribute('data-initialized')"), "1")
        << "initArticlePage() ran";
    EXPECT_EQ(eval("document.querySelector('.channelName').textContent"),
              QString::fromUtf8("VOASE➭Health Report"));
    EXPECT_TRUE(QFileInfo(QDir(env.caches()).filePath("se-health-sleep.html")).isFile());

    nav->popViewController();
    // Popping the article clears the list's pointer to it.
    EXPECT_EQ(list.articleView, nullptr) << "the list lets the article go";
    // Cleared so the fixture's later tests see no installed screens.
    g->setScreens(nullptr);
}

// The article screen to the keyboard: Space plays and pauses whatever button
// has the focus, Alt+Left leaves also while the bar is hidden.
TEST_F(ArticleScreenTest, KeysPlayAndLeaveWhateverHasTheFocus) {
    g->platform().device.idiom = DeviceIdiom::Phone;
    cachePage("se-health-sleep", articlePage("se-health-sleep", "keys"));
    ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    PlayerBarController& bar = article.playerBarController();
    // The starting state depends on whether the recording played on appearance, so the checks
    // compare against it.
    const bool playing = bar.isPlayPressed();

    // Any shown button other than play takes the focus.
    ImageButton* focused = nullptr;
    // Picks the last shown, enabled button other than play.
    for (const QString& id : bar.state().layout)
        if (id != "play" && article.playerBar()->button(id)->isVisible() &&
            article.playerBar()->button(id)->isEnabled())
            focused = article.playerBar()->button(id);
    ASSERT_NE(focused, nullptr);
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());
    const auto images = bar.state().images;
    QTest::keyClick(focused, Qt::Key_Space);
    EXPECT_EQ(bar.isPlayPressed(), !playing);
    auto after = bar.state().images;
    // The play image is expected to change, so it is set back before the other images are
    // compared.
    after["play"] = images["play"];
    EXPECT_EQ(after, images) << "Space pressed the focused button";
    QTest::keyClick(focused, Qt::Key_Space);
    EXPECT_EQ(bar.isPlayPressed(), playing);

    ASSERT_TRUE(article.backView()->isVisible()) << "on a phone the bar starts hidden";
    // Alt+Left leaves even though the bar is hidden on a phone.
    QTest::keyClick(window.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(nav->topViewController(), root.get());
}

// The desktop's media controls name the article shown and seek in its recording.
TEST_F(ArticleScreenTest, MediaControlsShowTheArticleAndSeekInIt) {
    cachePage("se-health-sleep", articlePage("se-health-sleep", "controls"));
    ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
    auto* controls = article.findChild<MprisService*>();
    ASSERT_NE(controls, nullptr);
    // The track names the article by its guid and title, and gives a non-empty artist.
    EXPECT_EQ(controls->track().id, "se-health-sleep");
    EXPECT_EQ(controls->track().title, article.item().title);
    EXPECT_FALSE(controls->track().artist.isEmpty());

    PlayerBarController& bar = article.playerBarController();
    if (!bar.isPlayPressed())
        bar.playButtonPressed();
    ASSERT_NE(bar.player(), nullptr);
    // Positions are in microseconds, as in MPRIS. 30'000'000 seeks to 30 seconds, and a step back
    // of 10'000'000 reaches 20.
    controls->setPosition(controls->trackPath(), 30'000'000);
    EXPECT_TRUE(players->calls.last().endsWith("seek 30.0")) << players->calls.last().toStdString();
    EXPECT_EQ(controls->position(), 30'000'000);
    controls->seekBy(-10'000'000);
    EXPECT_TRUE(players->calls.last().endsWith("seek 20.0")) << players->calls.last().toStdString();
}

// On the article screen, with English as the translation language (no
// dictionary): F7's caret takes the arrows from the player while the page
// has the focus, the keys select a word, and Shift+F10 opens the
// selection's menu rather than the screen's.
TEST_F(ArticleScreenTest, TheKeysSelectAWordInThePageAndOpenItsMenu) {
    g->sites().stringTranslationLanguage = "en";
    for (const DeviceIdiom idiom : {DeviceIdiom::Tablet, DeviceIdiom::Phone}) {
        SCOPED_TRACE(int(idiom));
        g->platform().device.idiom = idiom;
        cachePage("se-health-sleep", articlePage("se-health-sleep", "Caret keys study"));
        ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitForPage("Caret keys study"));
        ArticleWebView* web = article.articleView1();
        // English has no dictionary, so the page's own selection menu is the one expected.
        ASSERT_FALSE(web->hasDictionary());
        QWidget* page = web->focusProxy();
        // F7 turns on caret browsing and moves the focus into the page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        ASSERT_TRUE(page->hasFocus());
        // Recorded so the arrows can be shown not to seek the recording.
        const int position = article.playerBar()->progressSlider()->value();
        eval("window.scrollTo(0, 0); 1");
        QTest::keyClick(page, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(page, Qt::Key_Right);
        QTest::keyClick(page, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        // The word-wise and character moves leave " keys" selected.
        ASSERT_TRUE(waitForScript("window.getSelection().toString()", " keys"))
            << eval("window.getSelection().toString()").toStdString();
        EXPECT_EQ(article.playerBar()->progressSlider()->value(), position);

        QTest::keyClick(page, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            kWaitMs));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(menu->accessibleName(), "Selection");
        EXPECT_EQ(menu->activeAction()->text(), "Copy");
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kWaitMs));
        EXPECT_TRUE(page->hasFocus());
        // F7 turns caret browsing off again before the screen is left.
        QTest::keyClick(page, Qt::Key_F7);
        nav->popViewController();
        screen.reset();
    }
}
