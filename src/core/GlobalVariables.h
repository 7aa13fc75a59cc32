#pragma once

#include "core/ContentSites.h"
#include "core/DeviceFacts.h"
#include "core/LoadedSettings.h"
#include "core/RegistrationFacts.h"
#include "core/SettingsStore.h"
#include "core/TransferCounters.h"
#include "platform/Platform.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class ActivityIndicator;
class AudioSession;
class ContentClients;
class ObservingEvent;
class ScreenFactory;
class SocialHelper;
class VocabularyStore;
class QWidget;
class Timer;
class ViewController;
namespace SQLite {
class Database;
}

// The one shared state object: settings, database, device and path facts,
// content-server addresses, counters and queues, the event dictionary, the
// network kind and keep-awake state. Created once by start-up (main or a
// test) and installed with setInstance() only after startUp() finished, so
// that no start-up step can reach a half-built object through getInstance().
// Main thread only, except haveBackgroundTask() (read by the background worker).
// The facts come in groups, each a plain struct: device(), sites(),
// registration(), settings() and counters(); the single values sit behind
// getters and setters of their own.
class GlobalVariables : public QObject {
    Q_OBJECT
public:
    explicit GlobalVariables(Platform& platform, QObject* parent = nullptr);
    ~GlobalVariables() override;

    static GlobalVariables* getInstance();
    static void setInstance(GlobalVariables* instance);

    // The content sites, main first; set before startUp(). Missing ones
    // default to the sample content server.
    void setSites(const QStringList& sites);
    static constexpr const char* kDefaultSite = "http://127.0.0.1:8765";

    // The start-up order; runs once.
    void startUp();

    Platform& platform() const { return m_platform; }
    Clock& clock() const { return *m_platform.clock; }

    // ---- facts (loadSystemVariables) ----
    void loadSystemVariables();
    const DeviceFacts& device() const { return m_device; }
    DeviceFacts& device() { return m_device; }

    // ---- content sites and addresses, device registration ----
    const ContentSites& sites() const { return m_contentSites; }
    ContentSites& sites() { return m_contentSites; }
    const RegistrationFacts& registration() const { return m_registration; }
    RegistrationFacts& registration() { return m_registration; }

    // ---- settings store ----
    const LoadedSettings& settings() const { return m_settings; }
    LoadedSettings& settings() { return m_settings; }

    QVariant getSettingItemValue(const QString& group, const QString& key, const QString& subKey,
                                 SettingType expectType) const;
    bool setSettingItemValue(const QString& group, const QString& key, const QString& subKey,
                             const QVariant& value);
    void saveUserData(unsigned flags = 1);
    void loadUserData();
    void loadSystemData();
    void loadSetting(const QString& site = QString());
    QString settingsPath() const;
    static float convertVersion(const QString& version);
    static float getSystemVersion();
    static bool isShowAdvertising(unsigned mask);
    static bool isAppOption(unsigned mask);
    // The same for this object; start-up asks it before the instance is installed.
    bool hasAppOption(unsigned mask) const;
    static bool addSkipBackupAttributeToItemAtURL(const QString& path);
    // The same for this object's system version; start-up uses it, since the
    // instance is installed only after start-up.
    bool markSkipBackup(const QString& path) const;

    // ---- counters and queues ----
    // The request count is never below 0; the shared activity indicator spins
    // while it is above 0.
    const TransferCounters& counters() const { return m_counters; }
    TransferCounters& counters() { return m_counters; }
    void increaseDownloadCounter();
    void decreaseDownloadCounter(qint64 by = 1);
    void increaseBackgroundTaskCounter();
    void decreaseBackgroundTaskCounter();
    static bool haveBackgroundTask();

    // ---- content clients ----
    // The content clients (lists, downloads, pictures) on this state's
    // network, sites, cache folder, counter and queues; made on first use.
    ContentClients& contentClients();

    // ---- events, network, keep-awake ----
    // The event dictionary; made by loadSystemVariables, none before.
    ObservingEvent* observingEvent() const { return m_observingEvent; }
    void onDidBecomeActive();
    void startCheckNetworkStatus();
    void checkNetworkStatus();
    // "NO", "WWAN" or "WIFI" as last seen; empty until first known.
    const QString& stringNetwork() const { return m_network; }
    // Keeps the kind and tells networkChanged.
    void setStringNetwork(const QString& kind);
    static constexpr const char* kReachabilityHost = "www.debian.org";
    static int showWhichArticle();
    void updateDisableIdleTimer();
    void dislabeIdleTimer();
    static void disableIdleMode(bool on);
    // A player holds the screen awake (disableIdleMode), so the idle timer
    // leaves it alone.
    bool bDisableIdleMode() const { return m_disableIdleMode; }

