// The settings store, the content-server addresses and version numbers of
// GlobalVariables.
#include "core/GlobalVariables.h"

#include "core/SiteSetting.h"

#include <QFile>
#include <QUrl>
#include <sys/xattr.h>

namespace {

QString withoutTrailingSlash(QString site) {
    while (site.endsWith('/'))
        site.chop(1);
    return site;
}

// The longest leading decimal number of `text` as a float, 0 when none
// (leading blanks skipped, sign, digits, fraction, exponent).
float leadingFloat(const QString& text) {
    // toLatin1 gives strtof bytes it can scan; a character outside Latin-1 becomes '?', which ends
    // the number there.
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    char* end = nullptr;
    // When nothing can be read, strtof leaves end at begin, so value is 0 and read is empty;
    // "12.5abc" gives 12.5 with read "12.5".
    const float value = std::strtof(begin, &end);
    // strtof also reads "inf", "nan" and hexadecimal forms, which are not
    // version numbers.
    const QByteArray read = QByteArray(begin, end - begin).trimmed().toLower();
    if (read.contains("inf") || read.contains("nan") || read.contains('x'))
        return 0;
    return value;
}

} // namespace

// The document path is joined with no separator added, so it must already end with one.
QString GlobalVariables::settingsPath() const {
    return m_device.stringDocumentPath + "userSettings.plist";
}

// subKey is ignored when reading. With no settings store this returns an invalid QVariant, which
// callers turn into an empty string or 0.
QVariant GlobalVariables::getSettingItemValue(const QString& group, const QString& key,
                                              const QString& /*subKey*/,
                                              SettingType expectType) const {
    if (!m_settings.hasSettingsStore)
        return {};
    return SettingsStore::itemValue(m_settings.userSettings, group, key, expectType);
}

// Returns true even when nothing is kept, so a caller cannot tell a dropped value from a stored
// one.
bool GlobalVariables::setSettingItemValue(const QString& group, const QString& key,
                                          const QString& subKey, const QVariant& value) {
    if (!m_settings.hasSettingsStore)
        return true; // dropped: this run has no store to keep it in
    return SettingsStore::setItemValue(m_settings.userSettings, group, key, subKey, value);
}

// Only bit 1 of flags does anything. After the save, or when there is no store, loadSetting
// derives the addresses again from the current settings, so a changed site or translation language
// applies at once.
void GlobalVariables::saveUserData(unsigned flags) {
    if (!(flags & 1))
        return;
    if (m_settings.hasSettingsStore) {
        // Each save is a new file put in place, so the backup mark is set again.
        if (SettingsStore::save(settingsPath(), m_settings.userSettings))
            markSkipBackup(settingsPath());
        else
            qWarning("Could not write the settings file %s; the previous one is kept.",
                     qPrintable(settingsPath()));
    }
    loadSetting();
}

void GlobalVariables::loadUserData() {
    // The user's file is read, with the bundled userSettings.plist as the source of defaults.
    const SettingsStore::LoadResult loaded = SettingsStore::load(
        settingsPath(), m_device.stringBundleResourcesPath + "/userSettings.plist");
    if (!loaded.setAsidePath.isEmpty())
        qWarning("The settings file could not be read or held values of the wrong types; it "
                 "was kept as %s and the default settings were loaded.",
                 qPrintable(loaded.setAsidePath));
    m_settings.hasSettingsStore = loaded.settings.has_value();
    m_settings.userSettings = loaded.settings.value_or(QVariantMap());
    if (!m_settings.hasSettingsStore)
        qWarning("No settings could be read; settings changes are not saved in this run.");

    // On the first start, the translationLanguage option that matches the system language
    // (ignoring case) is chosen by its index. For options ["en","fr"] and system language "FR",
    // value becomes 1. The settings are saved whether or not an option matched.
    if (loaded.firstStart && m_settings.hasSettingsStore) {
        QVariantList general = m_settings.userSettings.value("general").toList();
        // element refers into the local copy of the list, so the changed list is written back into
        // the settings at the insert below.
        for (QVariant& element : general) {
            QVariantMap item = element.toMap();
            if (item.value("key").toString() != "translationLanguage")
                continue;
            const QVariantList options = item.value("options").toList();
            for (qsizetype i = 0; i < options.size(); ++i) {
                if (options[i].metaType().id() == QMetaType::QString &&
                    options[i].toString().compare(m_device.stringSystemLanguage,
                                                  Qt::CaseInsensitive) == 0) {
                    item.insert("value", qint64(i));
                    element = item;
                    m_settings.userSettings.insert("general", general);
                    break;
                }
            }
            // Only the first translationLanguage item is looked at, whether or not one of its
            // options matched.
            break;
        }
        saveUserData(1);
    }

    // "followed" is made a map when it is anything else, so later readers can rely on its type;
    // this change is not saved here.
    if (m_settings.hasSettingsStore &&
        m_settings.userSettings.value("followed").metaType().id() != QMetaType::QVariantMap)
        m_settings.userSettings.insert("followed", QVariantMap());

    m_registration.stringUUID =
        getSettingItemValue("system", "deviceUUID", QString(), SettingType::Text).toString();
    // An empty UUID, including every run without a store, is taken from the platform's device
    // identifier. Without a store the set is dropped, so the identifier is read from the platform
    // again on each such run.
    if (m_registration.stringUUID.isEmpty()) {
        m_registration.stringUUID = m_platform.device.deviceIdentifier;
        setSettingItemValue("system", "deviceUUID", QString(), m_registration.stringUUID);
        saveUserData(1);
    }
}

