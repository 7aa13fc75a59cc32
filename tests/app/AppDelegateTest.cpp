/*
 * Drives the application delegate through launch, entering and leaving a publisher, the special
 * entry codes, activation and background cycles, and remote and local notifications. Each check
 * runs against a test environment that records alerts, opened addresses, share sheets and
 * notifications, and that runs a clock the test moves by hand. Most tests share a fixture that
 * launches once, with the home list stamped as just refreshed. They then read the window's root
 * controller and the shared globals to see which screen is in front. Entry codes all go through
 * onSelectEnterChannel, and alerts are answered by tapping recorded button indices.
 */
#include "app/AppDelegate.h"
#include "browse/CategoryViewController.h"
#include "browse/FavoriteViewController.h"
#include "browse/HomeViewController.h"
#include "browse/RSSTabBarController.h"
#include "core/AddressLauncher.h"
#include "core/GlobalVariables.h"
#include "core/RefreshStamp.h"
#include "learn/VocabularyViewController.h"
#include "platform/ActivityIndicator.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/ObservingEvent.h"
#include "platform/Window.h"
#include "settings/SettingViewController.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Launches a fresh delegate for every test, so no screen, alert or counter carries over from one
// test to the next.
class AppDelegateFixture : public ::testing::Test {
protected:
    void SetUp() override { launch(); }

    // The globals are started before the delegate, which is built on them. The refresh stamp has
    // to be written before didFinishLaunching runs, or launching would send a list request. A
    // fatal failure in the ASSERT ends SetUp, and Google Test then skips the test body.
    void launch() {
        g = &env.startGlobals();
        // A home list refreshed a moment ago: launching sends no list request.
        g->setSettingItemValue("system", "lastUpdate", "", RefreshStamp::format(env.clock().now()));
        delegate = std::make_unique<AppDelegate>(*g);
        ASSERT_TRUE(delegate->didFinishLaunching());
    }

    // Gives the opened addresses fully percent-encoded, so expectations compare the exact text
    // that was sent out. The const_cast only lets this const helper reach urls().
    QStringList openedUrls() const {
        QStringList urls;
        for (const QUrl& url : const_cast<TestEnvironment&>(env).urls().opened)
            urls << url.toString(QUrl::FullyEncoded);
        return urls;
    }

    // The controller shown at the window's root is what the tests read to tell which screen is in
    // front.
    ViewController* root() const { return delegate->window()->rootViewController(); }

    // Declared first, so it is destroyed last: both the globals pointer and the delegate depend on
    // it.
    TestEnvironment env;
    GlobalVariables* g = nullptr;
    // Held by pointer so that the fixture can build it inside launch, after the globals exist.
    std::unique_ptr<AppDelegate> delegate;
};

// Gives the root screen of one tab, or null when the tab is not a navigation controller, its root
// is not a T, or the index is out of range. An out-of-range index makes value() return null, which
// falls through to null.
template <typename T> T* tabRoot(RSSTabBarController* tabs, int index) {
    auto* nav = qobject_cast<NavigationController*>(tabs->viewControllers().value(index));
    return nav ? qobject_cast<T*>(nav->rootViewController()) : nullptr;
}

} // namespace

// Right after launch the tab bar does not exist yet: it is built on the first publisher entry. The
// launch has also cleared the badge to 0.
TEST_F(AppDelegateFixture, LaunchShowsTheHomeScreenInItsNavigationController) {
    EXPECT_EQ(root(), delegate->homeNavigationController());
    EXPECT_EQ(delegate->homeNavigationController()->rootViewController(), delegate->homeView());
    EXPECT_EQ(g->mainView(), delegate->window());
    EXPECT_EQ(g->mainViewController(), delegate->homeNavigationController());
    EXPECT_EQ(env.notifications().badge, 0);
    EXPECT_EQ(delegate->tabBarMainController(), nullptr);
}

