/*
 * Holds the application's shared state as one object reachable through a process-wide pointer set
 * by setInstance: device paths, settings, the library database, counters and helpers. startUp runs
 * once and fixes the order in which these come up: device variables, user and system data,
 * settings, audio session, counters, activity indicator, database, migrations, site update,
 * vocabulary and social sharing. Database problems all go to reportUnopenableLibrary, which warns
 * every time but alerts once per run. The alert waits until setMainView supplies a window.
 * Download and background-task counts are clamped at zero and drive the network activity indicator
 * and haveBackgroundTask.
 */
#include "core/GlobalVariables.h"

#include "core/AddressLauncher.h"
#include "core/AudioSession.h"
#include "core/ContentClients.h"
#include "core/ContentNetwork.h"
#include "core/DatabaseMigrations.h"
#include "core/Edition.h"
#include "core/LibraryDatabase.h"
#include "core/Overlays.h"
#include "core/SiteSetting.h"
#include "core/SocialHelper.h"
#include "core/StudyReminder.h"
#include "core/library/LibraryResult.h"
#include "core/library/VocabularyStore.h"
#include "platform/ActivityIndicator.h"
#include "platform/AlertView.h"
#include "platform/Images.h"
#include "platform/Localization.h"
#include "platform/ObservingEvent.h"
#include "platform/Timer.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace {
// The static accessors read this pointer; while it is null they do nothing or return 0 or false.
GlobalVariables* g_instance = nullptr;
// Ten minutes: the screen may sleep again this long after the last updateDisableIdleTimer call.
constexpr qint64 kIdleReleaseMSecs = 600 * 1000;
} // namespace

