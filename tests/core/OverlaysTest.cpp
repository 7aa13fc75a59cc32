/*
 * Tests how Overlays places and times its HUDs, its modal alerts, and how AddressLauncher turns
 * addresses into opened URLs. Each test builds a TestEnvironment. Its fake clock drives the hide
 * timers, its alert and URL recorders stand in for the platform, and its startGlobals supplies the
 * GlobalVariables whose main view is used when no view is given. ProgressHudRecorder captures each
 * HUD shown. processDeferredDeletes runs pending deferred deletions, so a QPointer to a hidden HUD
 * can be seen to go null.
 */
#include "core/Overlays.h"
#include "core/AddressLauncher.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/ProgressHudRecorder.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

void processDeferredDeletes() {
    // No event loop runs in these tests, so deferred deletions must be posted by hand. Without
    // this, a hidden HUD would stay alive and the null QPointer checks would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(OverlayPlacement, TextOffsetByIdiomAndOrientation) {
    struct Case {
        DeviceIdiom idiom;
        InterfaceOrientation orientation;
        int offset;
    } cases[] = {
        {DeviceIdiom::Tablet, InterfaceOrientation::Portrait, 430},
        {DeviceIdiom::Tablet, InterfaceOrientation::PortraitUpsideDown, 430},
        {DeviceIdiom::Tablet, InterfaceOrientation::LandscapeLeft, 300},
        {DeviceIdiom::Tablet, InterfaceOrientation::LandscapeRight, 300},
        {DeviceIdiom::Tablet, InterfaceOrientation::Unknown, 300},
        {DeviceIdiom::Phone, InterfaceOrientation::Portrait, 180},
        {DeviceIdiom::Phone, InterfaceOrientation::PortraitUpsideDown, 180},
        {DeviceIdiom::Phone, InterfaceOrientation::LandscapeLeft, 100},
        {DeviceIdiom::Phone, InterfaceOrientation::LandscapeRight, 100},
        {DeviceIdiom::Phone, InterfaceOrientation::Unknown, 100},
    };
    // Tablets take 430 in either portrait and 300 otherwise; phones take 180 and 100. Unknown
    // falls with landscape, so only a known portrait orientation gets the larger offset.
    for (const Case& c : cases)
        EXPECT_EQ(Overlays::textOffset(c.idiom, c.orientation), c.offset)
            << int(c.idiom) << " " << int(c.orientation);

    QWidget tall;
    tall.resize(400, 800);
    QWidget wide;
    wide.resize(800, 400);
    // Orientation comes from the widget's shape: taller than wide is Portrait, wider is
    // LandscapeLeft, and a null widget gives Unknown.
    EXPECT_EQ(Overlays::orientationOf(&tall), InterfaceOrientation::Portrait);
    EXPECT_EQ(Overlays::orientationOf(&wide), InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(Overlays::orientationOf(nullptr), InterfaceOrientation::Unknown);
}

TEST(Overlays, TextOverlayOnAPhoneInPortraitSitsBelowTheCentreAndHidesAfterItsDelay) {
    TestEnvironment env;
    // A phone with a 400x800 view reads as portrait, which gives the 180 offset checked below.
    env.device.idiom = DeviceIdiom::Phone;
    GlobalVariables& g = env.startGlobals();
    QWidget window;
    window.resize(400, 800);
    g.setMainView(&window);
    QWidget* view = new QWidget(&window);
    view->resize(400, 800);
    ProgressHudRecorder recorder;

    QPointer<ProgressHud> hud = Overlays::showHudText("Refresh completed!", view, 2);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->parentWidget(), view);
    EXPECT_EQ(hud->mode(), ProgressHud::Mode::Text);
    EXPECT_EQ(hud->labelText(), "Refresh completed!");
    EXPECT_EQ(hud->margin(), 10);
    EXPECT_EQ(hud->yOffset(), 180);
    // The offset really moves the HUD, so its centre sits 180 pixels below the view's centre.
    // Checking the property alone would not show that.
    EXPECT_EQ(hud->geometry().center().y(), view->rect().center().y() + 180);
    // Mouse events pass through the overlay to the view beneath it.
    EXPECT_TRUE(hud->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(hud->accessibleName(), "Refresh completed!");
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].delaySeconds, 2);
    EXPECT_EQ(recorder.shown[0].view, view);

    // The 2 s delay runs on the injected clock: the HUD is still shown at 1999 ms and hidden at
    // exactly 2000 ms.
    env.clock().advance(1999);
    EXPECT_TRUE(hud->isVisibleTo(view));
    env.clock().advance(1);
    EXPECT_FALSE(hud->isVisibleTo(view));
    // After hiding, the HUD deletes itself, which the QPointer shows once deferred deletions run.
    processDeferredDeletes();
    EXPECT_FALSE(hud);
}

