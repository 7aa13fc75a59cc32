#include "core/GlobalVariables.h"

#include "platform/ObservingEvent.h"
#include "platform/Timer.h"

#include <QDir>
#include <SQLiteCpp/Database.h>

namespace {
GlobalVariables* g_instance = nullptr;
}

GlobalVariables::GlobalVariables(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform) {}

GlobalVariables::~GlobalVariables() {
    if (g_instance == this)
        g_instance = nullptr;
}

GlobalVariables* GlobalVariables::getInstance() { return g_instance; }

void GlobalVariables::setInstance(GlobalVariables* instance) { g_instance = instance; }

void GlobalVariables::startUp() {
    if (m_started)
        return;
    m_started = true;
    settingsList = QStringList{"general"};
    loadSystemVariables();
    loadUserData();
    loadSystemData();
    loadSetting();
    downloadCounter = 0;
    backgroundTaskCounter = 0;
    openDatabase();
}

void GlobalVariables::loadSystemVariables() {
    const DeviceInfo& d = m_platform.device;
    stringTimeZone = QString::number(d.timeZoneOffsetSeconds);
    stringSystemVersion = d.systemVersion;
    stringModel = QString(d.model).replace(" ", "%20");
    stringSystemLanguage = d.preferredLanguage;
    stringBundleVersion = d.bundleVersion;
    stringBundleIdentifier = d.bundleIdentifier;
    stringBundleResourcesPath = d.resourcesPath;
    stringDocumentPath = QDir(d.documentsPath).absolutePath() + "/";
    stringCachesPath = QDir(d.cachesPath).absolutePath() + "/";
    QDir().mkpath(stringDocumentPath);
    QDir().mkpath(stringCachesPath);
    bDisableIdleMode = false;
    delete observingEvent;
    observingEvent = new ObservingEvent(this);
}

QVariant GlobalVariables::getSettingItemValue(const QString&, const QString&, const QString&,
                                              SettingType) const {
    return {};
}

bool GlobalVariables::setSettingItemValue(const QString&, const QString&, const QString&,
                                          const QVariant&) {
    return false;
}

void GlobalVariables::saveUserData(unsigned) {}
void GlobalVariables::loadUserData() {}
void GlobalVariables::loadSystemData() {}
void GlobalVariables::loadSetting(const QString&) {}
float GlobalVariables::convertVersion(const QString&) { return 0; }
float GlobalVariables::getSystemVersion() { return 0; }
bool GlobalVariables::isShowAdvertising(unsigned) { return false; }
bool GlobalVariables::isAppOption(unsigned) { return false; }
bool GlobalVariables::addSkipBackupAttributeToItemAtURL(const QString&) { return false; }

void GlobalVariables::increaseDownloadCounter() { ++downloadCounter; }

void GlobalVariables::decreaseDownloadCounter(qint64 by) {
    downloadCounter = std::max<qint64>(0, downloadCounter - std::max<qint64>(0, by));
}

void GlobalVariables::increaseBackgroundTaskCounter() { ++backgroundTaskCounter; }

void GlobalVariables::decreaseBackgroundTaskCounter() {
    backgroundTaskCounter = std::max<qint64>(0, backgroundTaskCounter - 1);
}

bool GlobalVariables::haveBackgroundTask() {
    const GlobalVariables* g = g_instance;
    return g && (g->backgroundTaskCounter > 0 || g->downloadCounter != 0);
}

void GlobalVariables::onDidBecomeActive() {
    observingEvent->setValue("onShowDownloadOnlyChanged", "0");
    startCheckNetworkStatus();
}

void GlobalVariables::startCheckNetworkStatus() {}
void GlobalVariables::checkNetworkStatus() {}

int GlobalVariables::showWhichArticle() {
    const GlobalVariables* g = g_instance;
    if (!g || !g->observingEvent)
        return 0;
    return g->observingEvent->value("onShowDownloadOnlyChanged").toInt();
}

void GlobalVariables::updateDisableIdleTimer() {}
void GlobalVariables::dislabeIdleTimer() {}
void GlobalVariables::disableIdleMode(bool) {}

QString GlobalVariables::databasePath() const { return stringDocumentPath + "application.sqlite"; }

void GlobalVariables::openDatabase() {
    try {
        database = std::make_unique<SQLite::Database>(databasePath().toStdString(),
                                                      SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const std::exception&) {
        database.reset();
    }
}

void GlobalVariables::startLocalNotification() {}
