/*
 * Builds a DeviceInfo from the host: system name and version, a language code from the first UI
 * language, the current UTC offset and the resources folder. It also sets up home, document and
 * cache folders, creating the last two. A device id is read from, or written to, a file in the
 * home folder, so each data folder has its own id.
 */
#include "platform/DeviceInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>

namespace {

// A random id made once per data folder and kept beside the data.
QString loadOrCreateIdentifier(const QString& folder) {
    const QString path = folder + "/.device-id";
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromUtf8(in.readAll()).trimmed();
        // An unreadable or blank file leads to a new id.
        if (!id.isEmpty())
            return id;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // QSaveFile writes the id whole or not at all. If saving fails the id is still returned, but
    // the next run makes a different one.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(id.toUtf8());
        out.commit();
    }
    return id;
}

} // namespace

QString DeviceInfo::languageCode(const QString& localeName) {
    QString name = localeName;
    // Examples: zh-TW gives zh-Hant, zh_Hant_HK gives zh-Hant, zh-CN or a bare zh gives zh-Hans,
    // de_DE gives de, and an empty name gives en.
    name.replace(u'-', u'_');
    const QStringList parts = name.split(u'_', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return "en";
    const QString lang = parts[0].toLower();
    if (lang == "zh") {
        const QString rest = parts.mid(1).join(u'_').toLower();
        if (rest.contains("hant") || rest == "tw" || rest == "hk" || rest == "mo")
            return "zh-Hant";
        return "zh-Hans";
    }
    return lang;
}

QString DeviceInfo::installedResourcesPath() {
    // An installed program finds its files beside it in share/quillory; one
    // run from the build tree reads them from the sources.
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath("../share/quillory");
    // The database script beside the program marks an installed layout; otherwise the compiled-in
    // resources folder is used.
    if (QFileInfo(installed + "/dbSql.sql").isFile())
        return QDir(installed).canonicalPath();
    return QUILLORY_RESOURCES_DIR;
}

DeviceInfo DeviceInfo::fromSystem(const QString& dataFolder) {
    DeviceInfo info;
    info.name = QSysInfo::machineHostName();
    info.systemName = QSysInfo::productType();
    info.systemVersion = QSysInfo::productVersion();
    info.model = QSysInfo::prettyProductName();
    info.localizedModel = info.model;
    const QStringList languages = QLocale::system().uiLanguages();
    info.preferredLanguage =
        languageCode(languages.isEmpty() ? QLocale::system().name() : languages.first());
    // The offset is for the current moment, so it includes any daylight-saving shift in force now.
    info.timeZoneOffsetSeconds =
        QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::currentDateTime());
    info.bundleVersion = QUILLORY_VERSION;
    info.bundleIdentifier = "com.quillory.news";
    info.resourcesPath = installedResourcesPath();
    // A library of its own keeps everything inside its folder: nothing is
    // made in the desktop's data and cache folders for it.
    if (!dataFolder.isEmpty()) {
        info.homePath = dataFolder;
        info.documentsPath = dataFolder + "/Documents";
        info.cachesPath = dataFolder + "/Library/Caches";
    } else {
        info.homePath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        info.documentsPath = info.homePath + "/Documents";
        info.cachesPath =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/Caches";
    }
    // mkpath also creates missing parent folders; a failure is not reported.
    QDir().mkpath(info.documentsPath);
    QDir().mkpath(info.cachesPath);
    info.deviceIdentifier = loadOrCreateIdentifier(info.homePath);
    return info;
}