TEST_F(AppDelegateFixture, PublisherEntryShowsFourTabsAndComesBack) {
    delegate->onSelectEnterChannel("VOASE", nullptr);
    RSSTabBarController* tabs = delegate->tabBarMainController();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(root(), tabs);
    EXPECT_EQ(g->mainViewController(), tabs);
    ASSERT_EQ(tabs->viewControllers().size(), 4);
    CategoryViewController* channels = tabRoot<CategoryViewController>(tabs, 0);
    ASSERT_NE(channels, nullptr);
    EXPECT_NE(tabRoot<FavoriteViewController>(tabs, 1), nullptr);
    EXPECT_NE(tabRoot<VocabularyViewController>(tabs, 2), nullptr);
    EXPECT_NE(tabRoot<SettingViewController>(tabs, 3), nullptr);
    // The channel list keeps the code it was entered with, which is how later entries with a new
    // code can be told apart.
    EXPECT_EQ(channels->stringPublisher, "VOASE");
    EXPECT_TRUE(channels->isOnScreen());

    // The channel list's back button goes through the tab bar to the delegate.
    channels->backToPublisher();
    EXPECT_EQ(root(), delegate->homeNavigationController());
    EXPECT_EQ(g->mainViewController(), delegate->homeNavigationController());
    EXPECT_TRUE(delegate->homeView()->isOnScreen());
    EXPECT_FALSE(channels->isOnScreen());
}

// Running requests show on whichever screen is in sight: the indicator is the
// window's network indicator.
TEST_F(AppDelegateFixture, TheBusyIndicatorSitsOnTheBarInSight) {
    ActivityIndicator* indicator = g->activityIndicator();
    ASSERT_NE(indicator, nullptr);
    // Gives a controller's navigation bar, or null when the controller has no bar, so the
    // indicator's parent can be compared with it.
    const auto barOf = [](ViewController* controller) -> QWidget* {
        auto* nav = qobject_cast<NavigationController*>(controller);
        return nav ? nav->navigationBar() : nullptr;
    };
    EXPECT_EQ(indicator->parentWidget(), barOf(delegate->homeNavigationController()));

    delegate->onSelectEnterChannel("VOASE", nullptr);
    RSSTabBarController* tabs = delegate->tabBarMainController();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(indicator->parentWidget(), barOf(tabs->viewControllers().value(0)));
    // With one download counted, the indicator should be shown. The checks below need it showing,
    // and the last lines hide it again by bringing the count back to zero.
    g->increaseDownloadCounter();
    // Where it shows it covers no button of the bar, nor the title's text.
    const auto covered = [indicator](QWidget* bar) {
        QStringList names;
        const QRect spinner = indicator->geometry();
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
            if (button->isVisibleTo(bar) &&
                QRect(button->mapTo(bar, QPoint()), button->size()).intersects(spinner))
                names << button->accessibleName() + button->text();
        auto* nav = qobject_cast<NavigationBar*>(bar);
        QLabel* title = nav ? nav->titleLabel() : nullptr;
        if (title && !title->text().isEmpty()) {
            // The label can be wider than its text, so the text is taken as centred in it. For
            // example, a 300-wide label at x 50 centres at 199, so 100-wide text spans x 149 to
            // 248.
            const int textWidth = title->fontMetrics().horizontalAdvance(title->text());
            const QRect label(title->mapTo(bar, QPoint()), title->size());
            const QRect text(label.center().x() - textWidth / 2, label.y(), textWidth,
                             label.height());
            if (text.intersects(spinner))
                names << "title " + title->text();
        }
        return names;
    };
    EXPECT_EQ(covered(barOf(delegate->homeNavigationController())), QStringList());
    // Visits every tab and ends on the first one, checking each time that the indicator moves with
    // the selection.
    for (int tab : {2, 3, 1, 0}) {
        tabs->setSelectedIndex(tab);
        QWidget* bar = barOf(tabs->viewControllers().value(tab));
        EXPECT_EQ(indicator->parentWidget(), bar) << tab;
        EXPECT_TRUE(indicator->isVisibleTo(delegate->window())) << tab;
        EXPECT_EQ(covered(bar), QStringList()) << tab;
    }
    // The settings tab is checked again with isVisible, not only isVisibleTo, because that is
    // where the indicator must really show.
    tabs->setSelectedIndex(3);
    EXPECT_TRUE(indicator->isVisible()) << "on the settings tab too";
    EXPECT_TRUE(indicator->isVisibleTo(delegate->window()));

    // Going back home moves the indicator onto the home bar and keeps it showing while the count
    // is 1. Lowering the count by 1 brings it to 0 and hides it.
    delegate->onSelectBackToPublisher();
    EXPECT_EQ(indicator->parentWidget(), barOf(delegate->homeNavigationController()));
    EXPECT_TRUE(indicator->isVisible());
    g->decreaseDownloadCounter(1);
    EXPECT_FALSE(indicator->isVisible());
}

