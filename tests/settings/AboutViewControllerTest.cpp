/*
 * Tests the about screen: how its address is built from a site, a language and a device model, and
 * which addresses its web page may follow. Against a local sample server, it also checks that the
 * shown controller loads the page and keeps it in a profile apart from the default one. Finally it
 * checks that the controller hands the share button's own widget to the share callback. The last
 * test starts the server first, then the shared state with that server as its one site. It then
 * shows the controller inside a navigation controller, so the page load begins.
 */
#include "settings/AboutViewController.h"
#include "core/GlobalVariables.h"
#include "core/ServerWebPage.h"
#include "core/ServerWebView.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

TEST(AboutAddressTest, ValuesArePercentEncodedOnce) {
    // The base address gains the fixed path /about/index.php with language and then model as query
    // items, and each space in the model becomes %20.
    EXPECT_EQ(AboutViewController::aboutAddress("http://127.0.0.1:8765", "ja", "Quillory Desk One")
                  .toString(QUrl::FullyEncoded),
              "http://127.0.0.1:8765/about/index.php?language=ja&model=Quillory%20Desk%20One");
    // A trailing slash on the base does not double before about. Each of &, = , # and % in the
    // model is encoded once, as %26, %3D, %23 and %25, so none can split the query or start a
    // fragment.
    EXPECT_EQ(AboutViewController::aboutAddress("https://example.org/", "zh-hans", "A&B=C#1%")
                  .toString(QUrl::FullyEncoded),
              "https://example.org/about/index.php?language=zh-hans&model=A%26B%3DC%231%25");
}

TEST(AboutAddressTest, OnlyWebAddressesAreFollowed) {
    // The scheme check ignores case, as the upper-case HTTPS address below shows.
    EXPECT_TRUE(ServerWebPage::isAllowed(QUrl("http://127.0.0.1/about/index.php")));
    EXPECT_TRUE(ServerWebPage::isAllowed(QUrl("HTTPS://example.org/")));
    // Local files, the bridge and cache schemes, scripts and ftp are all refused; the streamed
    // address names the case that fails.
    for (const char* address : {"file:///etc/passwd", "jsbridge://audioplayer/share",
                                "qlcache://a/b/c/d/e.html", "javascript:alert(1)", "ftp://x/"})
        EXPECT_FALSE(ServerWebPage::isAllowed(QUrl(address))) << address;
}

TEST(AboutViewControllerTest, ShowsTheSitesAboutPageAndSharesTheApplication) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    TestEnvironment env;
    env.sites = {server.baseUrl()};
    env.device.model = "Quillory Desk One";
    GlobalVariables& g = env.startGlobals();
    // Stored value 3 is the fourth option, Japanese, and the address checked later carries
    // language=ja for it.
    g.setSettingItemValue("general", "translationLanguage", "", 3);
    // Saved before the controller is built, so the address the controller derives already uses the
    // new language.
    g.saveUserData(1);

    AboutViewController about;
    QWidget* shared = nullptr;
    // Records the widget the controller passes when sharing, in place of showing a share sheet.
    about.shareApp = [&shared](QWidget* anchor) { shared = anchor; };
    NavigationController navigation(&about);
    navigation.view()->resize(800, 600);
    navigation.view()->show();
    // waitFor polls until the first loadFinished arrives; that signal's first argument tells
    // whether the load succeeded.
    QSignalSpy loaded(about.aboutWebView()->page(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(waitFor([&] { return !loaded.isEmpty(); }));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(about.aboutWebView()->title(), "About Quillory");
    // Confirms the load reached the sample server at the about path.
    const auto request = server.lastRequest("/about/index.php");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(about.address().toString(QUrl::FullyEncoded),
              server.baseUrl() + "/about/index.php?language=ja&model=Quillory%20Desk%20One");
    // The page's profile is its own: no bridge or cache scheme is served there.
    EXPECT_NE(about.aboutWebView()->page()->profile(), QWebEngineProfile::defaultProfile());

    // The share action lives on the right side of the controller's navigation item.
    BarButtonItem* share = about.navigationItem()->rightBarButtonItem();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->accessibleName(), "Share");
    // trigger runs the item's action as a press would, which is what calls shareApp.
    share->trigger();
    // The sheet stands at the button, not at the foot of the page.
    EXPECT_EQ(shared, navigation.navigationBar()->widgetForItem(share));
    EXPECT_NE(shared, nullptr);
}

} // namespace
