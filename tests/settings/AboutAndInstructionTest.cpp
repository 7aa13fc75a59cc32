/*
 * Tests the settings About screen and the first-start instruction overlay against a live
 * SampleServer. The About tests check how the page address is encoded and which schemes the page
 * may follow. They then load the page in a web view and trigger sharing. The instruction test
 * starts the application twice on the same documents and caches folders, checking that the overlay
 * appears once and is removed when dismissed.
 */
#include "browse/HomeViewController.h"
#include "core/AppDelegate.h"
#include "core/GlobalVariables.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "settings/AboutViewController.h"
#include "settings/AboutWebPage.h"
#include "settings/InstructionViewController.h"
#include "support/TestEnvironment.h"

#include "SampleServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// Pumps the event loop in slices of at most 20 ms until done() holds or ms milliseconds pass. It
// then calls done() once more, so a condition met on the last pass still counts.
template <typename Predicate> bool waitFor(Predicate done, int ms = 20000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(AboutAddressTest, ValuesArePercentEncodedOnce) {
    // Spaces and the reserved characters &, =, # and % in the model are each percent-encoded
    // exactly once. A trailing slash on the site base does not double up before "about/".
    EXPECT_EQ(AboutViewController::aboutAddress("http://127.0.0.1:8765", "ja", "Quillory Desk One")
                  .toString(QUrl::FullyEncoded),
              "http://127.0.0.1:8765/about/index.php?language=ja&model=Quillory%20Desk%20One");
    EXPECT_EQ(AboutViewController::aboutAddress("https://example.org/", "zh-hans", "A&B=C#1%")
                  .toString(QUrl::FullyEncoded),
              "https://example.org/about/index.php?language=zh-hans&model=A%26B%3DC%231%25");
}

TEST(AboutAddressTest, OnlyWebAddressesAreFollowed) {
    // Only http and https are accepted, whatever the case of the scheme.
    EXPECT_TRUE(AboutWebPage::isAllowed(QUrl("http://127.0.0.1/about/index.php")));
    EXPECT_TRUE(AboutWebPage::isAllowed(QUrl("HTTPS://example.org/")));
    for (const char* address : {"file:///etc/passwd", "jsbridge://audioplayer/share",
                                "qlcache://a/b/c/d/e.html", "javascript:alert(1)", "ftp://x/"})
        EXPECT_FALSE(AboutWebPage::isAllowed(QUrl(address))) << address;
}

TEST(AboutViewControllerTest, ShowsTheSitesAboutPageAndSharesTheApplication) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    TestEnvironment env;
    env.sites = {server.baseUrl()};
    env.device.model = "Quillory Desk One";
    GlobalVariables& g = env.startGlobals();
    // Stores translation language choice 3, which the address check below expects to appear as
    // language=ja.
    g.setSettingItemValue("general", "translationLanguage", "", 3);
    g.saveUserData(1);

    AboutViewController about;
    QWidget* shared = nullptr;
    about.shareApp = [&shared](QWidget* anchor) { shared = anchor; };
    NavigationController navigation(&about);
    navigation.view()->resize(800, 600);
    navigation.view()->show();
    QSignalSpy loaded(about.aboutWebView()->page(), &QWebEnginePage::loadFinished);
    // Waits up to 20 seconds for the first loadFinished; its first argument is the success flag.
    ASSERT_TRUE(waitFor([&] { return !loaded.isEmpty(); }));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(about.aboutWebView()->title(), "About Quillory");
    const auto request = server.lastRequest("/about/index.php");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(about.address().toString(QUrl::FullyEncoded),
              server.baseUrl() + "/about/index.php?language=ja&model=Quillory%20Desk%20One");
    // The page's profile is its own: no bridge or cache scheme is served there.
    EXPECT_NE(about.aboutWebView()->page()->profile(), QWebEngineProfile::defaultProfile());

    BarButtonItem* share = about.navigationItem()->rightBarButtonItem();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->accessibleName(), "Share");
    // Triggering the share item hands the controller's view to shareApp as the anchor.
    share->trigger();
    EXPECT_EQ(shared, about.view());
}

TEST(InstructionTest, ShowsOnceAcrossTwoStartsAndFreesTheHomeScreen) {
    TestEnvironment env;
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    env.sites = {server.baseUrl()};
    {
        GlobalVariables& g = env.startGlobals();
        AppDelegate delegate(g);
        ASSERT_TRUE(delegate.didFinishLaunching());
        HomeViewController* home = delegate.homeView();
        auto* instruction = qobject_cast<InstructionViewController*>(home->instructionView());
        ASSERT_NE(instruction, nullptr);
        QWidget* overlay = instruction->view();
        EXPECT_EQ(overlay->parentWidget(), delegate.homeNavigationController()->view());
        EXPECT_TRUE(overlay->isVisible());
        ASSERT_NE(instruction->buttonInstruction(), nullptr);
        EXPECT_FALSE(instruction->buttonInstruction()->text().isEmpty());

        instruction->buttonInstruction()->click();
        // Flushes deferred deletions, so any widget the click scheduled for deletion is gone
        // before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(home->instructionView(), nullptr);
        EXPECT_TRUE(delegate.homeNavigationController()
                        ->view()
                        ->findChildren<QWidget*>("instructionView")
                        .isEmpty());
    }

    // The next start of the same installation shows no instruction.
    TestEnvironment second;
    // Reusing the first environment's documents and caches folders makes this a second start of
    // the same installation, so the state saved after the dismissal is read back.
    second.device.documentsPath = env.documents();
    second.device.cachesPath = env.caches();
    second.sites = {server.baseUrl()};
    GlobalVariables& g2 = second.startGlobals();
    AppDelegate delegate2(g2);
    ASSERT_TRUE(delegate2.didFinishLaunching());
    EXPECT_EQ(delegate2.homeView()->instructionView(), nullptr);
}

} // namespace