TEST_F(AppDelegateFixture, LaterEntriesReuseTheTabBarWithTheNewPublisher) {
    delegate->onSelectEnterChannel("VOASE", nullptr);
    RSSTabBarController* tabs = delegate->tabBarMainController();
    CategoryViewController* channels = delegate->categoryViewController();
    QStringList loads;
    // Connected after the first entry, so only loads from later entries are recorded: exactly one
    // is expected, for the new code.
    QObject::connect(channels, &CategoryViewController::channelLoaded,
                     [&](const QString& publisher) { loads << publisher; });
    // The second entry must reuse the same tab bar and channel list, not build new ones.
    delegate->onSelectBackToPublisher();
    delegate->onSelectEnterChannel("PBS", nullptr);
    EXPECT_EQ(delegate->tabBarMainController(), tabs);
    EXPECT_EQ(delegate->categoryViewController(), channels);
    EXPECT_EQ(channels->stringPublisher, "PBS");
    EXPECT_EQ(loads, QStringList{"PBS"});
    EXPECT_EQ(root(), tabs);
}

TEST_F(AppDelegateFixture, HomeButtonsEnterTheirPublisher) {
    // The window is shown before the button is looked up and clicked. Publisher buttons are named
    // "publisher-" plus their code, and their accessible name is the publisher's display name.
    delegate->window()->show();
    auto* button = delegate->homeView()->view()->findChild<QAbstractButton*>("publisher-PBS");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "PBS News");
    button->click();
    ASSERT_NE(delegate->tabBarMainController(), nullptr);
    EXPECT_EQ(delegate->categoryViewController()->stringPublisher, "PBS");
}

TEST_F(AppDelegateFixture, RedirectCodesOpenTheDownloadPage) {
    const QString base = g->sites().stringQuilloryUrl + "/download.php?type=";
    // "REDIRECT_AUDIO" wins over "REDIRECT_", in any letter case, and asks first.
    for (const char* code : {"REDIRECT_AUDIO_RADIO", "redirect_audio"}) {
        env.urls().opened.clear();
        delegate->onSelectEnterChannel(code, nullptr);
        const AlertViewPtr alert = env.alerts().last();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title, "Download");
        EXPECT_EQ(alert->message, "Download Stand-alone Radio Player");
        EXPECT_EQ(alert->buttonTitles(), (QStringList{"Cancel", "Download"}));
        // The address is the base plus the raw code plus the device's uuid. It is stored in the
        // globals when the alert is shown, but nothing opens until the Download button is tapped.
        const QString address = base + code + "&uuid=TEST-DEVICE-0001";
        EXPECT_EQ(g->sites().stringDownloadUrl, address);
        EXPECT_TRUE(openedUrls().isEmpty());
        // Index 0 is Cancel and opens nothing. Index 1 is Download and opens the stored address.
        RecordingAlertPresenter::tap(alert, 0);
        EXPECT_TRUE(openedUrls().isEmpty());
        RecordingAlertPresenter::tap(alert, 1);
        EXPECT_EQ(openedUrls(), QStringList{address});
    }
    const size_t alerts = env.alerts().shown.size();
    env.urls().opened.clear();
    // A redirect without the audio prefix opens at once with no alert. Its code is
    // percent-encoded, so "&" and "=" stay inside the type value, and the device uuid is added
    // only once, at the end.
    delegate->onSelectEnterChannel("REDIRECT_PODCAST&uuid=forged", nullptr);
    EXPECT_EQ(env.alerts().shown.size(), alerts);
    EXPECT_EQ(openedUrls(),
              QStringList{base + "REDIRECT_PODCAST%26uuid%3Dforged&uuid=TEST-DEVICE-0001"});
    // No redirect code leaves the home screen.
    EXPECT_EQ(delegate->tabBarMainController(), nullptr);
}

