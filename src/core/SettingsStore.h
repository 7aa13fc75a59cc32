#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// What a setting is expected to be when read (the "expected class").
enum class SettingType { Text, Number, Array, Dictionary, Any };

// The rules of the settings dictionary: groups ("general", "system") are
// arrays of item dictionaries found by their "key"; "followed" is a plain
// dictionary. Only the first item with a key is ever read or written.
class SettingsStore {
public:
    // A number in the property-list sense: integers, reals and booleans.
    static bool isNumber(const QVariant& value);

    // The item's value as read with `expectType`, or a null QVariant for none:
    // a switch carrying "stringValue" gives that text while on; a number with
    // "options" gives the option at that index when it is text.
    static QVariant itemValue(const QVariantMap& settings, const QString& group, const QString& key,
                              SettingType expectType);

    // Stores text (under `subKey` when given, else "value") or a number
    // ("value") on the first item with `key`, or appends a new item. False
    // when nothing was stored (another kind of value, or a group that is not
    // an array).
    static bool setItemValue(QVariantMap& settings, const QString& group, const QString& key,
                             const QString& subKey, const QVariant& value);

    struct LoadResult {
        // None when no settings could be read at all: the run goes without a
        // store and nothing is saved.
        std::optional<QVariantMap> settings;
        bool firstStart = false;
        // Where an unreadable settings file was kept aside, if one was.
        QString setAsidePath;
    };

    // Reads the settings file at `path`, or on a first start the default
    // file. A file that is not a readable dictionary, or whose groups and
    // items are not of the types the application writes (hasWrongTypes), is
    // renamed aside (never overwritten) and the defaults load as on a first
    // start.
    static LoadResult load(const QString& path, const QString& defaultPath);

    // Writes the whole dictionary through a temporary file and a rename, so a
    // crash or a full disk leaves the previous file in place.
    static bool save(const QString& path, const QVariantMap& settings);

    // A group ("general", "system") that is not an array of dictionaries
    // each with a text "key", "followed" that is not a dictionary, or an item
    // whose "value" is neither text nor a number (a number for a switch),
    // whose "stringValue" is not text or whose "options" are not an array:
    // nothing the application writes, and what would be lost on the next save.
    static bool hasWrongTypes(const QVariantMap& settings);

private:
    enum class ReadStatus { Missing, Unopenable, NotADictionary, WrongTypes, Ok };
    static ReadStatus readDictionary(const QString& path, QVariantMap& out);
    static QString setAside(const QString& path);
};
