#pragma once

#include "platform/AlertView.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <optional>

class AppScreens;
class CategoryViewController;
class DeviceRegistration;
class FavoriteViewController;
class GlobalVariables;
class HomeViewController;
class NavigationController;
class QWidget;
class RSSTabBarController;
class SettingViewController;
class Timer;
class VocabularyViewController;
class Window;

// The application delegate: builds the window on the home screen, enters
// publishers (or acts on special publisher codes), swaps back to the home
// screen, and answers becoming active, entering the background, alerts and
// notifications. Main thread only. It owns the window and every screen it
// builds.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRegistrationIntervalSecs = 86400;
    static constexpr qint64 kBackgroundCheckMSecs = 3000;
    static constexpr int kBackgroundCheckLimit = 400;

    explicit AppDelegate(GlobalVariables& gVars, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Launch: the window shows the home screen in its navigation controller,
    // and the daily study reminder is armed.
    bool didFinishLaunching();

    Window* window() const { return m_window.get(); }
    // Quits as Ctrl+Q does (the window closes), and ends every event loop
    // still running, an alert's included.
    void quit();
    HomeViewController* homeView() const { return m_homeView; }
    NavigationController* homeNavigationController() const { return m_homeNavigationController; }
    // None until the first publisher entry, then kept for the whole run.
    RSSTabBarController* tabBarMainController() const { return m_tabBarMainController; }
    CategoryViewController* categoryViewController() const { return m_viewController1; }

    // A publisher button: special codes open pages, share or offer the full
    // edition; any other code enters that publisher's tab bar. `view` is the
    // tapped button, or none.
    void onSelectEnterChannel(const QString& code, QWidget* view);
    // From the tab bar: back to the home screen.
    void onSelectBackToPublisher();

    // Life cycle, driven by the application state (shown or restored is
    // active; minimised or hidden is the background).
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    bool isInBackground() const { return m_inBackground; }

    // While downloads run in the background, a worker checks every 3 seconds
    // and ends the background task when nothing is left, when the application
    // is active again, or after 400 checks.
    void backgroundTask();
    bool isBackgroundTaskRunning() const { return m_backgroundTaskRunning; }
    int backgroundTaskChecks() const { return m_backgroundChecks; }

    // Registers the device with the content server (service "registerDevice");
    // OnCompletedQuery applies the reply (the reply object, or nothing when
    // the registration failed).
    void registerDevice();
    void OnCompletedQuery(const std::optional<QVariantMap>& reply, bool successed);

    // Notifications. No remote notification or device token reaches a Linux
    // desktop; these entry points are driven by tests.
    void didReceiveLocalNotification();
    void didReceiveRemoteNotification(const QVariantMap& payload);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QString& tokenDescription);
    void didFailToRegisterForRemoteNotifications();

    // The action of the last remote notification that carried one.
    QString notificationActionType;
    QString notificationActionString;
    QString notificationActionButtonTitle;
    QString notificationActionTitle;
    // The last full-version offer shown.
    AlertViewPtr alertVersionView;

signals:
    // The "SHARE" publisher code: share the application from `view`.
    void shareAppRequested(QWidget* view);

private:
    // The window's size and place across starts, in the data folder.
    QString windowGeometryPath() const;
    // An alert whose second button opens the stored download page, if any.
    AlertViewPtr showDownloadAlert(const QString& title, const QString& message,
                                   const QString& cancelButtonTitle,
                                   const QString& otherButtonTitle);
    void enterPublisher(const QString& code);
    void buildTabBar();
    void placeActivityIndicator();
    void showFullVersionOffer(const QString& displayName);
    void registerDeviceWhenDue();
    void carryOutNotificationAction(const QString& tappedButtonTitle);
    void checkBackgroundTask();
    void endBackgroundTask();
    QString redirectAddress(const QString& code) const;

    GlobalVariables& gVars;
    DeviceRegistration* m_registration;
    AppScreens* m_screens; // a child, installed as the shared state's screens
    std::unique_ptr<Window> m_window;
    HomeViewController* m_homeView = nullptr;
    NavigationController* m_homeNavigationController = nullptr;
    RSSTabBarController* m_tabBarMainController = nullptr;
    CategoryViewController* m_viewController1 = nullptr;
    FavoriteViewController* m_viewController2 = nullptr;
    VocabularyViewController* m_viewController3 = nullptr;
    SettingViewController* m_viewController4 = nullptr;
    NavigationController* m_navigationController1 = nullptr;
    NavigationController* m_navigationController2 = nullptr;
    NavigationController* m_navigationController3 = nullptr;
    NavigationController* m_navigationController4 = nullptr;

    bool m_inBackground = false;
    bool m_backgroundTaskRunning = false;
    int m_backgroundChecks = 0;
    std::unique_ptr<Timer> m_backgroundTimer;
};