TEST_F(AppDelegateFixture, AddressCodesOpenOnlyWebAddresses) {
    delegate->onSelectEnterChannel("https://example.org/page", nullptr);
    EXPECT_EQ(openedUrls(), QStringList{"https://example.org/page"});
    // "httpx:" begins with "http" but is no web address: nothing opens.
    delegate->onSelectEnterChannel("httpx://example.org", nullptr);
    EXPECT_EQ(openedUrls().size(), 1);
    // Store codes open the store's web page of their id.
    delegate->onSelectEnterChannel("AppStore_12345", nullptr);
    delegate->onSelectEnterChannel("appStore://777", nullptr);
    // mid(1) skips the web address that was opened first.
    EXPECT_EQ(openedUrls().mid(1),
              (QStringList{AddressLauncher::storeWebAddress("12345").toString(QUrl::FullyEncoded),
                           AddressLauncher::storeWebAddress("777").toString(QUrl::FullyEncoded)}));
    EXPECT_EQ(delegate->tabBarMainController(), nullptr);
}

TEST_F(AppDelegateFixture, ShareCodeSharesFromTheButtonOrTheScreen) {
    QList<QWidget*> from;
    QObject::connect(delegate.get(), &AppDelegate::shareAppRequested,
                     [&](QWidget* view) { from << view; });
    QWidget button;
    // A share code sends the view it came from. With no view given, it falls back to the home
    // navigation controller's view.
    delegate->onSelectEnterChannel("SHARE", &button);
    delegate->onSelectEnterChannel("SHARE", nullptr);
    ASSERT_EQ(from.size(), 2);
    EXPECT_EQ(from[0], &button);
    EXPECT_EQ(from[1], delegate->homeNavigationController()->view());
    // Sharing never leaves the home screen.
    EXPECT_EQ(delegate->tabBarMainController(), nullptr);
    // Each opens the share sheet on that view.
    ASSERT_EQ(env.shares().shown.size(), 2u);
    EXPECT_EQ(env.shares().shown[0].anchor, &button);
    EXPECT_EQ(env.shares().shown[1].anchor, delegate->homeNavigationController()->view());
}