GlobalVariables::GlobalVariables(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_audioSession(new AudioSession(this)) {}

GlobalVariables::~GlobalVariables() {
    // The global pointer is cleared only if it still refers to this object, so a newer instance
    // stays reachable.
    if (g_instance == this)
        g_instance = nullptr;
    Library::clearDamageObserver(this);
    // Requests end (and report through the clients) while the clients exist.
    delete findChild<ContentNetwork*>("contentNetwork", Qt::FindDirectChildrenOnly);
    m_contentClients.reset();
    // An indicator with no parent widget is deleted by no widget, so it is deleted here.
    if (m_activityIndicator && !m_activityIndicator->parentWidget())
        delete m_activityIndicator;
}

GlobalVariables* GlobalVariables::getInstance() {
    return g_instance;
}

void GlobalVariables::setInstance(GlobalVariables* instance) {
    g_instance = instance;
}

void GlobalVariables::setSites(const QStringList& sites) {
    m_sites = sites;
}

// Each step relies only on the ones before it: the settings need the paths,
// the language and the bundle identifier; the database needs the paths; the
// migrations need the settings and the open database.
void GlobalVariables::startUp() {
    // Repeat calls are ignored, so the start-up work runs at most once per object.
    if (m_started)
        return;
    m_started = true;
    m_settings.settingsList = QStringList{"general"};
    loadSystemVariables();
    loadUserData();
    loadSystemData();
    loadSetting();
    initAudioSession();
    m_counters.downloadCounter.m_value = 0;
    m_counters.backgroundTaskCounter.m_value = 0;
    if (!m_activityIndicator)
        m_activityIndicator = new ActivityIndicator;
    openDatabase();
    upgrade();
    // Site settings are saved only when a settings store exists and the site update reports a
    // change.
    if (m_settings.hasSettingsStore &&
        SiteSetting::update(m_settings.userSettings, m_contentSites.alternativeSites))
        saveUserData(1);
    syncVocabulary();
    startSocialHelper();
}

void GlobalVariables::loadSystemVariables() {
    const DeviceInfo& d = m_platform.device;
    m_device.stringTimeZone = QString::number(d.timeZoneOffsetSeconds);
    m_device.stringSystemVersion = d.systemVersion;
    m_device.stringModel = d.model;
    m_device.stringSystemLanguage = d.preferredLanguage;
    m_device.stringBundleVersion = d.bundleVersion;
    m_device.stringBundleIdentifier = d.bundleIdentifier;
    m_device.stringBundleResourcesPath = d.resourcesPath;
    Images::setResourcesPath(m_device.stringBundleResourcesPath);
    // Both paths end with a slash because the code below appends file names to them directly.
    m_device.stringDocumentPath = QDir(d.documentsPath).absolutePath() + "/";
    m_device.stringCachesPath = QDir(d.cachesPath).absolutePath() + "/";
    QDir().mkpath(m_device.stringDocumentPath);
    QDir().mkpath(m_device.stringCachesPath);
    m_disableIdleMode = false;
    // Deleting first lets a repeat call replace the event store without leaving the old one
    // behind.
    delete m_observingEvent;
    m_observingEvent = new ObservingEvent(this);
}

void GlobalVariables::initAudioSession() {
    m_audioSession->initAudioSession();
}
void GlobalVariables::syncVocabulary() {
    if (!m_database)
        return;
    // The store is rebuilt on each call over the current database, with vocabulary.plist in the
    // documents folder as its file.
    m_vocabulary = std::make_unique<VocabularyStore>(*m_database, m_device.stringDocumentPath +
                                                                      "vocabulary.plist");
    m_vocabulary->syncVocabulary();
}

void GlobalVariables::updateVocabulary(const QString& word, bool add) {
    if (m_vocabulary)
        m_vocabulary->updateVocabulary(word, add);
}

void GlobalVariables::saveVocabulary() {
    if (m_vocabulary)
        m_vocabulary->saveVocabulary();
}
void GlobalVariables::startSocialHelper() {
    SocialHelper::Config config;
    config.bundleVersion = m_device.stringBundleVersion;
    config.makerSite = m_contentSites.alternativeSites.value(0);
    // Trailing slashes are stripped from the first alternative site; with no sites, value(0) gives
    // an empty string.
    while (config.makerSite.endsWith('/'))
        config.makerSite.chop(1);
    config.analyticsLogPath = m_device.stringDocumentPath + "analytics.log";
    config.iconPath = QDir(m_device.stringBundleResourcesPath).filePath(SocialHelper::kIconName);
    config.bundleIdentifier = m_device.stringBundleIdentifier;
    config.weChatAccountId = Edition::weChatAccountOf(m_device.stringBundleIdentifier);
    config.networksOfAppOption2 = hasAppOption(2);
    m_socialHelper = std::make_unique<SocialHelper>(config, *m_platform.alerts, *m_platform.urls,
                                                    *m_platform.shares, clock());
    SocialHelper::setInstance(m_socialHelper.get());
}

ContentClients& GlobalVariables::contentClients() {
    // The clients are created on first use and kept until destruction.
    if (!m_contentClients)
        m_contentClients = std::make_unique<ContentClients>(*this);
    return *m_contentClients;
}

void GlobalVariables::increaseDownloadCounter() {
    ++m_counters.downloadCounter.m_value;
    showNetworkActivity();
}

void GlobalVariables::decreaseDownloadCounter(qint64 by) {
    qint64& count = m_counters.downloadCounter.m_value;
    // Negative amounts count as zero, and the count never drops below zero: with 2 pending, a call
    // with 5 leaves 0.
    count = std::max<qint64>(0, count - std::max<qint64>(0, by));
    showNetworkActivity();
}

void GlobalVariables::showNetworkActivity() {
    if (m_activityIndicator)
        m_activityIndicator->setNetworkActive(m_counters.downloadCounter > 0);
}

void GlobalVariables::increaseBackgroundTaskCounter() {
    ++m_counters.backgroundTaskCounter.m_value;
}

void GlobalVariables::decreaseBackgroundTaskCounter() {
    qint64& count = m_counters.backgroundTaskCounter.m_value;
    count = std::max<qint64>(0, count - 1);
}

bool GlobalVariables::haveBackgroundTask() {
    const GlobalVariables* g = g_instance;
    // A background task is reported while either counter is non-zero; with no instance, none is
    // reported.
    return g && (g->m_counters.backgroundTaskCounter > 0 || g->m_counters.downloadCounter != 0);
}

void GlobalVariables::onDidBecomeActive() {
    // Becoming active resets the show-download-only value to 0 and restarts the reachability
    // watch.
    m_observingEvent->setValue("onShowDownloadOnlyChanged", "0");
    startCheckNetworkStatus();
}

void GlobalVariables::startCheckNetworkStatus() {
    // Any previous watcher is stopped and dropped first, so only one watcher reports status
    // changes.
    if (m_hostReachable)
        m_hostReachable->stop();
    m_hostReachable.reset();
    // A platform without a watcher factory, or one whose factory returns none, leaves the network
    // kind unchanged.
    if (!m_platform.makeReachabilityWatcher)
        return;
    m_hostReachable = m_platform.makeReachabilityWatcher(kReachabilityHost);
    if (!m_hostReachable)
        return;
    connect(m_hostReachable.get(), &ReachabilityWatcher::statusChanged, this,
            &GlobalVariables::checkNetworkStatus);
    m_hostReachable->start();
}

void GlobalVariables::checkNetworkStatus() {
    if (!m_hostReachable)
        return;
    QString kind;
    switch (m_hostReachable->currentStatus()) {
    case ReachabilityWatcher::Status::NotReachable:
        kind = "NO";
        break;
    case ReachabilityWatcher::Status::ReachableViaWWAN:
        kind = "WWAN";
        showHudText(localized("The internet is working via WWAN."), m_mainView, 2);
        break;
    case ReachabilityWatcher::Status::ReachableViaWiFi:
        kind = "WIFI";
        showHudText(localized("The internet is working via WIFI."), m_mainView, 2);
        break;
    // An unknown status changes nothing and emits no signal.
    case ReachabilityWatcher::Status::Unknown:
        return;
    }
    setStringNetwork(kind);
}

void GlobalVariables::setStringNetwork(const QString& kind) {
    m_network = kind;
    emit networkChanged(m_network);
}

int GlobalVariables::showWhichArticle() {
    const GlobalVariables* g = g_instance;
    if (!g || !g->m_observingEvent)
        return 0;
    // The show-download-only value as an integer, or 0 without an instance or event store.
    return g->m_observingEvent->value("onShowDownloadOnlyChanged").toInt();
}

void GlobalVariables::updateDisableIdleTimer() {
    // While disableIdleMode(true) holds the screen awake, no timed release is started.
    if (m_disableIdleMode)
        return;
    m_platform.keepAwake->setIdleTimerDisabled(true);
    if (!m_timerDisableIdleMode) {
        m_timerDisableIdleMode = std::make_unique<Timer>(clock());
        m_timerDisableIdleMode->setSingleShot(true);
        connect(m_timerDisableIdleMode.get(), &Timer::timeout, this,
                &GlobalVariables::dislabeIdleTimer);
    }
    // Each call restarts the single-shot timer, so the screen stays awake until ten minutes after
    // the latest call.
    m_timerDisableIdleMode->start(kIdleReleaseMSecs);
}

void GlobalVariables::dislabeIdleTimer() {
    // Sleep is allowed again only when disableIdleMode has not asked to keep the screen awake.
    if (!m_disableIdleMode)
        m_platform.keepAwake->setIdleTimerDisabled(false);
    if (m_timerDisableIdleMode)
        m_timerDisableIdleMode->stop();
}

void GlobalVariables::disableIdleMode(bool on) {
    GlobalVariables* g = g_instance;
    if (!g)
        return;
    g->m_disableIdleMode = on;
    // Turning the mode on cancels any pending timed release, so the timer cannot allow sleep
    // again.
    if (on && g->m_timerDisableIdleMode)
        g->m_timerDisableIdleMode->stop();
    g->m_platform.keepAwake->setIdleTimerDisabled(on);
}

QString GlobalVariables::databasePath() const {
    return m_device.stringDocumentPath + "application.sqlite";
}

void GlobalVariables::openDatabase() {
    if (m_database)
        return;
    LibraryDatabase::Opened opened = LibraryDatabase::open(
        databasePath(), QDir(m_device.stringBundleResourcesPath).filePath("dbSql.sql"));
    m_database = std::move(opened.database);
    m_databaseCreated = opened.created;
    // A newly created file is marked to be skipped by backups.
    if (m_databaseCreated)
        markSkipBackup(databasePath());
    if (!m_database) {
        reportUnopenableLibrary(opened.error);
        return;
    }
    // Read-only (a read-only folder or mount): what it holds still shows.
    if (!unwritableLibraryFolders().isEmpty())
        reportUnopenableLibrary(QStringLiteral("it cannot be written"));
    // A damaged page met later (a torn write) is told as well.
    Library::setDamageObserver(this,
                               [this](const QString& error) { reportUnopenableLibrary(error); });
}

QStringList GlobalVariables::unwritableLibraryFolders() const {
    QStringList folders;
    const bool readOnlyFile =
        m_database && sqlite3_db_readonly(m_database->getHandle(), "main") == 1;
    if (readOnlyFile || !QFileInfo(m_device.stringDocumentPath).isWritable())
        folders << m_device.stringDocumentPath;
    if (!QFileInfo(m_device.stringCachesPath).isWritable())
        folders << m_device.stringCachesPath;
    return folders;
}

// Said once a run, when the window is up to show it on (a start-up finding
// waits for it): the run goes on without a library when it could not be
// opened or brought up to date, and the file is left as it is for the user
// (or another copy of the application that holds it) to deal with.
void GlobalVariables::reportUnopenableLibrary(const QString& reason) {
    qWarning("The library database %s cannot be used: %s", qPrintable(databasePath()),
             qPrintable(reason));
    // Later reports are only logged. m_libraryAlertPending keeps the first report until a window
    // exists.
    if (m_libraryReported)
        return;
    m_libraryReported = true;
    m_libraryAlertPending = true;
    // A library that only cannot be written is still read: it is told so.
    m_unwritableFolders = m_database ? unwritableLibraryFolders() : QStringList();
    showLibraryAlert();
}

void GlobalVariables::showLibraryAlert() {
    // Without a window or an alert service, the alert stays pending; setMainView tries it again.
    if (!m_libraryAlertPending || !m_mainView || !m_platform.alerts)
        return;
    m_libraryAlertPending = false;
    // A database that opened but cannot be written gets the read-only message listing the folders;
    // otherwise the library is reported as unavailable.
    if (m_database && !m_unwritableFolders.isEmpty()) {
        QStringList folders;
        for (const QString& folder : std::as_const(m_unwritableFolders))
            folders << QDir::toNativeSeparators(QDir::cleanPath(folder));
        m_platform.alerts->show(AlertView::make(
            localized("Library Cannot Be Written"),
            localized("The library of articles can be read but not written: what it holds "
                      "still shows and plays, but no article, recording, favorite or word can be "
                      "stored in it now.") +
                "\n" +
                (folders.size() == 1 ? localized("This folder cannot be written:")
                                     : localized("These folders cannot be written:")) +
                "\n" + folders.join("\n"),
            localized("OK")));
        return;
    }
    m_platform.alerts->show(AlertView::make(
        localized("Library Not Available"),
        localized("The library of articles cannot be read or written, so nothing can be stored "
                  "or shown from it now. The file is left as it is:") +
            "\n" + QDir::toNativeSeparators(databasePath()),
        localized("OK")));
}

void GlobalVariables::setDatabase(std::unique_ptr<SQLite::Database> database) {
    // The vocabulary store is dropped first because it was built over the previous database.
    m_vocabulary.reset();
    m_database = std::move(database);
}

void GlobalVariables::upgrade() {
    // When the migrations succeed, or no database is open, nothing more happens.
    if (DatabaseMigrations(*this).upgrade() || !m_database)
        return;
    // A library that stopped half way is not written to any further.
    m_database.reset();
    // The observer is cleared because no database is left to watch.
    Library::clearDamageObserver(this);
    reportUnopenableLibrary(QStringLiteral("its upgrade stopped"));
}

void GlobalVariables::showHudText(const QString& text, QWidget* view, int delay) {
    Overlays::showHudText(text, view, delay);
}

void GlobalVariables::showHudLabel(const QString& text, QWidget* view, int delay) {
    Overlays::showHudLabel(text, view, delay);
}

void GlobalVariables::launchUrl(const QString& address) {
    AddressLauncher::launchUrl(*this, address);
}

void GlobalVariables::showAppStore(const QString& storeId) {
    AddressLauncher::showAppStore(*this, storeId);
}

QWidget* GlobalVariables::mainView() const {
    return m_mainView;
}

void GlobalVariables::setMainView(QWidget* view) {
    // A null view only clears the window; the alerts keep their previous parent.
    m_mainView = view;
    if (!view)
        return;
    if (m_platform.alerts)
        m_platform.alerts->setParentWindow(view);
    // A library alert raised before any window existed is shown now.
    showLibraryAlert();
}

ActivityIndicator* GlobalVariables::activityIndicator() const {
    return m_activityIndicator;
}

void GlobalVariables::setActivityIndicator(ActivityIndicator* indicator) {
    m_activityIndicator = indicator;
}

void GlobalVariables::startLocalNotification() {
    // The reminder is armed from the general setting localNotificationTime, read as text with an
    // empty default, at the current time in the system time zone.
    StudyReminder::arm(
        getSettingItemValue("general", "localNotificationTime", QString(), SettingType::Text),
        clock().now(), QTimeZone::systemTimeZone(), *m_platform.notifications,
        m_platform.backgroundReminder.get());
}
