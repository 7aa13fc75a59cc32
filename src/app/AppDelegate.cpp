/*
 * Builds the main window around the home navigation controller at launch, and builds a four-tab
 * bar the first time a publisher is entered, swapping the window's root between the two with curl
 * transitions. Codes from the home screen are matched by substring, prefix or exact text and
 * routed to redirect pages, store pages, plain addresses, sharing, a full-version offer or a
 * publisher entry. Application state signals drive device registration, which is sent only once a
 * set interval has passed, and a background timer that polls until it may stop. Alert callbacks
 * hold the delegate through a QPointer, so a tap after the delegate is gone does nothing. A remote
 * notification's action is stored and carried out once, when its own button is tapped.
 */
#include "app/AppDelegate.h"

#include "app/AppScreens.h"
#include "app/ScreenModules.h"
#include "browse/CategoryViewController.h"
#include "browse/FavoriteViewController.h"
#include "browse/HomeViewController.h"
#include "browse/RSSTabBarController.h"
#include "core/DeviceRegistration.h"
#include "core/Edition.h"
#include "core/GlobalVariables.h"
#include "core/SocialHelper.h"
#include "core/library/LibraryQueries.h"
#include "learn/VocabularyViewController.h"
#include "platform/ActivityIndicator.h"
#include "platform/ApplicationState.h"
#include "platform/Localization.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/ScreenAction.h"
#include "platform/Timer.h"
#include "platform/UrlOpener.h"
#include "platform/Window.h"
#include "platform/WindowGeometry.h"
#include "reader/ArticleWebRendering.h"
#include "settings/InstructionViewController.h"
#include "settings/SettingViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