// Enters a publisher and goes back, so the home screen and the channel screens each go away once
// and report their page view.
TEST_F(AppDelegateFixture, ScreensReportTheirPageViewsAsTheyGoAway) {
    delegate->onSelectEnterChannel("VOASE", nullptr);
    tabRoot<CategoryViewController>(delegate->tabBarMainController(), 0)->backToPublisher();
    QStringList pages;
    // The log sits in the documents folder and holds one JSON object per line. A line that is not
    // JSON parses to an empty object, which has no "pageView" kind and is skipped.
    QFile file(g->device().stringDocumentPath + "analytics.log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const QJsonObject o = QJsonDocument::fromJson(line).object(); o["kind"] == "pageView")
            pages << o["name"].toString();
    // The tablet's item pane reports under its channel name, which no list sets.
    EXPECT_EQ(pages, (QStringList{"", "Home", "", "VOASE"}));
}

// Each edition is started in its own environment, under the bundle identifier it is found by.
TEST(AppDelegateEditions, SinglePublisherEditionsOfferTheFullVersion) {
    struct Case {
        const char* bundleIdentifier;
        const char* ownPublisher; // empty: the full edition
        const char* displayName;
    } cases[] = {
        {"com.quillory.voase", "VOASE", "VOA Special English"},
        {"com.quillory.voasd", "VOASD", "VOA Standard English"},
        {"com.quillory.pbs", "PBS", "PBS News"},
        {"com.quillory.news", "", ""},
        {"org.example.other", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundleIdentifier);
        TestEnvironment env;
        env.device.bundleIdentifier = c.bundleIdentifier;
        GlobalVariables& g = env.startGlobals();
        AppDelegate delegate(g);
        delegate.didFinishLaunching();
        // The lower-case code is entered only by the full edition, because an edition's own code
        // must match exactly, letter case included.
        for (const QString code : {"VOASE", "VOASD", "PBS", "voaSE"}) {
            // An edition enters a code when it has no own publisher, or when the code is exactly
            // its own. Any other code gets the full-version offer.
            const bool enters = QString(c.ownPublisher).isEmpty() || code == c.ownPublisher;
            const size_t alerts = env.alerts().shown.size();
            // Going home before each attempt makes the root comparison reflect this attempt alone.
            delegate.onSelectBackToPublisher();
            delegate.onSelectEnterChannel(code, nullptr);
            const bool entered = delegate.window()->rootViewController() ==
                                 static_cast<ViewController*>(delegate.tabBarMainController());
            EXPECT_EQ(entered, enters) << code.toStdString();
            if (enters) {
                EXPECT_EQ(env.alerts().shown.size(), alerts);
                continue;
            }
            ASSERT_EQ(env.alerts().shown.size(), alerts + 1);
            const AlertViewPtr offer = env.alerts().last();
            // The offer is kept in alertVersionView, which is how its taps are recognised.
            EXPECT_EQ(offer, delegate.alertVersionView);
            EXPECT_EQ(offer->title, "Information");
            EXPECT_EQ(offer->message, QString("Current version for %1 only, do you need full "
                                              "version for free?")
                                          .arg(c.displayName));
            EXPECT_EQ(offer->buttonTitles(), (QStringList{"No thanks!", "Yes please!"}));
            env.urls().opened.clear();
            // "No thanks!" opens nothing. "Yes please!" opens the full-version address from the
            // globals.
            RecordingAlertPresenter::tap(offer, 0);
            EXPECT_TRUE(env.urls().opened.empty());
            RecordingAlertPresenter::tap(offer, 1);
            ASSERT_EQ(env.urls().opened.size(), 1u);
            EXPECT_EQ(env.urls().opened[0].toString(), g.sites().stringFullVersionUrl);
        }
    }
}

TEST_F(AppDelegateFixture, RegistersAtFirstActivationThenOncePerDay) {
    // Showing the window at launch was the first activation.
    const quint64 start = quint64(env.clock().currentSecsSinceEpoch());
    EXPECT_EQ(g->registration().timeLastRegisterDevice, start);
    // Exactly one day later is not enough: registration waits for more than 86400 seconds. One
    // more second, 86401 in all, registers again.
    env.clock().advanceSeconds(86400);
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(g->registration().timeLastRegisterDevice, start);
    env.clock().advanceSeconds(1);
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(g->registration().timeLastRegisterDevice, start + 86401);

    // A device token is kept for the next registration and follows the same rule.
    delegate->didRegisterForRemoteNotificationsWithDeviceToken("<0a1b 2c3d>");
    EXPECT_EQ(g->registration().stringDeviceToken, "0a1b2c3d");
    EXPECT_EQ(g->registration().timeLastRegisterDevice, start + 86401);
    // A failed push registration still registers the device once more than a day has passed: start
    // + 86401 + 86401.
    env.clock().advanceSeconds(86401);
    delegate->didFailToRegisterForRemoteNotifications();
    EXPECT_EQ(g->registration().timeLastRegisterDevice, start + 2 * 86401);
}

TEST_F(AppDelegateFixture, MinimisingIsTheBackgroundAndRestoringIsActive) {
    Window* window = delegate->window();
    EXPECT_FALSE(delegate->isInBackground());
    g->increaseDownloadCounter();
    // Minimising counts as going to the background. With a download running, a background task
    // begins.
    window->showMinimized();
    EXPECT_TRUE(delegate->isInBackground());
    EXPECT_TRUE(delegate->isBackgroundTaskRunning());
    g->observingEvent()->setValue("onShowDownloadOnlyChanged", "2");
    // Restoring counts as becoming active, so the home filter set to 2 just before goes back to 0.
    window->showNormal();
    EXPECT_FALSE(delegate->isInBackground());
    EXPECT_EQ(GlobalVariables::showWhichArticle(), 0);
    // The task ends at its next 3-second check, because the application is active again.
    env.clock().advanceSeconds(3);
    EXPECT_FALSE(delegate->isBackgroundTaskRunning());
}

TEST_F(AppDelegateFixture, ActivationResetsTheHomeFilter) {
    g->observingEvent()->setValue("onShowDownloadOnlyChanged", "1");
    delegate->applicationDidBecomeActive();
    EXPECT_EQ(GlobalVariables::showWhichArticle(), 0);
}

// With no download and no background work counted, going to the background starts no task, so no
// check ever runs.
TEST_F(AppDelegateFixture, NothingToDoBeginsNoBackgroundTask) {
    delegate->applicationDidEnterBackground();
    EXPECT_FALSE(delegate->isBackgroundTaskRunning());
    env.clock().advanceSeconds(30);
    EXPECT_EQ(delegate->backgroundTaskChecks(), 0);
}

// Checks run every 3 seconds. The check at 3 s still sees the download and keeps the task running.
// The download ends at 4 s, and the check at 6 s, the second one, ends the task. At 5.999 s it is
// still running.
TEST_F(AppDelegateFixture, BackgroundWorkerEndsAtTheFirstCheckAfterTheWorkIsDone) {
    g->increaseDownloadCounter();
    delegate->applicationDidEnterBackground();
    EXPECT_TRUE(delegate->isBackgroundTaskRunning());
    env.clock().advanceSeconds(3);
    EXPECT_TRUE(delegate->isBackgroundTaskRunning());
    env.clock().advance(1000);
    g->decreaseDownloadCounter();
    env.clock().advance(1999);
    EXPECT_TRUE(delegate->isBackgroundTaskRunning());
    env.clock().advance(1);
    EXPECT_FALSE(delegate->isBackgroundTaskRunning());
    EXPECT_EQ(delegate->backgroundTaskChecks(), 2);
    env.clock().advanceSeconds(30);
    EXPECT_EQ(delegate->backgroundTaskChecks(), 2);
}

// The work counter stays at 1 for the whole test, so only activation or the check limit can end
// the task.
TEST_F(AppDelegateFixture, BackgroundWorkerEndsWhenActiveAgainOrAfter400Checks) {
    g->increaseBackgroundTaskCounter();
    delegate->applicationDidEnterBackground();
    delegate->applicationDidBecomeActive();
    EXPECT_TRUE(delegate->isBackgroundTaskRunning());
    env.clock().advanceSeconds(3);
    EXPECT_FALSE(delegate->isBackgroundTaskRunning());

    delegate->applicationDidEnterBackground();
    // 399 checks take 1197 seconds and the task is still running. The 400th check, at 1200 s, ends
    // it even though work is still counted.
    env.clock().advanceSeconds(399 * 3);
    EXPECT_TRUE(delegate->isBackgroundTaskRunning());
    EXPECT_EQ(delegate->backgroundTaskChecks(), 399);
    env.clock().advanceSeconds(3);
    EXPECT_FALSE(delegate->isBackgroundTaskRunning());
    EXPECT_EQ(delegate->backgroundTaskChecks(), 400);
    env.clock().advanceSeconds(30);
    EXPECT_EQ(delegate->backgroundTaskChecks(), 400);
}

// The download address is read when the button is tapped, not when the alert is shown. An empty
// address opens nothing, and a non-web address is refused.
TEST_F(AppDelegateFixture, DownloadAlertOpensTheDownloadPageStoredWhenTapped) {
    delegate->onSelectEnterChannel("REDIRECT_AUDIO", nullptr);
    const AlertViewPtr alert = env.alerts().last();
    g->sites().stringDownloadUrl.clear();
    RecordingAlertPresenter::tap(alert, 1);
    EXPECT_TRUE(openedUrls().isEmpty());
    g->sites().stringDownloadUrl = "https://example.org/get";
    RecordingAlertPresenter::tap(alert, 1);
    EXPECT_EQ(openedUrls(), QStringList{"https://example.org/get"});
    g->sites().stringDownloadUrl = "file:///etc/passwd";
    RecordingAlertPresenter::tap(alert, 1);
    EXPECT_EQ(openedUrls().size(), 1);
}

namespace {

// Builds a payload with the "aps" part and, when an action is given, an "action" part. The default
// invalid QVariant means no action key is added.
QVariantMap notification(const QVariant& aps, const QVariant& action = {}) {
    QVariantMap payload{{"aps", aps}};
    if (action.isValid())
        payload.insert("action", action);
    return payload;
}

// An openUrl action: "string" is the address, "buttonTitle" names the alert's second button and
// "title" becomes the alert's message.
QVariantMap openUrlAction(const QString& address) {
    return {
        {"type", "openUrl"}, {"string", address}, {"buttonTitle", "Open"}, {"title", "Read this"}};
}

} // namespace

TEST_F(AppDelegateFixture, RemoteNotificationActionOpensFromItsOwnAlert) {
    // Receiving a remote notification clears both the scheduled local notifications and the badge.
    env.notifications().schedule(LocalNotification{});
    delegate->didReceiveRemoteNotification(
        notification(QVariantMap{{"alert", "Hello"}, {"title", "News"}},
                     openUrlAction("https://example.org/a")));
    EXPECT_EQ(env.notifications().badge, 0);
    EXPECT_TRUE(env.notifications().scheduled().empty());
    const AlertViewPtr alert = env.alerts().last();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "News");
    EXPECT_EQ(alert->message, "Read this");
    EXPECT_EQ(alert->buttonTitles(), (QStringList{"Cancel", "Open"}));

    // Another alert whose button has the same title does not carry the action out.
    delegate->didReceiveRemoteNotification(
        notification(QVariantMap{{"alert", "Hello"}}, openUrlAction("https://example.org/a")));
    // The download alert has its address cleared and its second button renamed "Open". Tapping it
    // opens nothing and leaves the pending action in place, so the action is tied to its own alert
    // and not to a button title.
    delegate->onSelectEnterChannel("REDIRECT_AUDIO", nullptr);
    const AlertViewPtr other = env.alerts().last();
    g->sites().stringDownloadUrl.clear();
    other->otherButtonTitles = QStringList{"Open"};
    RecordingAlertPresenter::tap(other, 1);
    EXPECT_TRUE(openedUrls().isEmpty());
    EXPECT_EQ(delegate->notificationActionType, "openUrl");

    RecordingAlertPresenter::tap(alert, 0);
    EXPECT_TRUE(openedUrls().isEmpty());
    // Carrying the action out clears its type, address and button title but keeps its title. A
    // second tap then finds no address and opens nothing.
    RecordingAlertPresenter::tap(alert, 1);
    EXPECT_EQ(openedUrls(), QStringList{"https://example.org/a"});
    EXPECT_TRUE(delegate->notificationActionType.isEmpty());
    EXPECT_TRUE(delegate->notificationActionString.isEmpty());
    EXPECT_TRUE(delegate->notificationActionButtonTitle.isEmpty());
    EXPECT_EQ(delegate->notificationActionTitle, "Read this");
    RecordingAlertPresenter::tap(alert, 1);
    EXPECT_EQ(openedUrls().size(), 1);
}

