/*
 * Tests SettingsStore, which reads and writes typed items in a settings map of groups. Each group
 * is a list of maps carrying a "key", a "value" and optional "bool", "stringValue" and "options"
 * entries, and the store loads and saves that map as a property-list file. The read and write
 * tests share one sample map full of edge cases. The file tests use a temporary directory holding
 * a defaults file. They check when a user file is loaded as it is, set aside under a new name, or
 * replaced by the defaults as on a first start.
 */
#include "core/SettingsStore.h"
#include "platform/Plist.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An invalid value leaves "value" out entirely, which is how noValue is made; `extra` fields such
// as "bool" or "options" are kept alongside.
QVariantMap item(const QString& key, const QVariant& value, const QVariantMap& extra = {}) {
    QVariantMap m = extra;
    m.insert("key", key);
    if (value.isValid())
        m.insert("value", value);
    return m;
}

QVariantMap sampleSettings() {
    const QVariantList ab{"a", "b"};
    // Each entry isolates one read rule: a bare string that is not an item, switches with and
    // without a stringValue, and a key given twice. It also has option indexes that are
    // fractional, out of range, negative or pointing at a non-text option.
    QVariantList general{
        QString("not an item"),
        item("reminderOn", true, {{"bool", true}, {"stringValue", "20:00"}}),
        item("reminderOff", qint64(0), {{"stringValue", "07:30"}}),
        item("option", qint64(1), {{"options", ab}}),
        item("optionFraction", 1.7, {{"options", ab}}),
        item("optionOutOfRange", qint64(3), {{"options", ab}}),
        item("optionNegative", qint64(-1), {{"options", ab}}),
        item("optionNotText", qint64(0), {{"options", QVariantList{qint64(5)}}}),
        item("text", "hello"),
        item("duplicate", "first"),
        item("duplicate", "second"),
        item("switch", true),
        item("list", QVariantList{qint64(1), qint64(2)}),
        item("noValue", QVariant()),
    };
    // "system" is an empty list so appending can be tested, and "followed" is a map rather than a
    // list, so it stands for a group that holds no items.
    return {{"general", general}, {"system", QVariantList{}}, {"followed", QVariantMap{}}};
}

// Returns the first item with the key, or an empty map when the group is absent or is not a list.
QVariantMap findItem(const QVariantMap& settings, const QString& group, const QString& key) {
    for (const QVariant& v : settings.value(group).toList())
        if (v.toMap().value("key") == key)
            return v.toMap();
    return {};
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // An ASSERT inside a void helper only leaves the helper; the calling test goes on and fails
    // later on the file's contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, so comparisons fail instead of stopping
    // the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SettingsStoreRead, FollowsTheItemRules) {
    const QVariantMap settings = sampleSettings();
    struct Case {
        const char* group;
        const char* key;
        SettingType type;
        QVariant expected; // null: none
    } cases[] = {
        // A switch with a stringValue gives the text while on, none while
        // off, whatever type is expected.
        {"general", "reminderOn", SettingType::Text, "20:00"},
        {"general", "reminderOn", SettingType::Number, "20:00"},
        {"general", "reminderOff", SettingType::Text, {}},
        {"general", "reminderOff", SettingType::Number, {}},
        // An option index reads as its option text, and as itself when a
        // number is expected.
        {"general", "option", SettingType::Text, "b"},
        {"general", "option", SettingType::Number, qint64(1)},
        {"general", "optionFraction", SettingType::Text, "b"},
        {"general", "optionOutOfRange", SettingType::Text, {}},
        {"general", "optionNegative", SettingType::Text, {}},
        {"general", "optionNotText", SettingType::Text, {}},
        {"general", "text", SettingType::Text, "hello"},
        {"general", "text", SettingType::Number, {}},
        {"general", "duplicate", SettingType::Text, "first"},
        {"general", "switch", SettingType::Number, true},
        {"general", "switch", SettingType::Text, {}},
        {"general", "list", SettingType::Array, QVariantList{qint64(1), qint64(2)}},
        {"general", "list", SettingType::Text, {}},
        {"general", "noValue", SettingType::Any, {}},
        {"general", "missing", SettingType::Text, {}},
        {"nogroup", "text", SettingType::Text, {}},
        {"followed", "text", SettingType::Any, {}},
    };
    for (const Case& c : cases) {
        // optionFraction holds 1.7 and still reads "b", so the index is cut down to 1 before the
        // lookup. optionOutOfRange holds 3 against two options and reads nothing.
        const QVariant got = SettingsStore::itemValue(settings, c.group, c.key, c.type);
        // Nullness is compared first, so a null result where a value is expected shows as a
        // failure; the value itself is compared only when one is expected.
        EXPECT_EQ(got.isNull(), c.expected.isNull()) << c.key << " " << int(c.type);
        if (!c.expected.isNull()) {
            EXPECT_EQ(got, c.expected) << c.key << " " << int(c.type);
        }
    }
}

