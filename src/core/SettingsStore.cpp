/*
 * Reads and writes the settings dictionary, kept as an XML property list. load() checks a file's
 * structure with hasWrongTypes, renames an unreadable file aside and falls back to the defaults.
 * itemValue() and setItemValue() find an item by its "key" within a group array, then read or
 * change it. Every helper is static and works on the caller's map, so changes reach the disk only
 * through save().
 */
#include "core/SettingsStore.h"

#include "platform/Plist.h"

#include <QFile>
#include <QFileInfo>
#include <QVariantList>

namespace {

bool isText(const QVariant& value) {
    return value.metaType().id() == QMetaType::QString;
}

bool isList(const QVariant& value) {
    // String lists count as arrays too, so either kind passes as a group or as an options list.
    const int id = value.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList;
}

bool isMap(const QVariant& value) {
    return value.metaType().id() == QMetaType::QVariantMap;
}

bool hasType(const QVariant& value, SettingType type) {
    switch (type) {
    case SettingType::Text:
        return isText(value);
    case SettingType::Number:
        return SettingsStore::isNumber(value);
    case SettingType::Array:
        return isList(value);
    case SettingType::Dictionary:
        return isMap(value);
    case SettingType::Any:
        return value.isValid();
    }
    return false;
}

bool hasKey(const QVariant& element, const QString& key) {
    if (!isMap(element))
        return false;
    // Only a text "key" matches; a number that prints as the key does not.
    const QVariant itemKey = element.toMap().value("key");
    return isText(itemKey) && itemKey.toString() == key;
}

} // namespace

bool SettingsStore::isNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QVariant SettingsStore::itemValue(const QVariantMap& settings, const QString& group,
                                  const QString& key, SettingType expectType) {
    const QVariant groupValue = settings.value(group);
    if (!isList(groupValue))
        return {};
    for (const QVariant& element : groupValue.toList()) {
        if (!hasKey(element, key))
            continue;
        const QVariantMap item = element.toMap();
        const QVariant value = item.value("value");
        // A switch with text: {value: 1, stringValue: "abc"} gives "abc", while value 0 gives a
        // null QVariant, whatever the expected type.
        if (item.contains("stringValue") && isNumber(value))
            return value.toDouble() != 0 ? item.value("stringValue") : QVariant();
        if (hasType(value, expectType))
            return value;
        // A chosen option: value 2 with options ["a", "b", "c"] gives "c", and 1.5 truncates to
        // index 1. A negative or too large index gives nothing.
        if (isNumber(value) && item.contains("options")) {
            const QVariantList options = item.value("options").toList();
            const double index = value.toDouble();
            if (index >= 0 && index < double(options.size())) {
                const QVariant option = options[qsizetype(index)];
                if (isText(option))
                    return option;
            }
        }
        // The first item with the key decides; later items with the same key are never looked at.
        return {};
    }
    return {};
}

bool SettingsStore::setItemValue(QVariantMap& settings, const QString& group, const QString& key,
                                 const QString& subKey, const QVariant& value) {
    // operator[] inserts the group when it is absent, and the invalid value it gets becomes an
    // empty array.
    QVariant& groupValue = settings[group];
    if (!groupValue.isValid())
        groupValue = QVariantList();
    if (!isList(groupValue))
        return false;
    // toList() returns a copy, so the changed list must be written back into the group for the
    // edit to reach `settings`.
    QVariantList items = groupValue.toList();
    for (QVariant& element : items) {
        if (!hasKey(element, key))
            continue;
        QVariantMap item = element.toMap();
        if (isText(value))
            item.insert(subKey.isEmpty() ? QStringLiteral("value") : subKey, value);
        else if (isNumber(value))
            item.insert("value", value);
        else
            return false;
        element = item;
        groupValue = items;
        return true;
    }
    QVariantMap item;
    if (value.isValid()) {
        item.insert("value", value);
        item.insert("key", key);
    }
    items.append(item);
    groupValue = items;
    return true;
}