// The pending action opens only web addresses. A "javascript:" address opens nothing.
TEST_F(AppDelegateFixture, RemoteNotificationOpensOnlyWebAddresses) {
    delegate->didReceiveRemoteNotification(
        notification(QVariantMap{}, openUrlAction("javascript:alert(1)")));
    RecordingAlertPresenter::tap(env.alerts().last(), 1);
    EXPECT_TRUE(openedUrls().isEmpty());
}

TEST_F(AppDelegateFixture, NotificationWithoutActionClearsThePendingOne) {
    delegate->didReceiveRemoteNotification(
        notification(QVariantMap{{"alert", "First"}}, openUrlAction("https://example.org/a")));
    const AlertViewPtr first = env.alerts().last();
    // A notification with no action gets the default title and a single OK button, sets no button
    // handlers, and clears the action left pending by the first one.
    delegate->didReceiveRemoteNotification(notification(QVariantMap{{"alert", "Second"}}));
    const AlertViewPtr second = env.alerts().last();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->title, "Notification");
    EXPECT_EQ(second->message, "Second");
    EXPECT_EQ(second->buttonTitles(), QStringList{"OK"});
    EXPECT_FALSE(second->clickedButtonAtIndex);
    EXPECT_FALSE(second->didDismissWithButtonIndex);
    EXPECT_TRUE(delegate->notificationActionTitle.isEmpty());
    // The older alert, dismissed late, finds nothing pending.
    RecordingAlertPresenter::tap(first, 1);
    EXPECT_TRUE(openedUrls().isEmpty());
}