TEST(SettingsStoreWrite, StoresTextAndNumbersOnTheFirstItemOnly) {
    QVariantMap s = sampleSettings();

    // With no sub-key, text goes under "value".
    EXPECT_TRUE(SettingsStore::setItemValue(s, "general", "text", {}, "changed"));
    EXPECT_EQ(findItem(s, "general", "text").value("value"), "changed");

    // Text goes under the sub-key when one is given; the switch stays on.
    EXPECT_TRUE(SettingsStore::setItemValue(s, "general", "reminderOn", "stringValue", "21:15"));
    EXPECT_EQ(findItem(s, "general", "reminderOn").value("stringValue"), "21:15");
    EXPECT_EQ(findItem(s, "general", "reminderOn").value("value"), true);

    // A number always goes under "value", replacing text.
    EXPECT_TRUE(SettingsStore::setItemValue(s, "general", "text", "stringValue", qint64(7)));
    EXPECT_EQ(findItem(s, "general", "text").value("value"), qint64(7));
    EXPECT_FALSE(findItem(s, "general", "text").contains("stringValue"));

    EXPECT_TRUE(SettingsStore::setItemValue(s, "general", "duplicate", {}, "new"));
    QStringList duplicates;
    for (const QVariant& v : s.value("general").toList())
        if (v.toMap().value("key") == "duplicate")
            duplicates << v.toMap().value("value").toString();
    // Only the first "duplicate" item changed; the second still holds "second", matching reads,
    // which also see only the first.
    EXPECT_EQ(duplicates, (QStringList{"new", "second"}));
}

TEST(SettingsStoreWrite, RefusesOtherValuesAndGroupsThatAreNoList) {
    QVariantMap s = sampleSettings();
    // The copy taken first shows that refused writes leave the map unchanged rather than partly
    // written.
    const QVariantMap before = s;
    EXPECT_FALSE(SettingsStore::setItemValue(s, "general", "text", {}, QVariantList{"x"}));
    EXPECT_FALSE(SettingsStore::setItemValue(s, "general", "text", {}, QVariantMap{}));
    // "followed" exists but is a map, so the store refuses the write instead of replacing the
    // group.
    EXPECT_FALSE(SettingsStore::setItemValue(s, "followed", "sinaWeibo", {}, "1"));
    EXPECT_EQ(s, before);
}

TEST(SettingsStoreWrite, AppendsAMissingItemAndCreatesAMissingGroup) {
    QVariantMap s = sampleSettings();
    // A key absent from an existing group is appended as a bare two-field item with no "bool" or
    // other extras.
    EXPECT_TRUE(SettingsStore::setItemValue(s, "system", "lastUpdate", {}, "2024-01-01 10:00:00"));
    const QVariantList system = s.value("system").toList();
    ASSERT_EQ(system.size(), 1);
    EXPECT_EQ(system[0].toMap(),
              (QVariantMap{{"key", "lastUpdate"}, {"value", "2024-01-01 10:00:00"}}));

    // A group that is absent altogether is created, and the new value reads back through
    // itemValue.
    EXPECT_TRUE(SettingsStore::setItemValue(s, "fresh", "count", {}, qint64(3)));
    EXPECT_EQ(SettingsStore::itemValue(s, "fresh", "count", SettingType::Number), qint64(3));
}