TEST(Overlays, TabletInLandscapeAndTheWindowAsDefaultView) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    QWidget window;
    window.resize(1024, 768);
    g.setMainView(&window);
    // A null view falls back to the main view set on GlobalVariables. With the default idiom, a
    // wide 1024x768 window gives the tablet landscape offset of 300.
    ProgressHud* hud = Overlays::showHudText("The internet is working via WIFI.", nullptr, 2);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->parentWidget(), &window);
    EXPECT_EQ(hud->yOffset(), 300);

    // The smallest window a tablet allows: the overlay stays in sight.
    window.resize(800, 600);
    window.show();
    // After the resize the HUD must fit inside the window, so it is placed again rather than
    // keeping its old spot, and it still sits below the centre.
    EXPECT_TRUE(window.rect().contains(hud->geometry()))
        << hud->geometry().y() << "+" << hud->height();
    EXPECT_GT(hud->geometry().center().y(), window.rect().center().y());
}

TEST(Overlays, ZeroDelayHidesAtOnceAndNoViewShowsNothing) {
    TestEnvironment env;
    env.startGlobals();
    QWidget view;
    view.resize(300, 300);
    // A zero delay hides the HUD before showHudText returns. The object is still handed back and
    // is deleted later.
    QPointer<ProgressHud> hud = Overlays::showHudText("Done", &view, 0);
    ASSERT_TRUE(hud);
    EXPECT_FALSE(hud->isVisibleTo(&view));
    processDeferredDeletes();
    EXPECT_FALSE(hud);
    // Without a view and without a main view set, both calls return null.
    EXPECT_EQ(Overlays::showHudText("Nowhere", nullptr, 2), nullptr);
    EXPECT_EQ(Overlays::showHudLabel("Nowhere", nullptr, 2), nullptr);
}