namespace {

// Percent-encodes the value, so a code or UUID holding '&', '=' or spaces cannot break the query
// string that redirectAddress builds.
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A payload value that is text; anything else counts as absent.
QString textValue(const QVariantMap& map, const char* key) {
    // The type is checked exactly: a payload of "alert": 5 gives an empty string, not "5", because
    // only a QString value counts.
    const QVariant value = map.value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

void setWhiteBackground(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    // Without auto-fill the palette's Window colour is never painted behind the widget.
    widget->setAutoFillBackground(true);
}

} // namespace

AppDelegate::AppDelegate(GlobalVariables& g, QObject* parent)
    : QObject(parent), gVars(g), m_registration(new DeviceRegistration(g, this)),
      m_screens(new AppScreens(this)) {
    gVars.setScreens(m_screens);
    // The screens share through the signal rather than calling SocialHelper directly, so the SHARE
    // code and the settings screens take the same path, and any other listener of
    // shareAppRequested sees both.
    m_screens->shareApp = [this](QWidget* view) { emit shareAppRequested(view); };
    // Every way of sharing the application (the SHARE button, the about page)
    // ends in the facade.
    connect(this, &AppDelegate::shareAppRequested, this,
            [](QWidget* view) { SocialHelper::shareApp(view); });
}

AppDelegate::~AppDelegate() {
    // Closing the window is no background entry for a delegate being destroyed.
    if (ApplicationState* state = gVars.platform().applicationState.get())
        state->disconnect(this);
    if (m_window) {
        // The normal geometry is stored, so a window closed while maximised or minimised keeps its
        // restored size and place; with no home path nothing is saved.
        if (const QString path = windowGeometryPath(); !path.isEmpty())
            WindowGeometry::save(path, m_window->normalGeometry());
        // The root controller is detached before the window is reset; the controllers are QObject
        // children of the delegate, not of the window.
        m_window->setRootViewController(nullptr);
    }
    m_window.reset();
    // Clears the shared screens only if they are still this delegate's, so screens installed by
    // another delegate are left in place.
    if (gVars.screens() == m_screens)
        gVars.setScreens(nullptr);
}

bool AppDelegate::didFinishLaunching() {
    m_window = std::make_unique<Window>();
    m_homeView = new HomeViewController(this);
    m_homeView->enterChannel = [this](const QString& code, QWidget* view) {
        onSelectEnterChannel(code, view);
    };
    m_homeView->makeInstructionView = [](QObject* parent) -> ViewController* {
        return new InstructionViewController(parent);
    };
    m_homeNavigationController = new NavigationController(m_homeView, this);
    m_window->setRootViewController(m_homeNavigationController);
    placeActivityIndicator();
    // The minimum size depends on the device idiom and is set before the saved geometry is
    // applied.
    m_window->setMinimumSize(Window::minimumSizeFor(gVars.platform().device.idiom));
    // The geometry comes from windowGeometryPath(), passed through WindowGeometry::clamped with
    // the screen's available area and the default size; with no screen the window keeps its
    // initial geometry.
    if (QScreen* screen = m_window->screen())
        m_window->setGeometry(WindowGeometry::clamped(WindowGeometry::load(windowGeometryPath()),
                                                      screen->availableGeometry(),
                                                      Window::kDefaultSize));
    // Quitting closes the window, the same path as its close button.
    auto* quit = new QShortcut(QKeySequence::Quit, m_window.get());
    // With an application-wide context, the shortcut works while any window of the application is
    // active, not only the main one.
    quit->setContext(Qt::ApplicationShortcut);
    connect(quit, &QShortcut::activated, m_window.get(), &QWidget::close);
    new ScreenAction(
        m_window.get(), m_window.get(), [] { return localized("Quit"); },
        {QKeySequence(QKeySequence::Quit)}, [window = m_window.get()] { window->close(); });
    // Web views that draw through GL need the window made for them: the
    // article's module is then loaded at once.
    if (!ArticleWebRendering::drawsInSoftware())
        ScreenModules::reader().prepareTopLevel(m_window.get());
    m_window->makeKeyAndVisible();
    gVars.platform().notifications->setIconBadgeNumber(0);
    gVars.setMainView(m_window.get());
    gVars.setMainViewController(m_homeNavigationController);
    // Opening the study reminder brings the application forward.
    gVars.platform().notifications->didReceiveLocalNotification = [this](const LocalNotification&) {
        didReceiveLocalNotification();
    };
    gVars.startLocalNotification();

    // The window being shown is the first activation.
    if (ApplicationState* state = gVars.platform().applicationState.get()) {
        // Both signals are connected before watch(), so the first activation, from the already
        // visible window, reaches applicationDidBecomeActive; without an application state neither
        // registration on activation nor background checks ever start.
        connect(state, &ApplicationState::didBecomeActive, this,
                &AppDelegate::applicationDidBecomeActive);
        connect(state, &ApplicationState::didEnterBackground, this,
                &AppDelegate::applicationDidEnterBackground);
        state->watch(m_window.get());
    }
    return true;
}

void AppDelegate::quit() {
    if (m_window)
        m_window->close();
    QCoreApplication::quit();
}

QString AppDelegate::windowGeometryPath() const {
    const QString home = gVars.platform().device.homePath;
    // Empty when the device has no home path; the destructor then saves nothing.
    return home.isEmpty() ? QString() : QDir(home).filePath("window.ini");
}

QString AppDelegate::redirectAddress(const QString& code) const {
    // For the code "REDIRECT_AUDIO" this gives the Quillory address followed by
    // "/download.php?type=REDIRECT_AUDIO&uuid=" and the encoded device UUID.
    return gVars.sites().stringQuilloryUrl + "/download.php?type=" + encoded(code) +
           "&uuid=" + encoded(gVars.registration().stringUUID);
}

void AppDelegate::onSelectEnterChannel(const QString& code, QWidget* view) {
    // The tests use case-insensitive contains, so order matters: "REDIRECT_AUDIO" must be caught
    // before the broader "REDIRECT_" branch, which would otherwise open it as a page.
    if (code.contains("REDIRECT_AUDIO", Qt::CaseInsensitive)) {
        gVars.sites().stringDownloadUrl = redirectAddress(code);
        showDownloadAlert(localized("Download"),
                          LocalizedFormat("Download Stand-alone Radio Player"), localized("Cancel"),
                          localized("Download"));
    } else if (code.contains("REDIRECT_", Qt::CaseInsensitive)) {
        gVars.platform().urls->openUrl(QUrl(redirectAddress(code)));
    } else if (code.contains("APPSTORE_", Qt::CaseInsensitive)) {
        // The second '_'-separated part is the store identifier: "APPSTORE_123" shows "123", and
        // "APPSTORE_" alone passes an empty string.
        gVars.showAppStore(code.split('_').value(1));
    } else if (code.startsWith("http") || code.startsWith("itms-apps") ||
               code.startsWith("appStore")) {
        // These prefix checks are case-sensitive, unlike the three branches above.
        gVars.launchUrl(code);
    } else if (code == "SHARE") {
        // Only the exact code "SHARE" shares; with no tapped button, the root controller's view
        // stands in as the anchor.
        if (!view && m_window && m_window->rootViewController())
            view = m_window->rootViewController()->view();
        emit shareAppRequested(view);
    } else if (const Edition* edition =
                   Edition::singlePublisher(gVars.device().stringBundleIdentifier);
               edition && code != edition->publisherShortName) {
        // In a single-publisher edition every code except that edition's own publisher shows the
        // offer instead of entering.
        showFullVersionOffer(edition->displayName);
    } else {
        enterPublisher(code);
    }
}

void AppDelegate::showFullVersionOffer(const QString& displayName) {
    auto alert = AlertView::make(
        LocalizedFormat("Information"),
        LocalizedFormat("Current version for %@ only, do you need full version for free?",
                        LocalizedFormat(displayName.toUtf8().constData())),
        LocalizedFormat("No thanks!"), {LocalizedFormat("Yes please!")});
    // Index 1 is the first button after cancel ("Yes please!"); index 0, the cancel button, does
    // nothing.
    alert->clickedButtonAtIndex = [self = QPointer<AppDelegate>(this)](int index) {
        if (self && index == 1)
            self->gVars.platform().urls->openUrl(QUrl(self->gVars.sites().stringFullVersionUrl));
    };
    // Replaces any earlier offer held here.
    alertVersionView = alert;
    gVars.platform().alerts->show(alert);
}

AlertViewPtr AppDelegate::showDownloadAlert(const QString& title, const QString& message,
                                            const QString& cancelButtonTitle,
                                            const QString& otherButtonTitle) {
    auto alert = AlertView::make(title, message, cancelButtonTitle, {otherButtonTitle});
    alert->clickedButtonAtIndex = [self = QPointer<AppDelegate>(this)](int index) {
        // The address is read when the button is tapped, not when the alert is made, and an empty
        // address opens nothing.
        if (self && index == 1 && !self->gVars.sites().stringDownloadUrl.isEmpty())
            self->gVars.platform().urls->openUrl(QUrl(self->gVars.sites().stringDownloadUrl));
    };
    gVars.platform().alerts->show(alert);
    return alert;
}

void AppDelegate::buildTabBar() {
    gVars.setMainView(m_window.get());
    // Called only from enterPublisher, so the four tabs are built once. The vocabulary and
    // settings screens are wired by the shared screens before going into their navigation
    // controllers.
    m_viewController1 = new CategoryViewController(this);
    m_viewController2 = new FavoriteViewController(this);
    m_viewController3 = new VocabularyViewController(this);
    m_screens->wireVocabulary(m_viewController3);
    m_viewController4 = new SettingViewController(this);
    m_screens->wireSettings(m_viewController4);
    m_navigationController1 = new NavigationController(m_viewController1, this);
    m_navigationController2 = new NavigationController(m_viewController2, this);
    m_navigationController3 = new NavigationController(m_viewController3, this);
    m_navigationController4 = new NavigationController(m_viewController4, this);
    m_tabBarMainController = new RSSTabBarController(this);
    m_tabBarMainController->setViewControllers({m_navigationController1, m_navigationController2,
                                                m_navigationController3, m_navigationController4});
    m_tabBarMainController->backToPublisher = [this] { onSelectBackToPublisher(); };
    m_tabBarMainController->shouldSelectViewController = [](ViewController*) { return true; };
    // Switching tabs moves the network indicator to the newly shown tab's bar.
    connect(m_tabBarMainController, &TabBarController::selectedIndexChanged, this,
            &AppDelegate::placeActivityIndicator);
}

// The shared indicator is the network indicator of the window: it goes to
// the bar in sight, the home screen's or the selected tab's, so that it shows
// on every screen.
void AppDelegate::placeActivityIndicator() {
    // Returns until the indicator exists and the window is built, so calls during launch before
    // the window exists do nothing.
    if (!gVars.activityIndicator() || !m_window)
        return;
    NavigationController* shown = m_homeNavigationController;
    // The tab bar's selected controller counts only while the tab bar is the window's root; if it
    // is not a NavigationController the cast gives null and the indicator stays where it is.
    if (m_tabBarMainController && m_window->rootViewController() == m_tabBarMainController)
        shown =
            qobject_cast<NavigationController*>(m_tabBarMainController->selectedViewController());
    if (shown)
        gVars.activityIndicator()->moveToBar(shown->navigationBar());
}

void AppDelegate::enterPublisher(const QString& code) {
    if (!m_tabBarMainController)
        buildTabBar();
    m_viewController1->stringPublisher = code;
    // Without a database the publisher id stays empty, while the code is still stored as the
    // publisher.
    m_viewController1->stringPublisherId =
        gVars.database()
            ? LibraryQueries::getPublisherIdByShortName(*gVars.database(), code).value()
            : QString();
    m_viewController1->loadChannel();

    // The white backgrounds are applied only when the system version is 7 or above.
    if (GlobalVariables::getSystemVersion() >= 7) {
        setWhiteBackground(m_tabBarMainController->view());
        setWhiteBackground(m_homeNavigationController->navigationBar());
    }
    m_window->setRootViewController(m_tabBarMainController, Window::Transition::CurlUp);
    gVars.setMainViewController(m_tabBarMainController);
    // Runs after the root swap, since placeActivityIndicator checks which controller is the root.
    placeActivityIndicator();
}

void AppDelegate::onSelectBackToPublisher() {
    m_window->setRootViewController(m_homeNavigationController, Window::Transition::CurlDown);
    gVars.setMainViewController(m_homeNavigationController);
    placeActivityIndicator();
}

void AppDelegate::applicationDidBecomeActive() {
    // Clearing this flag makes the next background check end the running task.
    m_inBackground = false;
    gVars.onDidBecomeActive();
    registerDeviceWhenDue();
}

void AppDelegate::registerDeviceWhenDue() {
    const qint64 now = gVars.clock().currentSecsSinceEpoch();
    // With an interval of 86400 s and the last registration at 1000, a call at 87400 is skipped
    // (difference not above the interval) and one at 87401 registers.
    if (now - qint64(gVars.registration().timeLastRegisterDevice) <= kRegistrationIntervalSecs)
        return;
    // The time is recorded here, before the request is sent, not when its reply arrives.
    gVars.registration().timeLastRegisterDevice = quint64(now);
    registerDevice();
}

void AppDelegate::registerDevice() {
    m_registration->registerDevice();
}

void AppDelegate::OnCompletedQuery(const std::optional<QVariantMap>& reply, bool successed) {
    m_registration->OnCompletedQuery(reply, successed);
}

void AppDelegate::applicationDidEnterBackground() {
    m_inBackground = true;
    backgroundTask();
}

void AppDelegate::backgroundTask() {
    // A second background entry while the task runs does not restart it, so the check count is not
    // reset.
    if (!GlobalVariables::haveBackgroundTask() || m_backgroundTaskRunning)
        return;
    m_backgroundTaskRunning = true;
    m_backgroundChecks = 0;
    // The timer is made once with the shared clock and reused by later background tasks.
    if (!m_backgroundTimer) {
        m_backgroundTimer = std::make_unique<Timer>(gVars.clock());
        connect(m_backgroundTimer.get(), &Timer::timeout, this, &AppDelegate::checkBackgroundTask);
    }
    m_backgroundTimer->start(kBackgroundCheckMSecs);
}

void AppDelegate::checkBackgroundTask() {
    // The limit bounds the task: 400 checks at 3000 ms each is 1200 s, twenty minutes.
    ++m_backgroundChecks;
    if (!GlobalVariables::haveBackgroundTask() || !m_inBackground ||
        m_backgroundChecks >= kBackgroundCheckLimit)
        endBackgroundTask();
}

void AppDelegate::endBackgroundTask() {
    if (m_backgroundTimer)
        m_backgroundTimer->stop();
    // Clearing the flag lets the next background entry start a fresh count; the timer object is
    // kept.
    m_backgroundTaskRunning = false;
}

void AppDelegate::didReceiveLocalNotification() {
    // The badge is cleared even when there is no window to bring forward.
    gVars.platform().notifications->setIconBadgeNumber(0);
    if (!m_window)
        return;
    // A minimised window is restored first, since raising and activating alone would leave it
    // minimised.
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& payload) {
    gVars.platform().notifications->setIconBadgeNumber(0);
    gVars.platform().notifications->cancelAll();

    // A payload without "aps", or with a non-map value there, gives an empty map, and the alert
    // text and title then come out empty.
    const QVariantMap aps = payload.value("aps").toMap();
    const QString alertText = textValue(aps, "alert");
    const QString title = textValue(aps, "title");
    const QVariant actionValue = payload.value("action");
    // A notification without an action leaves no earlier action pending.
    const QVariantMap action =
        actionValue.metaType().id() == QMetaType::QVariantMap ? actionValue.toMap() : QVariantMap();
    notificationActionType = textValue(action, "type");
    notificationActionString = textValue(action, "string");
    notificationActionButtonTitle = textValue(action, "buttonTitle");
    notificationActionTitle = textValue(action, "title");

    const QString alertTitle = title.isEmpty() ? localized("Notification") : title;
    // The action's title is the message; the action's button is added only when the payload names
    // one, otherwise the alert has just Cancel.
    if (!notificationActionTitle.isEmpty()) {
        QStringList buttons;
        if (!notificationActionButtonTitle.isEmpty())
            buttons << notificationActionButtonTitle;
        auto alert =
            AlertView::make(alertTitle, notificationActionTitle, localized("Cancel"), buttons);
        // The callback holds the alert only weakly: the alert owns the callback, so a strong
        // capture would keep the alert alive through a cycle.
        std::weak_ptr<AlertView> weak = alert;
        alert->didDismissWithButtonIndex = [self = QPointer<AppDelegate>(this), weak](int index) {
            if (const auto shown = weak.lock(); self && shown)
                self->carryOutNotificationAction(shown->buttonTitleAtIndex(index));
        };
        gVars.platform().alerts->show(alert);
    } else if (!alertText.isEmpty()) {
        gVars.platform().alerts->show(AlertView::make(alertTitle, alertText, localized("OK")));
    }
}

void AppDelegate::carryOutNotificationAction(const QString& tappedButtonTitle) {
    // With button title "Open", tapping "Cancel" returns here and leaves the action stored; only
    // the type "openUrl" with all three fields set opens anything.
    if (notificationActionType.isEmpty() || notificationActionString.isEmpty() ||
        notificationActionButtonTitle.isEmpty() ||
        tappedButtonTitle != notificationActionButtonTitle || notificationActionType != "openUrl")
        return;
    gVars.platform().urls->openUrl(QUrl(notificationActionString));
    // The fields are cleared so the same action runs only once; the action's title is kept.
    notificationActionType.clear();
    notificationActionString.clear();
    notificationActionButtonTitle.clear();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    const QString& tokenDescription) {
    QString token = tokenDescription;
    // "<ab12 cd34>" becomes "ab12cd34".
    token.remove('<').remove('>').remove(' ');
    gVars.registration().stringDeviceToken = token;
    registerDeviceWhenDue();
}

void AppDelegate::didFailToRegisterForRemoteNotifications() {
    // A failed registration for notifications still registers the device when due, keeping any
    // earlier token.
    registerDeviceWhenDue();
}