class SettingsStoreFile : public ::testing::Test {
protected:
    // dir is declared before path and defaults, so it already exists when their initialisers call
    // filePath.
    QTemporaryDir dir;
    QString path = dir.filePath("userSettings.plist");
    QString defaults = dir.filePath("defaults.plist");
    QVariantMap defaultSettings{{"general", QVariantList{item("translation", true)}},
                                {"system", QVariantList{}}};

    // Every test starts with a defaults file on disk; a failed write stops the test before it
    // reaches load.
    void SetUp() override { ASSERT_TRUE(Plist::writeFile(defaults, defaultSettings)); }

    // A settings file holding `content` is renamed aside untouched and the
    // defaults load as on a first start.
    void expectKeptAsideForTheDefaults(const QByteArray& content) {
        // Files set aside by earlier loop cases are removed first, since a leftover ".unreadable"
        // would push the new name to ".unreadable.2".
        for (const QString& name : QDir(dir.path()).entryList({"userSettings.plist*"}))
            QFile::remove(dir.filePath(name));
        writeFile(path, content);
        const SettingsStore::LoadResult r = SettingsStore::load(path, defaults);
        ASSERT_TRUE(r.settings.has_value());
        EXPECT_EQ(*r.settings, defaultSettings);
        EXPECT_TRUE(r.firstStart);
        EXPECT_EQ(r.setAsidePath, path + ".unreadable");
        // The file is moved rather than copied: the set-aside file holds the exact bytes and the
        // original path no longer exists.
        EXPECT_EQ(readFile(r.setAsidePath), content);
        EXPECT_FALSE(QFile::exists(path));
    }

    // A file the application wrote is read back as it was, with nothing set aside.
    void expectSavedAndReadBack(const QVariantMap& mine) {
        // Save then load must give back the same map; firstStart false and an empty set-aside path
        // show the file was taken as the user's own.
        ASSERT_TRUE(SettingsStore::save(path, mine));
        const SettingsStore::LoadResult r = SettingsStore::load(path, defaults);
        ASSERT_TRUE(r.settings.has_value());
        EXPECT_EQ(*r.settings, mine);
        EXPECT_FALSE(r.firstStart);
        EXPECT_TRUE(r.setAsidePath.isEmpty());
    }
};

TEST_F(SettingsStoreFile, ReadsAnExistingFile) {
    const QVariantMap mine{{"general", QVariantList{item("text", "mine")}}};
    expectSavedAndReadBack(mine);
}

TEST_F(SettingsStoreFile, MissingFileIsAFirstStartOnTheDefaults) {
    const SettingsStore::LoadResult r = SettingsStore::load(path, defaults);
    ASSERT_TRUE(r.settings.has_value());
    EXPECT_EQ(*r.settings, defaultSettings);
    EXPECT_TRUE(r.firstStart);
    // A first start does not write the defaults to the user path during load.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SettingsStoreFile, UnreadableFileIsKeptAsideAndTheDefaultsLoad) {
    const QByteArray cases[] = {
        "<?xml version=\"1.0\"?><plist><dict><key>general</key>", // cut short
        "",                                                       // emptied by a crash
        Plist::toXml(QVariantList{"a", "b"}),                     // not a dictionary
    };
    for (const QByteArray& content : cases)
        expectKeptAsideForTheDefaults(content);
}

TEST_F(SettingsStoreFile, AnEarlierSetAsideFileIsNotOverwritten) {
    writeFile(path + ".unreadable", "earlier");
    writeFile(path, "broken");
    const SettingsStore::LoadResult r = SettingsStore::load(path, defaults);
    // The existing ".unreadable" file is left alone and a numbered name is chosen next to it.
    EXPECT_EQ(r.setAsidePath, path + ".unreadable.2");
    EXPECT_EQ(readFile(path + ".unreadable"), "earlier");
    EXPECT_EQ(readFile(path + ".unreadable.2"), "broken");
}