TEST(Overlays, SpinnerOverlayStaysCentredUntilItsDelay) {
    TestEnvironment env;
    env.startGlobals();
    QWidget view;
    view.resize(600, 400);
    ProgressHudRecorder recorder;
    QPointer<ProgressHud> hud = Overlays::showHudLabel("Loading...", &view, 10);
    ASSERT_TRUE(hud);
    // The spinner takes no offset and is centred exactly, unlike the text overlay.
    EXPECT_EQ(hud->mode(), ProgressHud::Mode::Indeterminate);
    EXPECT_EQ(hud->yOffset(), 0);
    EXPECT_EQ(hud->geometry().center(), view.rect().center());
    EXPECT_TRUE(hud->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(recorder.texts(), QStringList{"Loading..."});
    // The 10 s delay accepts fractions: the spinner is still up at 9.9 s and hidden at 10 s.
    env.clock().advanceSeconds(9.9);
    EXPECT_TRUE(hud->isVisibleTo(&view));
    env.clock().advanceSeconds(0.1);
    EXPECT_FALSE(hud->isVisibleTo(&view));
}

// Two texts over each other read as none: the newer overlay replaces the
// older one on the same view, and an overlay does not stay over the next
// screen of a navigation.
TEST(Overlays, OneOverlayAtATimeOnAViewAndNoneOverTheNextScreen) {
    TestEnvironment env;
    env.startGlobals();
    QWidget view;
    view.resize(600, 400);
    QWidget other;
    QPointer<ProgressHud> spinner = Overlays::showHudLabel("Refreshing category...", &view, 10);
    QPointer<ProgressHud> elsewhere = Overlays::showHudText("Elsewhere", &other, 10);
    // A new HUD on the same view replaces the spinner there, while the one on other is left alone,
    // since replacement is per view.
    QPointer<ProgressHud> text = Overlays::showHudText("Refresh completed!", &view, 2);
    ASSERT_TRUE(text);
    processDeferredDeletes();
    // Either outcome counts: the replaced HUD may already be deleted or only hidden.
    EXPECT_TRUE(spinner.isNull() || !spinner->isVisibleTo(&view));
    EXPECT_TRUE(text->isVisibleTo(&view));
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(elsewhere->isVisibleTo(&other)) << "another view keeps its own";

    ViewController list;
    list.setTitle("List");
    ViewController article;
    article.setTitle("Article");
    NavigationController nav(&list);
    QPointer<ProgressHud> listHud = Overlays::showHudLabel("Refreshing...", nav.view(), 10);
    // Pushing the next screen, without animation, removes or hides the HUD on the navigation view.
    nav.pushViewController(&article, false);
    processDeferredDeletes();
    EXPECT_TRUE(listHud.isNull() || !listHud->isVisibleTo(nav.view()));
}

TEST(Overlays, ShowModalAnswersTheTappedButtonAndKeepsIt) {
    TestEnvironment env;
    env.startGlobals();
    // The fake alert service answers with this button index instead of waiting for a tap.
    env.alerts().modalAnswer = 1;
    const AlertViewPtr alert =
        AlertView::make("Download", "Use the mobile network?", "No", {"Yes"});
    EXPECT_EQ(Overlays::showModal(alert), 1);
    // showModal returns the index and stores it for lastModalIndex, and the service received the
    // very alert that was passed in.
    EXPECT_EQ(Overlays::lastModalIndex(), 1);
    EXPECT_EQ(env.alerts().last(), alert);
    env.alerts().modalAnswer = 0;
    EXPECT_EQ(Overlays::showModal(AlertView::make("Again", "", "Cancel")), 0);
    // A later modal overwrites the stored index.
    EXPECT_EQ(Overlays::lastModalIndex(), 0);
}

TEST(OpeningAddresses, LaunchUrlByTheAddressBeginning) {
    struct Case {
        QString address;
        AddressLauncher::Outcome outcome;
        QString opened; // empty: nothing reaches the browser
    } cases[] = {
        {"http://news.example/a", AddressLauncher::Outcome::Opened, "http://news.example/a"},
        {"https://news.example/b?x=1", AddressLauncher::Outcome::Opened,
         "https://news.example/b?x=1"},
        {"itms-apps://itunes.apple.com/app/id123", AddressLauncher::Outcome::Opened,
         "https://itunes.apple.com/app/id123"},
        {"appStore://284910350", AddressLauncher::Outcome::Opened,
         "https://apps.apple.com/us/app/id284910350?mt=8"},
        {"appStore://12/../x?y", AddressLauncher::Outcome::Opened,
         "https://apps.apple.com/us/app/id12%2F..%2Fx%3Fy?mt=8"},
        {"appStore:284910350", AddressLauncher::Outcome::Ignored, ""},
        {"appStore://", AddressLauncher::Outcome::Ignored, ""},
        {"appstore://1", AddressLauncher::Outcome::Ignored, ""},
        {"HTTP://news.example/", AddressLauncher::Outcome::Ignored, ""},
        {"httpx", AddressLauncher::Outcome::Refused, ""},
        {"mailto:someone@news.example", AddressLauncher::Outcome::Ignored, ""},
        {"file:///etc/passwd", AddressLauncher::Outcome::Ignored, ""},
        {"javascript:alert(1)", AddressLauncher::Outcome::Ignored, ""},
        {"", AddressLauncher::Outcome::Ignored, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // A fresh environment for each case, so the opened list holds only this case's URL.
        TestEnvironment env;
        GlobalVariables& g = env.startGlobals();
        EXPECT_EQ(AddressLauncher::launchUrl(g, c.address), c.outcome);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(env.urls().opened.empty());
        } else {
            ASSERT_EQ(env.urls().opened.size(), 1u);
            // FullyEncoded keeps the percent escapes, so the appStore path is compared as it was
            // sent.
            EXPECT_EQ(env.urls().opened[0].toString(QUrl::FullyEncoded), c.opened);
        }
    }
}

TEST(OpeningAddresses, StorePageOpensAsTheStoreWebPage) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    g.showAppStore("42");
    g.launchUrl("appStore://7");
    // showAppStore and the launchUrl wrapper on GlobalVariables both end as the same store web
    // page form, with the id in the path.
    ASSERT_EQ(env.urls().opened.size(), 2u);
    EXPECT_EQ(env.urls().opened[0], QUrl("https://apps.apple.com/us/app/id42?mt=8"));
    EXPECT_EQ(env.urls().opened[1], QUrl("https://apps.apple.com/us/app/id7?mt=8"));
}
