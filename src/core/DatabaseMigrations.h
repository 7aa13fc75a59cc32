#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

class GlobalVariables;
namespace SQLite {
class Database;
}

// The upgrade chain that brings an older library database and settings file
// to the current state. Runs once per start on the main thread, after the
// database is open and the settings are loaded.
//
// Each step's statements run in one transaction and are safe to run again (a
// start interrupted before the step's version was saved repeats it); a step
// whose statements fail is rolled back, its version is not saved, and the
// chain stops there so that the next start tries again with nothing lost.
class DatabaseMigrations {
public:
    using RandomSource = std::function<quint32()>;

    explicit DatabaseMigrations(GlobalVariables& globals, RandomSource random = {});

    // Runs every step whose threshold lies above the stored "currentVersion",
    // and the schema part of every step that the database's own version
    // (LibraryDatabase::schemaVersion) has not reached, whatever the
    // settings say. False when a step stopped the chain.
    bool upgrade();

    // The database's own versions after each schema step.
    static constexpr int kSchema109 = 109;
    static constexpr int kSchema110 = 110;
    static constexpr int kSchema120 = 120;
    static constexpr int kSchema122 = 122;

    // The steps, each answering whether it completed.
    bool upgradeTo102();
    bool upgradeTo104();
    bool upgradeTo107();
    bool upgradeTo109();
    bool upgradeTo110();
    bool upgradeTo120();
    bool upgradeTo122();

    // The schema part of the steps that change the database.
    bool schemaTo109();
    bool schemaTo110();
    bool schemaTo120();
    bool schemaTo122();

    // Inserts `item` into the settings group "general" at `index` (appended
    // when the group is shorter) unless an item with its key is there.
    void insertGeneralItem(int index, const QVariantMap& item);
    void appendGeneralItem(const QVariantMap& item) { insertGeneralItem(-1, item); }

    // The settings items the chain creates, with their defaults.
    static QVariantMap mobileDownloadItem();
    static QVariantMap autoPlayNextItem();
    static QVariantMap pauseBetweenParagraphsItem();
    static QVariantMap localNotificationTimeItem();
    static QVariantMap fontItem();
    static QVariantMap fontSizeItem();
    static QVariantMap smoothScrollItem();
    static QVariantMap builtInDictionaryItem();
    static QVariantMap showSearchBarItem();
    static QVariantMap playerBarItem();
    static QVariantMap sleepTimerItem();

private:
    bool inTransaction(const std::function<void(SQLite::Database&)>& statements);
    // `statements` and the database's version `version`, in one transaction,
    // unless the database has reached that version already.
    bool schemaStep(int version, const std::function<void(SQLite::Database&)>& statements);
    QVariant general(const QString& key, bool expectText) const;
    void drawReminderTime();
    void removeGeneralItem(const QString& key);

    GlobalVariables& m_globals;
    RandomSource m_random;
};
