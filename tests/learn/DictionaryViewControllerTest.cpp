/*
 * These tests cover DictionaryViewController in two ways: they check the query address pageAddress
 * builds, and they drive real controllers against a local SampleServer. start() has to run before
 * a controller is made, because it points the environment's sites at the server, picks the device
 * idiom and starts the globals. The tests then check what loads, which web profile hosts the page,
 * how the close button acts on each idiom, and which view replaces the page when the server
 * refuses connections.
 */
#include "learn/DictionaryViewController.h"

#include "core/GlobalVariables.h"
#include "core/ServerWebView.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

TEST(DictionaryPageAddressTest, ValuesArePercentEncodedOnce) {
    // Each value is percent-encoded exactly once, so reserved characters in the word cannot add
    // parameters or a fragment: "new york&x=1#y" becomes new%20york%26x%3D1%23y, with space, '&',
    // '=' and '#' each escaped.
    EXPECT_EQ(
        DictionaryViewController::pageAddress("http://h/quillory", "apple", "zh-hans", "1.0.0")
            .toString(QUrl::FullyEncoded),
        "http://h/quillory/queryTranslation.php?word=apple&language=zh-hans&format=html&"
        "extraInfo=All&version=1.0.0");
    EXPECT_EQ(
        DictionaryViewController::pageAddress("http://h/quillory", "new york&x=1#y", "ja", "1.0")
            .toString(QUrl::FullyEncoded),
        "http://h/quillory/queryTranslation.php?word=new%20york%26x%3D1%23y&language=ja&"
        "format=html&extraInfo=All&version=1.0");
    // An empty word gives an invalid address, not a query with an empty word parameter.
    EXPECT_FALSE(
        DictionaryViewController::pageAddress("http://h/quillory", "", "ja", "1").isValid());
}

class DictionaryViewControllerTest : public ::testing::Test {
protected:
    // The ASSERTs here only return from start() itself, so a caller that must stop on a failed
    // server start has to wrap the call in ASSERT_NO_FATAL_FAILURE.
    void start(DeviceIdiom idiom) {
        ASSERT_GT(server.start(), 0);
        env.sites = {server.baseUrl()};
        env.device.idiom = idiom;
        GlobalVariables& g = env.startGlobals();
        // start() stores an empty translationLanguage, yet the request checked below still carries
        // language=ja.
        g.setSettingItemValue("general", "translationLanguage", "", 3);
        g.saveUserData(1);
    }
    SampleServer server;
    TestEnvironment env;
};

TEST_F(DictionaryViewControllerTest, ShowsTheServersPageOfTheWordInAProfileOfItsOwn) {
    start(DeviceIdiom::Tablet);
    DictionaryViewController page("study");
    page.view(); // loads the page
    QSignalSpy finished(page.dictionaryWebView()->page(), &QWebEnginePage::loadFinished);
    page.view()->resize(500, 400);
    page.view()->show();
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(page.dictionaryWebView()->title(), "study");
    EXPECT_EQ(page.labEnglishWord()->text(), "study");
    const auto request = server.lastRequest("/quillory/queryTranslation.php");
    ASSERT_TRUE(request.has_value());
    // The server records the raw target, so this compares the exact query string the controller
    // sent, parameter order included.
    EXPECT_EQ(request->target, "/quillory/queryTranslation.php?word=study&language=ja&"
                               "format=html&extraInfo=All&version=1.0.0");
    // The page runs in its own off-the-record profile with no file-URL access and no jsbridge
    // scheme handler, so the server's page gets none of the application's bridge.
    QWebEngineProfile* profile = page.dictionaryWebView()->page()->profile();
    EXPECT_NE(profile, QWebEngineProfile::defaultProfile());
    EXPECT_TRUE(profile->isOffTheRecord());
    EXPECT_FALSE(
        profile->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    EXPECT_EQ(profile->urlSchemeHandler("jsbridge"), nullptr);
    // A tablet's popover closes by a touch outside it.
    EXPECT_TRUE(page.buttonClose()->isHidden());
    // On a tablet the hidden close button's handler does nothing, and the popover stays shown.
    page.onClosePressed();
    EXPECT_TRUE(page.view()->isVisible());
}

TEST_F(DictionaryViewControllerTest, APhonesCloseButtonTakesThePageAway) {
    start(DeviceIdiom::Phone);
    QWidget article;
    article.resize(400, 600);
    DictionaryViewController page("heart");
    page.view()->setParent(&article);
    article.show();
    EXPECT_FALSE(page.buttonClose()->isHidden());
    EXPECT_EQ(page.buttonClose()->accessibleName(), "Close");
    // On a phone a click both hides the view and removes it from the article, leaving it with no
    // parent.
    page.buttonClose()->click();
    EXPECT_FALSE(page.view()->isVisible());
    EXPECT_EQ(page.view()->parentWidget(), nullptr);
}

// With the server out of reach the page's place says so as the rest of the
// application does offline, in both idioms, not with the engine's error page.
TEST_F(DictionaryViewControllerTest, AnUnreachableServerShowsTheApplicationsNetworkError) {
    ASSERT_NO_FATAL_FAILURE(start(DeviceIdiom::Tablet));
    // Stopping the server before any controller exists makes every page load below fail.
    server.stop(); // the site's address now refuses connections
    for (const DeviceIdiom idiom : {DeviceIdiom::Tablet, DeviceIdiom::Phone}) {
        SCOPED_TRACE(int(idiom));
        // start() ran only once, so each pass switches the idiom through the global platform
        // before it builds its controller.
        GlobalVariables::getInstance()->platform().device.idiom = idiom;
        DictionaryViewController page("study");
        page.view()->resize(500, 400);
        page.view()->show();
        ASSERT_TRUE(waitFor([&] { return page.networkErrorView()->isVisible(); }));
        EXPECT_FALSE(page.dictionaryWebView()->isVisible());
        QStringList texts;
        // Only visible labels count, and they are compared in child order, so hidden labels in the
        // error view cannot change the result.
        for (const QLabel* label : page.networkErrorView()->findChildren<QLabel*>())
            if (label->isVisible())
                texts << label->text();
        EXPECT_EQ(texts, QStringList({"Network Error", "No internet connection."}));
        EXPECT_EQ(page.labEnglishWord()->text(), "study") << "the word stays above it";
    }
}

TEST_F(DictionaryViewControllerTest, AReachableServerShowsItsPageNotTheMessage) {
    start(DeviceIdiom::Phone);
    DictionaryViewController page("study");
    page.view(); // loads the page
    QSignalSpy finished(page.dictionaryWebView()->page(), &QWebEnginePage::loadFinished);
    page.view()->resize(400, 400);
    page.view()->show();
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(page.dictionaryWebView()->isVisible());
    EXPECT_FALSE(page.networkErrorView()->isVisible());
}

} // namespace