    // ---- database ----
    // The library database; none when it could not be opened.
    SQLite::Database* database() const { return m_database.get(); }
    // Puts another library database in place (tests use their own copies).
    // The vocabulary store works on the database it was made on, so it goes
    // with it.
    void setDatabase(std::unique_ptr<SQLite::Database> database);
    // This start wrote the starting schema.
    bool databaseCreated() const { return m_databaseCreated; }
    QString databasePath() const;
    // Start-up opens the library database (creating the tables in a new
    // file), then brings the schema and the settings up to date.
    void openDatabase();
    // The schema and settings migrations (DatabaseMigrations); a library
    // whose upgrade stopped is closed for the run and told.
    void upgrade();
    // Tells the user, once a run, that the library cannot be used (not
    // opened, not upgraded, a damaged page met): at once when the window is
    // up (setMainView), else as soon as it is.
    void reportUnopenableLibrary(const QString& reason);
    // The library's folders that cannot be written (its file read-only
    // counts for its folder); empty for a library that takes what it is given.
    QStringList unwritableLibraryFolders() const;

    // ---- vocabulary (the library's table and its exchange file) ----
    // None while no library database is open.
    VocabularyStore* vocabularyStore() const { return m_vocabulary.get(); }
    void updateVocabulary(const QString& word, bool add);
    void saveVocabulary();

    // ---- overlays and addresses (Overlays, AddressLauncher) ----
    static void showHudText(const QString& text, QWidget* view, int delay);
    static void showHudLabel(const QString& text, QWidget* view, int delay);
    void launchUrl(const QString& address);
    void showAppStore(const QString& storeId);

    // ---- screens ----
    // The screens one screen library opens for another, supplied by the
    // application (not owned); none until then.
    ScreenFactory* screens() const { return m_screens; }
    void setScreens(ScreenFactory* screens) { m_screens = screens; }

    // ---- radio ----
    // The live radio's player while it plays (a LiveRadioPlayer), or none.
    QObject* radioPlayer() const { return m_radioPlayer; }
    void setRadioPlayer(QObject* player) { m_radioPlayer = player; }

    // ---- window ----
    // The window and the controller of the screens it shows; none until the
    // application sets them. Alerts are shown over the window from then on.
    QWidget* mainView() const;
    void setMainView(QWidget* view);
    QObject* mainViewController() const { return m_mainViewController; }
    void setMainViewController(QObject* controller) { m_mainViewController = controller; }
    // The one small spinner, shown in the current navigation bar (which owns
    // it once it is placed there); start-up makes one.
    ActivityIndicator* activityIndicator() const;
    void setActivityIndicator(ActivityIndicator* indicator);

    // ---- audio session: activation and the interruption relay ----
    AudioSession& audioSession() const { return *m_audioSession; }

    // ---- reminder ----
    void startLocalNotification();

signals:
    void networkChanged(const QString& kind);

private:
    // Start-up steps whose work lives with the audio, vocabulary and sharing
    // code; each is called once, in start-up order.
    void initAudioSession();
    void showNetworkActivity();
    void syncVocabulary();
    void startSocialHelper();
    void showLibraryAlert();

    Platform& m_platform;
    DeviceFacts m_device;
    ContentSites m_contentSites;
    RegistrationFacts m_registration;
    LoadedSettings m_settings;
    QString m_network;
    ObservingEvent* m_observingEvent = nullptr; // a child
    bool m_disableIdleMode = false;
    std::unique_ptr<SQLite::Database> m_database;
    bool m_databaseCreated = false;
    bool m_libraryReported = false;
    bool m_libraryAlertPending = false;
    QStringList m_unwritableFolders; // told in place of "not available" while it reads
    QPointer<QObject> m_radioPlayer;
    QPointer<QWidget> m_mainView;
    QPointer<QObject> m_mainViewController;
    QPointer<ActivityIndicator> m_activityIndicator;
    TransferCounters m_counters;
    AudioSession* m_audioSession; // a child
    bool m_started = false;
    QStringList m_sites;
    std::unique_ptr<ReachabilityWatcher> m_hostReachable;
    std::unique_ptr<Timer> m_timerDisableIdleMode;
    ScreenFactory* m_screens = nullptr;
    std::unique_ptr<ContentClients> m_contentClients;
    std::unique_ptr<SocialHelper> m_socialHelper;
    std::unique_ptr<VocabularyStore> m_vocabulary;
};