void GlobalVariables::loadSystemData() {
    QStringList sites;
    for (const QString& site : std::as_const(m_sites))
        if (!site.trimmed().isEmpty())
            sites << withoutTrailingSlash(site.trimmed());
    if (sites.isEmpty())
        sites << kDefaultSite;
    // One site given serves as both.
    if (sites.size() < 2)
        sites << sites.first();
    m_contentSites.alternativeSites = sites.mid(0, 2);
}

void GlobalVariables::loadSetting(const QString& site) {
    QString current = site;
    // Only when no site is passed are the translation language and the main site read from the
    // settings; a passed site is used as it is.
    if (current.isEmpty()) {
        m_contentSites.stringTranslationLanguage =
            getSettingItemValue("general", "translationLanguage", QString(), SettingType::Text)
                .toString();
        current = SiteSetting::mainSite(
            getSettingItemValue("general", SiteSetting::kKey, QString(), SettingType::Text)
                .toString(),
            m_contentSites.alternativeSites);
    }
    current = withoutTrailingSlash(current);
    m_contentSites.stringQuilloryUrl = current + "/quillory";
    m_contentSites.stringProxyBaseUrl =
        getSettingItemValue("system", "proxyBaseUrl", QString(), SettingType::Text).toString();
    // While a proxy is stored the base keeps its value; it takes the site
    // when it has none yet, since the article share links need one.
    if (m_contentSites.stringProxyBaseUrl.isEmpty() || m_contentSites.stringBaseUrl.isEmpty())
        m_contentSites.stringBaseUrl = current;
    // The language and bundle identifier are percent-encoded, so spaces or '&' in them cannot
    // break the query.
    m_contentSites.stringFullVersionUrl =
        m_contentSites.stringQuilloryUrl + "/download.php?language=" +
        QString::fromLatin1(QUrl::toPercentEncoding(m_device.stringSystemLanguage)) + "&BundleId=" +
        QString::fromLatin1(QUrl::toPercentEncoding(m_device.stringBundleIdentifier));
}

// Every part after the first is folded into the fraction: "5.1.2" reads as "5.12" (5.12) and
// "10.0.1" as "10.01". Strings shorter than 3 characters, such as "5" or "12", are read directly.
float GlobalVariables::convertVersion(const QString& version) {
    if (version.size() < 3)
        return leadingFloat(version);
    const QStringList parts = version.split('.');
    return leadingFloat(parts.first() + "." + parts.mid(1).join(QString()));
}

float GlobalVariables::getSystemVersion() {
    const GlobalVariables* g = getInstance();
    // This is 0 until an instance is installed, which is why start-up uses markSkipBackup on its
    // own object.
    return g ? convertVersion(g->m_device.stringSystemVersion) : 0;
}

namespace {

bool featureWordHasBits(const GlobalVariables* g, const char* key, unsigned mask) {
    if (!g)
        return false;
    // The stored number keeps its low 32 bits as an unsigned word, so a stored -1 has every bit
    // set. With word 6, mask 2 gives true and mask 1 gives false. A missing value or a missing
    // instance gives false.
    const QVariant word = g->getSettingItemValue("system", key, QString(), SettingType::Number);
    if (word.isNull())
        return false;
    return (quint32(qint32(word.toLongLong())) & mask) != 0;
}

bool setAttribute(const QString& path, const char* name, const QByteArray& value) {
    const QByteArray file = QFile::encodeName(path);
    // With flags 0, setxattr creates the attribute or replaces it; success is a return of 0. The
    // path is encoded with Qt's local file-name encoding.
    return setxattr(file.constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

} // namespace

// Like isAppOption, this is false until an instance is installed.
bool GlobalVariables::isShowAdvertising(unsigned mask) {
    return featureWordHasBits(getInstance(), "myInformation", mask);
}

bool GlobalVariables::isAppOption(unsigned mask) {
    return getInstance() && getInstance()->hasAppOption(mask);
}

bool GlobalVariables::hasAppOption(unsigned mask) const {
    return featureWordHasBits(this, "myInformation2", mask);
}

// Desktop backup tools read the xdg "robots" extended attribute.
bool GlobalVariables::addSkipBackupAttributeToItemAtURL(const QString& path) {
    const GlobalVariables* g = getInstance();
    return g && g->markSkipBackup(path);
}

bool GlobalVariables::markSkipBackup(const QString& path) const {
    // Nothing is marked when the system version is below 5.01 or when the file does not exist.
    if (convertVersion(m_device.stringSystemVersion) < 5.01f || !QFile::exists(path))
        return false;
    return setAttribute(path, "user.xdg.robots.backup", "false");
}