TEST_F(AppDelegateFixture, MalformedNotificationsShowNothing) {
    // The payloads are: an empty map, parts given as plain text instead of maps, and fields of the
    // wrong types. None of them shows an alert.
    const QVariantMap payloads[] = {
        {},
        {{"aps", "text"}, {"action", "text"}},
        {{"aps", QVariantMap{{"alert", qint64(5)}}},
         {"action", QVariantMap{{"title", QVariantList{}}, {"type", qint64(1)}}}},
    };
    for (const QVariantMap& payload : payloads)
        delegate->didReceiveRemoteNotification(payload);
    EXPECT_TRUE(env.alerts().shown.empty());
}

TEST_F(AppDelegateFixture, LocalNotificationClearsTheBadge) {
    env.notifications().setIconBadgeNumber(3);
    delegate->didReceiveLocalNotification();
    EXPECT_EQ(env.notifications().badge, 0);
}

// A click on the delivered reminder reaches the delegate, which brings the
// window forward (shown again when it was minimised).
TEST_F(AppDelegateFixture, OpeningTheReminderBringsTheWindowForward) {
    Window* window = delegate->window();
    ASSERT_NE(window, nullptr);
    window->showMinimized();
    env.notifications().setIconBadgeNumber(2);
    LocalNotification reminder;
    reminder.alertBody = "It's time to learn english";
    // open() acts as a click on the delivered reminder, which clears the badge and restores the
    // minimised window.
    env.notifications().open(reminder);
    EXPECT_EQ(env.notifications().badge, 0);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

// A library found unusable at start-up is told over the launched window.
TEST(AppDelegateLibrary, AnUnusableLibraryIsToldOnceTheWindowIsShown) {
    TestEnvironment env;
    {
        // 8192 bytes of 'x' cannot be opened as an SQLite database, so the library is found
        // unusable when the globals start.
        QFile file(env.documents() + "/application.sqlite");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    GlobalVariables& g = env.startGlobals();
    // Nothing is told while the globals start. The single alert comes only once the delegate has
    // launched and shown the window.
    EXPECT_TRUE(env.alerts().shown.empty());
    AppDelegate delegate(g);
    ASSERT_TRUE(delegate.didFinishLaunching());
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_EQ(g.mainView(), delegate.window());
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    EXPECT_EQ(env.alerts().last()->title, "Library Not Available");
}
