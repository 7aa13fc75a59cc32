#pragma once

#include <QString>

enum class DeviceIdiom { Phone, Tablet };

// Facts about the device, the bundle and its folders, gathered once at start.
struct DeviceInfo {
    QString name;          // host name
    QString systemName;    // e.g. "Debian GNU/Linux"
    QString systemVersion; // e.g. "12"
    QString model;         // raw model name; may contain blanks
    QString localizedModel;
    QString preferredLanguage; // first preferred language, as languageCode() gives it
    int timeZoneOffsetSeconds = 0;
    DeviceIdiom idiom = DeviceIdiom::Tablet;

    QString bundleVersion;    // short version string, "1.0.0"
    QString bundleIdentifier; // selects the edition
    QString resourcesPath;    // bundle resources
    QString homePath;         // parent of documentsPath and cachesPath
    QString documentsPath;    // user data: database, settings, vocabulary
    QString cachesPath;       // pages, recordings, pictures
    QString deviceIdentifier; // stable id of this installation
    // Whether the dictionaries that come with the application are used; off,
    // the application runs as an installation without them would.
    bool bundledDictionaries = true;

    // Facts of this machine, with the folders under QStandardPaths, or all
    // inside `dataFolder` when one is given (its device id included).
    static DeviceInfo fromSystem(const QString& dataFolder = QString());
    // share/quillory beside an installed program, else the source tree's resources.
    static QString installedResourcesPath();
    // Maps a locale name to the language code the settings compare with:
    // zh_CN -> zh-Hans, zh_TW / zh_HK -> zh-Hant, en_US -> en.
    static QString languageCode(const QString& localeName);
};