TEST_F(SettingsStoreFile, NoStoreWhenNothingCanBeRead) {
    // No default file on a first start.
    EXPECT_FALSE(SettingsStore::load(path, dir.filePath("none.plist")).settings.has_value());
    // A settings path that cannot be opened as a file is left alone.
    ASSERT_TRUE(QDir().mkpath(path));
    // A directory at the settings path gives no settings and is neither renamed nor removed.
    EXPECT_FALSE(SettingsStore::load(path, defaults).settings.has_value());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(SettingsStoreFile, DefaultFileThatIsNoDictionaryGivesAnEmptyStore) {
    // A defaults file that does not parse as a dictionary still yields a store, empty and flagged
    // as a first start.
    writeFile(defaults, "not a property list");
    const SettingsStore::LoadResult r = SettingsStore::load(path, defaults);
    ASSERT_TRUE(r.settings.has_value());
    EXPECT_TRUE(r.settings->isEmpty());
    EXPECT_TRUE(r.firstStart);
}

// A readable file with types the application never writes would lose those
// values at the next save: it is kept aside as an unreadable one is.
TEST_F(SettingsStoreFile, FileWithValuesOfTheWrongTypesIsKeptAsideAndTheDefaultsLoad) {
    const QVariantList good{item("text", "mine")};
    const struct Case {
        const char* name;
        QVariantMap settings;
    } cases[] = {
        {"general is a dictionary", {{"general", QVariantMap{{"text", "mine"}}}}},
        {"system is text", {{"general", good}, {"system", "mine"}}},
        {"followed is an array", {{"general", good}, {"followed", QVariantList{"a"}}}},
        {"an item is text", {{"general", QVariantList{"mine", item("text", "mine")}}}},
        {"a key is a number", {{"general", QVariantList{QVariantMap{{"key", qint64(4)}}}}}},
        {"a value is an array", {{"general", QVariantList{item("list", QVariantList{"a"})}}}},
        {"a value is a date",
         {{"general", QVariantList{item("when", QDateTime(QDate(2024, 1, 2), QTime(3, 4)))}}}},
        {"a switch holds text", {{"general", QVariantList{item("on", "yes", {{"bool", true}})}}}},
        {"stringValue is a number",
         {{"general", QVariantList{item("time", true, {{"stringValue", qint64(20)}})}}}},
        {"options are text",
         {{"general", QVariantList{item("font", qint64(0), {{"options", "a"}})}}}},
    };
    // SCOPED_TRACE adds the case name to any failure raised inside the shared helper, whose own
    // messages do not say which case ran.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectKeptAsideForTheDefaults(Plist::toXml(c.settings));
    }
}

TEST_F(SettingsStoreFile, EveryTypeTheApplicationWritesIsKept) {
    const QVariantList ab{"a", "b"};
    // Covers every shape the store accepts. These are text, integer and fractional values, and a
    // switch holding false. A reminder switch holds a number with a stringValue, and there are
    // options with titles and a text value beside options. The map also has an item with no value,
    // a "followed" map of booleans, and a group with no rules of its own.
    const QVariantMap mine{
        {"general",
         QVariantList{item("text", "mine"), item("count", qint64(3)), item("ratio", 0.5),
                      item("switch", false, {{"bool", true}}),
                      item("reminder", qint64(1), {{"bool", true}, {"stringValue", "20:00"}}),
                      item("font", qint64(1), {{"options", ab}, {"optionsTitle", ab}}),
                      item("textOption", "b", {{"options", ab}}), item("noValue", QVariant())}},
        {"system", QVariantList{item("currentVersion", "1.2.2")}},
        {"followed", QVariantMap{{"voaSE", true}}},
        {"somethingElse", QVariantList{qint64(1)}}};
    expectSavedAndReadBack(mine);
}