bool SettingsStore::hasWrongTypes(const QVariantMap& settings) {
    if (settings.contains("followed") && !isMap(settings.value("followed")))
        return true;
    for (const char* group : {"general", "system"}) {
        if (!settings.contains(group))
            continue;
        const QVariant items = settings.value(group);
        if (!isList(items))
            return true;
        for (const QVariant& element : items.toList()) {
            if (!isMap(element))
                return true;
            const QVariantMap item = element.toMap();
            if (!isText(item.value("key")))
                return true;
            if (item.contains("value")) {
                const QVariant value = item.value("value");
                const bool isSwitch = item.contains("bool");
                // An item carrying "bool" must hold a number; any other item may hold a number or
                // text.
                if (!isNumber(value) && (isSwitch || !isText(value)))
                    return true;
            }
            if (item.contains("stringValue") && !isText(item.value("stringValue")))
                return true;
            for (const char* list : {"options", "optionsTitle"})
                if (item.contains(list) && !isList(item.value(list)))
                    return true;
        }
    }
    return false;
}

SettingsStore::ReadStatus SettingsStore::readDictionary(const QString& path, QVariantMap& out) {
    // A missing file means a first start. One that exists but is not a regular file or cannot be
    // opened is reported apart, so load() leaves it alone.
    if (!QFileInfo::exists(path))
        return ReadStatus::Missing;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return ReadStatus::Unopenable;
    const std::optional<QVariant> parsed = Plist::fromXml(file.readAll());
    if (!parsed || !isMap(*parsed))
        return ReadStatus::NotADictionary;
    out = parsed->toMap();
    // `out` is filled even for WrongTypes, which load() relies on to take the default file as it
    // is.
    return hasWrongTypes(out) ? ReadStatus::WrongTypes : ReadStatus::Ok;
}

QString SettingsStore::setAside(const QString& path) {
    // Tries "<path>.unreadable", then ".unreadable.2" up to ".unreadable.999", and takes the first
    // name not in use. Null text comes back when all are taken or the rename fails.
    for (int n = 1; n < 1000; ++n) {
        const QString candidate =
            path + ".unreadable" + (n == 1 ? QString() : "." + QString::number(n));
        if (QFileInfo::exists(candidate))
            continue;
        return QFile::rename(path, candidate) ? candidate : QString();
    }
    return {};
}

SettingsStore::LoadResult SettingsStore::load(const QString& path, const QString& defaultPath) {
    LoadResult result;
    QVariantMap settings;
    switch (readDictionary(path, settings)) {
    case ReadStatus::Ok:
        result.settings = settings;
        return result;
    case ReadStatus::Unopenable:
        // The file exists but cannot be opened: there are no settings and no first start, so the
        // file is neither replaced nor overwritten.
        return result;
    case ReadStatus::NotADictionary:
    case ReadStatus::WrongTypes:
        result.setAsidePath = setAside(path);
        if (result.setAsidePath.isEmpty())
            return result; // cannot keep it: leave it untouched and save nothing
        break;
    case ReadStatus::Missing:
        break;
    }
    // From here the run is a first start, whether the file was missing or was set aside.
    result.firstStart = true;
    switch (readDictionary(defaultPath, settings)) {
    case ReadStatus::Ok:
    case ReadStatus::WrongTypes: // ours: taken as it is
        result.settings = settings;
        break;
    // A default file that does not parse yields an empty dictionary, so the run still has a store;
    // a missing or unopenable one leaves none.
    case ReadStatus::NotADictionary:
        result.settings = QVariantMap();
        break;
    case ReadStatus::Missing:
    case ReadStatus::Unopenable:
        break;
    }
    return result;
}

bool SettingsStore::save(const QString& path, const QVariantMap& settings) {
    return Plist::writeFile(path, settings);
}
