/*
 * Upgrades the library's settings and its SQLite schema step by step. upgrade() walks a fixed
 * table of version thresholds. A step whose threshold lies above the stored settings version runs
 * its settings part, which calls its schema part first where it has one, and then records and
 * saves the new version. A step already passed only runs its schema part, if it has one. Each
 * schema part runs in its own savepoint, nested in one savepoint around the whole chain, and skips
 * itself once the database's schema version has reached it.
 */
#include "core/DatabaseMigrations.h"

#include "core/GlobalVariables.h"
#include "core/LibraryDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <SQLiteCpp/Database.h>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace {

// Items in its 1.20 shape: rows are keyed by channel and guid together, so one guid may appear
// once per channel.
const char* const kItemsTable = R"(CREATE TABLE `Items` (
    `id` INTEGER NOT NULL,
    `publisher` TINYINT DEFAULT NULL,
    `channel` TINYINT DEFAULT NULL,
    `guid` varchar(32) DEFAULT NULL,
    `pubDate` datetime DEFAULT NULL,
    `title` varchar(128) DEFAULT NULL,
    `link` varchar(256) DEFAULT NULL,
    `audio` varchar(256) DEFAULT NULL,
    `video` varchar(256) DEFAULT NULL,
    `image` varchar(256) DEFAULT NULL,
    `imageSize` INTEGER NOT NULL DEFAULT '0',
    `audioSize` INTEGER NOT NULL DEFAULT '0',
    `audioLength` INTEGER NOT NULL DEFAULT '0',
    `videoSize` INTEGER NOT NULL DEFAULT '0',
    `mediaCached` TINYINT NOT NULL DEFAULT '0',
    `playingTime` INTEGER NOT NULL DEFAULT '0',
    `isRead` TINYINT NOT NULL DEFAULT '0',
    `isFavorite` TINYINT NOT NULL DEFAULT '0',
    `shared` INTEGER NOT NULL DEFAULT '0',
    `deleted` TINYINT DEFAULT 0,
    PRIMARY KEY (`channel`,`guid`));)";

const char* const kItemsIndexes[] = {
    "CREATE INDEX IF NOT EXISTS index_publisher ON Items (publisher);",
    "CREATE INDEX IF NOT EXISTS index_channel ON Items (channel);",
    "CREATE INDEX IF NOT EXISTS index_pubDate ON Items (pubDate);",
    "CREATE INDEX IF NOT EXISTS index_guid ON Items (guid);",
    "CREATE INDEX IF NOT EXISTS index_isFavorite ON Items (isFavorite);",
    "CREATE INDEX IF NOT EXISTS index_videoSize ON Items (videoSize);",
};

// Channels and Publishers in their 1.22 shapes; schemaTo122 rebuilds both tables into these.
const char* const kChannels122 = R"(CREATE TABLE IF NOT EXISTS `Channels` (
    `id` INTEGER NOT NULL,
    `publisher` INTEGER DEFAULT NULL,
    `title` varchar(128) DEFAULT NULL,
    `link` varchar(256) DEFAULT NULL,
    `description` varchar(256) DEFAULT NULL,
    `pubDate` datetime DEFAULT NULL,
    `image` varchar(256) DEFAULT NULL,
    `newItems` INTEGER NOT NULL DEFAULT '0',
    `unreadItems` INTEGER NOT NULL DEFAULT '0',
    `deleted` TINYINT DEFAULT '0',
    PRIMARY KEY (`id`));)";

const char* const kPublishers122 = R"(CREATE TABLE IF NOT EXISTS `Publishers` (
    `id` INTEGER NOT NULL,
    `name` varchar(256) DEFAULT NULL,
    `shortName` varchar(256) DEFAULT NULL,
    `description` varchar(256) DEFAULT NULL,
    `image` varchar(256) DEFAULT NULL,
    PRIMARY KEY (`id`));)";

// "insert or IGNORE" leaves any row whose id already exists as it is, so seeding again adds
// nothing.
const char* const kSeedPublishers[] = {
    "insert or IGNORE into `Publishers` (id,name,shortName,image) values "
    "(1,'VOA Special English','voaSE','voaSEButton.png');",
    "insert or IGNORE into `Publishers` (id,name,shortName,image) values "
    "(2,'VOA Standard English','voaSD','voaSDButton.png');",
    "insert or IGNORE into `Publishers` (id,name,shortName,image) values "
    "(3,'PBS News','PBS','pbsButton.png');",
    "insert or IGNORE into `Publishers` (id,name,shortName,image) values "
    "(1001,'Share','SHARE','shareButton.png');",
};

// Words compare without case, so "Hello" and "hello" share one row.
const char* const kVocabulary = R"(CREATE TABLE IF NOT EXISTS `Vocabulary` (
    `word` varchar(32) PRIMARY KEY DEFAULT NULL collate nocase,
    `familiar` INTEGER(2) DEFAULT 0,
    `readCount` INTEGER(2) DEFAULT 1,
    `lastModify` datetime NOT NULL DEFAULT current_timestamp);)";

const char* const kRadioStations = R"(CREATE TABLE IF NOT EXISTS RadioStations (
    `id` INTEGER NOT NULL,
    `channel` INTEGER NULL,
    `title` VARCHAR(128) NULL,
    `streamUrl` VARCHAR(256) NULL,
    `category` VARCHAR(45) NULL,
    `location` VARCHAR(45) NULL,
    `encode` VARCHAR(10) NULL,
    `audioChannel` VARCHAR(10) NULL,
    `bitRate` INTEGER NULL,
    `failureRatio` TINYINT NULL DEFAULT 0,
    `deleted` TINYINT NULL DEFAULT 0,
    PRIMARY KEY (`id`));)";

// Adds the column only to a table that exists and lacks it, so a rerun, or a library without the
// table, changes nothing. The names are quoted; the definition goes in as written.
void addColumnWhenMissing(SQLite::Database& db, const QString& table, const QString& column,
                          const QString& definition) {
    if (LibraryDatabase::hasTable(db, table) && !LibraryDatabase::hasColumn(db, table, column))
        db.exec(QString("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(LibraryDatabase::quoteIdentifier(table),
                         LibraryDatabase::quoteIdentifier(column), definition)
                    .toStdString());
}

// Lists as the settings file gives them back, so items read the same
// before and after a save.
QVariantList textList(const QStringList& texts) {
    return QVariant(texts).toList();
}

// Switch entries carry "bool" 1 and no option lists; optionItem below gives "bool" 0 with the
// values and their titles.
QVariantMap switchItem(const QString& key, const QVariant& value, const QString& title,
                       const QString& detail) {
    return {{"key", key}, {"bool", 1}, {"value", value}, {"title", title}, {"detail", detail}};
}

QVariantMap optionItem(const QString& key, int value, const QString& title, const QString& detail,
                       const QStringList& options, const QStringList& optionsTitle) {
    return {{"key", key},
            {"bool", 0},
            {"value", value},
            {"title", title},
            {"detail", detail},
            {"options", textList(options)},
            {"optionsTitle", textList(optionsTitle)}};
}

// A savepoint on the library, undone unless released: the outermost one is
// the transaction, an inner one undoes its own statements only.
class Savepoint {
public:
    // sqlite3_get_autocommit is nonzero when no transaction is open; this savepoint then opens the
    // transaction itself and counts as the outermost.
    Savepoint(SQLite::Database& db, std::string name)
        : m_db(db), m_name(std::move(name)), m_outermost(sqlite3_get_autocommit(db.getHandle())) {
        m_db.exec("SAVEPOINT " + m_name);
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    ~Savepoint() {
        if (m_released)
            return;
        try {
            // A whole transaction undone ends without a commit: the file is
            // not touched at all.
            if (m_outermost) {
                m_db.exec("ROLLBACK");
                return;
            }
            // ROLLBACK TO undoes the statements but leaves the savepoint open, so RELEASE is still
            // needed to take it off the stack.
            m_db.exec("ROLLBACK TO " + m_name);
            m_db.exec("RELEASE " + m_name);
        } catch (const std::exception& e) {
            // SQLite may have ended the transaction itself (a full disk).
            qWarning("Library database: undoing %s: %s", m_name.c_str(), e.what());
        }
    }
    // Releasing the outermost savepoint commits; releasing an inner one merges its statements into
    // the enclosing savepoint.
    void release() {
        m_db.exec("RELEASE " + m_name);
        m_released = true;
    }

private:
    SQLite::Database& m_db;
    std::string m_name;
    bool m_outermost;
    bool m_released = false;
};

} // namespace

DatabaseMigrations::DatabaseMigrations(GlobalVariables& globals, RandomSource random)
    : m_globals(globals), m_random(std::move(random)) {
    // Without a given source, the reminder time is drawn from Qt's global generator; passing one
    // makes the draw repeatable.
    if (!m_random)
        m_random = [] { return QRandomGenerator::global()->generate(); };
}

bool DatabaseMigrations::upgrade() {
    struct Step {
        float threshold;
        bool (DatabaseMigrations::*run)();
        bool (DatabaseMigrations::*schema)();
        const char* version;
    };
    // The steps are kept in threshold order because later settings parts insert at fixed positions
    // in the list that earlier parts built.
    static const Step steps[] = {
        {1.02f, &DatabaseMigrations::upgradeTo102, nullptr, "1.0.3"},
        {1.04f, &DatabaseMigrations::upgradeTo104, nullptr, "1.0.4"},
        {1.07f, &DatabaseMigrations::upgradeTo107, nullptr, "1.0.7"},
        {1.09f, &DatabaseMigrations::upgradeTo109, &DatabaseMigrations::schemaTo109, "1.0.9"},
        {1.10f, &DatabaseMigrations::upgradeTo110, &DatabaseMigrations::schemaTo110, "1.1.0"},
        {1.20f, &DatabaseMigrations::upgradeTo120, &DatabaseMigrations::schemaTo120, "1.2.0"},
        {1.22f, &DatabaseMigrations::upgradeTo122, &DatabaseMigrations::schemaTo122, "1.2.2"},
    };
    // For a stored value of at least 1.09 but below 1.10, the first three steps do nothing, the
    // 1.09 step runs schemaTo109 only, and the last three run in full.
    const float stored = GlobalVariables::convertVersion(
        m_globals.getSettingItemValue("system", "currentVersion", QString(), SettingType::Text)
            .toString());
    // The settings version decides the settings part of each step; the
    // database's own version decides its schema part (each schema step
    // skips itself once the database has it), so that a settings file that
    // was lost or belongs to another library never repeats a schema step.
    // A chain that stops leaves the library as it found it: its steps are
    // undone together.
    std::optional<Savepoint> chain;
    // Without an open database no chain is made; the settings-only steps still run, but any schema
    // part then fails in inTransaction().
    if (SQLite::Database* db = m_globals.database()) {
        try {
            chain.emplace(*db, "upgrade");
        } catch (const std::exception& e) {
            qWarning("Library database upgrade stopped: %s", e.what());
            return false;
        }
    }
    for (const Step& step : steps) {
        if (stored < step.threshold) {
            // Returning here destroys the chain unreleased, which undoes every schema change of
            // this run.
            if (!(this->*step.run)())
                return false;
            // The version is recorded and saved after each step, so a failure in a later step does
            // not make this step's settings part run again.
            m_globals.setSettingItemValue("system", "currentVersion", QString(),
                                          QString(step.version));
            m_globals.saveUserData(1);
        } else if (step.schema) {
            if (!(this->*step.schema)())
                return false;
        }
    }
    if (chain) {
        try {
            // Releasing the outermost savepoint is the commit; if the release throws, the
            // destructor rolls the chain back.
            chain->release();
        } catch (const std::exception& e) {
            qWarning("Library database upgrade stopped: %s", e.what());
            return false;
        }
    }
    return true;
}

bool DatabaseMigrations::schemaStep(int version,
                                    const std::function<void(SQLite::Database&)>& statements) {
    // The version check runs inside the step's savepoint, so a skipped step only opens and
    // releases an empty savepoint.
    return inTransaction([&](SQLite::Database& db) {
        if (LibraryDatabase::schemaVersion(db) >= version)
            return;
        statements(db);
        // The version is set even when `statements` returned early without changes, as schemaTo120
        // does for a table already in shape.
        LibraryDatabase::setSchemaVersion(db, version);
    });
}

bool DatabaseMigrations::inTransaction(const std::function<void(SQLite::Database&)>& statements) {
    if (!m_globals.database())
        return false;
    try {
        // When the "upgrade" chain is open this savepoint nests inside it: a failure undoes this
        // step's statements here, and upgrade() then undoes the rest.
        Savepoint step(*m_globals.database(), "upgradeStep");
        statements(*m_globals.database());
        step.release();
        return true;
    } catch (const std::exception& e) {
        qWarning("Library database upgrade stopped: %s", e.what());
        return false;
    }
}

// Reads an entry of the "general" list by key; the steps treat an invalid result as an item not
// yet present.
QVariant DatabaseMigrations::general(const QString& key, bool expectText) const {
    return m_globals.getSettingItemValue("general", key, QString(),
                                         expectText ? SettingType::Text : SettingType::Number);
}

// A key already in the list leaves the list unchanged. An index that is negative or past the end
// appends: with three items, index 5 puts the new item fourth.
void DatabaseMigrations::insertGeneralItem(int index, const QVariantMap& item) {
    QVariantList list = m_globals.settings().userSettings.value("general").toList();
    const QString key = item.value("key").toString();
    for (const QVariant& existing : list)
        if (existing.toMap().value("key").toString() == key)
            return;
    if (index < 0 || index > list.size())
        list.append(item);
    else
        list.insert(index, item);
    // Stored back into userSettings only; upgrade() saves to disk after each step.
    m_globals.settings().userSettings.insert("general", list);
}

void DatabaseMigrations::removeGeneralItem(const QString& key) {
    QVariantList list = m_globals.settings().userSettings.value("general").toList();
    // Only the first entry with the key is removed.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].toMap().value("key").toString() == key) {
            list.removeAt(i);
            m_globals.settings().userSettings.insert("general", list);
            return;
        }
    }
}

bool DatabaseMigrations::upgradeTo102() {
    // Cache files once lived among the documents.
    const QDir documents(m_globals.device().stringDocumentPath);
    // CaseSensitive leaves names such as "*.JPG" in place, and links are not moved either.
    const QStringList names = documents.entryList(
        {"*.html", "*.jpg", "*.mp3"}, QDir::Files | QDir::NoSymLinks | QDir::CaseSensitive);
    // QFile::rename does not overwrite, so a name already in the caches folder stays among the
    // documents; failures go unreported and the step always succeeds.
    for (const QString& name : names)
        QFile::rename(documents.filePath(name),
                      QDir(m_globals.device().stringCachesPath).filePath(name));
    return true;
}

bool DatabaseMigrations::upgradeTo104() {
    // The presence of "autoPlayNext" marks a list that this part already changed, so a rerun adds
    // nothing.
    if (!general("autoPlayNext", false).isValid()) {
        insertGeneralItem(5, mobileDownloadItem());
        appendGeneralItem(autoPlayNextItem());
        QVariantList list = m_globals.settings().userSettings.value("general").toList();
        // Only the first "site" entry is rewritten, and the list is stored back only when such an
        // entry is found.
        for (QVariant& entry : list) {
            QVariantMap site = entry.toMap();
            if (site.value("key").toString() != "site")
                continue;
            // Nothing reads the regional choice before it is removed again,
            // so every region points at the main site.
            const QString main = m_globals.sites().alternativeSites.value(0);
            site.insert("optionsTitle", textList({"Hong Kong", "China Mainland", "Taiwan",
                                                  "American", "Australia", "Japan", "Korea"}));
            site.insert("options", textList({main, main, main, main, main, main, main}));
            entry = site;
            m_globals.settings().userSettings.insert("general", list);
            break;
        }
    }
    // Checked on its own, so a list that already has autoPlayNext but no pause item still gets the
    // pause and reminder items.
    if (!general("pauseBetweenParagraphs", false).isValid()) {
        appendGeneralItem(pauseBetweenParagraphsItem());
        appendGeneralItem(localNotificationTimeItem());
    }
    return true;
}

bool DatabaseMigrations::upgradeTo107() {
    if (!general("font", true).isValid()) {
        // Font goes in at index 3 and size at index 4, counting from zero, or at the end when the
        // list is shorter.
        insertGeneralItem(3, fontItem());
        insertGeneralItem(4, fontSizeItem());
    }
    return true;
}

bool DatabaseMigrations::schemaTo109() {
    // Channels and Publishers at 1.09 are those of the starting schema.
    QFile file(QDir(m_globals.device().stringBundleResourcesPath).filePath("dbSql.sql"));
    // An unreadable file gives an empty script, so both statements come back empty and the step
    // fails before touching the database.
    const QByteArray script = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString channels = LibraryDatabase::createStatement(script, "Channels");
    const QString publishers = LibraryDatabase::createStatement(script, "Publishers");
    if (channels.isEmpty() || publishers.isEmpty()) {
        qWarning("Library database upgrade stopped: no starting schema in %s",
                 qPrintable(file.fileName()));
        return false;
    }
    // Channels is rebuilt to the starting shape; Publishers is created from the script's statement
    // and then seeded.
    return schemaStep(kSchema109, [&](SQLite::Database& db) {
        LibraryDatabase::rebuildTable(db, "Channels", channels);
        db.exec(publishers.toStdString());
        for (const char* seed : kSeedPublishers)
            db.exec(seed);
    });
}

bool DatabaseMigrations::upgradeTo109() {
    // Schema first, so the 1.09 settings items are added only to a library that reached the 1.09
    // schema.
    if (!schemaTo109())
        return false;
    if (!general("smoothScroll", true).isValid()) {
        insertGeneralItem(10, smoothScrollItem());
        appendGeneralItem(builtInDictionaryItem());
    }
    return true;
}

bool DatabaseMigrations::schemaTo110() {
    return schemaStep(kSchema110, [](SQLite::Database& db) {
        db.exec(kVocabulary);
        db.exec("CREATE INDEX IF NOT EXISTS `indexFamiliar` ON `Vocabulary` (`familiar` DESC);");
        db.exec("CREATE INDEX IF NOT EXISTS `indexReadCount` ON `Vocabulary` (`readCount` DESC);");
        // Only a library from before this step (its items have no deleted
        // mark yet) has marks of the old cache to clear.
        if (LibraryDatabase::hasTable(db, "Items") &&
            !LibraryDatabase::hasColumn(db, "Items", "deleted"))
            db.exec("update Items set mediaCached=0");
        // These run after the mediaCached reset, whose test takes the missing Items column as the
        // sign of an old library; adding the column first would skip the reset.
        addColumnWhenMissing(db, "Channels", "deleted", "TINYINT DEFAULT 0");
        addColumnWhenMissing(db, "Items", "deleted", "TINYINT DEFAULT 0");
    });
}

bool DatabaseMigrations::upgradeTo110() {
    if (!schemaTo110())
        return false;
    // The guard asks for "searchBar" while the item is "showSearchBar"; the
    // insertion itself keeps a second one out.
    if (!general("searchBar", true).isValid())
        appendGeneralItem(showSearchBarItem());
    // Only a reminder still at the old default "20:00" gets a drawn time; any other choice is
    // kept.
    if (general("localNotificationTime", true).toString() == "20:00")
        drawReminderTime();
    // Removes the regional site choice that upgradeTo104 rewrote, and saves at once.
    if (general("site", true).isValid()) {
        removeGeneralItem("site");
        m_globals.saveUserData(1);
    }
    return true;
}

void DatabaseMigrations::drawReminderTime() {
    // Spread the reminders of everyone who kept the first default.
    const quint32 hour = 20 | (m_random() % 3);
    const quint32 minute = 5 * (m_random() % 12);
    m_globals.setSettingItemValue("general", "localNotificationTime", "stringValue",
                                  QString::asprintf("%02u:%02u", hour, minute));
    m_globals.startLocalNotification();
}

bool DatabaseMigrations::schemaTo120() {
    return schemaStep(kSchema120, [](SQLite::Database& db) {
        if (LibraryDatabase::hasColumn(db, "Items", "videoSize"))
            return; // already the current shape
        // Older tables may lack isFavorite, and the rebuild is then given no ordering.
        const bool favoritesKnown = LibraryDatabase::hasColumn(db, "Items", "isFavorite");
        // Rows that collide on the new key keep a favorite first.
        LibraryDatabase::rebuildTable(db, "Items", kItemsTable,
                                      favoritesKnown ? "`isFavorite` DESC, rowid" : QString());
        // Created after the old table is gone, whose indexes hold these names.
        for (const char* index : kItemsIndexes)
            db.exec(index);
    });
}

bool DatabaseMigrations::upgradeTo120() {
    // This step has no settings part beyond its schema.
    return schemaTo120();
}

bool DatabaseMigrations::schemaTo122() {
    return schemaStep(kSchema122, [](SQLite::Database& db) {
        db.exec(kRadioStations);
        // index_channel already names the Items index, so this adds nothing;
        // the radio list is small enough without one.
        db.exec("CREATE INDEX IF NOT EXISTS index_channel ON RadioStations (channel);");
        // Both tables are rebuilt into the shapes defined above, whatever the earlier steps made
        // of them.
        LibraryDatabase::rebuildTable(db, "Channels", kChannels122);
        LibraryDatabase::rebuildTable(db, "Publishers", kPublishers122);
        addColumnWhenMissing(db, "Vocabulary", "deleted", "TINYINT DEFAULT 0");
    });
}

bool DatabaseMigrations::upgradeTo122() {
    if (!schemaTo122())
        return false;
    if (!general("playerBar", true).isValid()) {
        // The player bar goes first and the sleep timer second in the general list.
        insertGeneralItem(0, playerBarItem());
        insertGeneralItem(1, sleepTimerItem());
    }
    return true;
}

QVariantMap DatabaseMigrations::mobileDownloadItem() {
    return switchItem("mobileDownload", false, "Use mobile network to", "Download files");
}

QVariantMap DatabaseMigrations::autoPlayNextItem() {
    return switchItem("autoPlayNext", true, "Auto play next Article", "If next article available");
}

QVariantMap DatabaseMigrations::pauseBetweenParagraphsItem() {
    return {{"key", "pauseBetweenParagraphs"},
            {"value", 0},
            {"title", "Insert a Pause"},
            {"detail", "between the paragraphs"},
            {"options", textList({"0", "2", "4", "6", "8", "10", "15", "20"})},
            {"optionsTitle", textList({"No pause", "Pause 2 seconds", "Pause 4 seconds",
                                       "Pause 6 seconds", "Pause 8 seconds", "Pause 10 seconds",
                                       "Pause 15 seconds", "Pause 20 seconds"})}};
}

QVariantMap DatabaseMigrations::localNotificationTimeItem() {
    QVariantMap item =
        switchItem("localNotificationTime", true, "Study Reminder", "Remind me at %@");
    item.insert("type", 5);
    // "20:00" is the default that upgradeTo110 later replaces with a drawn time.
    item.insert("stringValue", "20:00");
    item.insert("stringDisabled", "No selection");
    return item;
}

QVariantMap DatabaseMigrations::fontItem() {
    const QStringList fonts{"Georgia",     "Times New Roman", "Courier",
                            "Courier New", "Helvetica",       "Arial",
                            "Verdana",     "Baskerville",     "Noteworthy-Bold"};
    QStringList titles = fonts;
    // The stored values keep the hyphenated name, which ArticleFont reads as a style suffix; only
    // the shown title becomes "Noteworthy Bold".
    titles.last() = "Noteworthy Bold";
    return optionItem("font", 0, "Font", "Currently selected %@", fonts, titles);
}

QVariantMap DatabaseMigrations::fontSizeItem() {
    const QStringList sizes{"14", "16", "18", "20", "22", "24", "28", "32", "36"};
    QStringList titles;
    // Each title is its size with " Pixel" appended, for example "18 Pixel".
    for (const QString& size : sizes)
        titles << size + " Pixel";
    return optionItem("fontSize", 2, "Font Size", "Currently selected %@", sizes, titles);
}

QVariantMap DatabaseMigrations::smoothScrollItem() {
    return switchItem("smoothScroll", 0, "Smooth scrolling", "While playing Audio");
}

QVariantMap DatabaseMigrations::builtInDictionaryItem() {
    return switchItem("builtInDictionary", 0, "Dictionary", "Enable built in dictionary");
}

QVariantMap DatabaseMigrations::showSearchBarItem() {
    return switchItem("showSearchBar", 0, "Search Bar", "Show Search Bar");
}

QVariantMap DatabaseMigrations::playerBarItem() {
    const QStringList layouts{
        "favorite,startLoop,endLoop,play,video,replay,rewind5",
        "favorite,translate,video,play,replay,rewind10,rewind5",
        "favorite,startLoop,endLoop,play,video,rewind10,replay",
        "favorite,video,next,play,rewind20,rewind10,rewind5",
        "video,startLoop,endLoop,play,rewind20,rewind10,rewind5",
        "favorite,startLoop,endLoop,play,video,next,rewind5",
        "favorite,startLoop,endLoop,play,video,next,rewind10",
        "translate,video,next,play,rewind20,rewind10,rewind5",
        "translate,startLoop,endLoop,play,video,rewind10,rewind5",
        "translate,startLoop,endLoop,play,video,next,rewind5",
        "translate,startLoop,endLoop,play,video,next,rewind10",
        "favorite,translate,video,play,next,rewind10,rewind5",
    };
    QStringList titles;
    // The titles are the numbers 1 to 12, one for each layout.
    for (int i = 1; i <= layouts.size(); ++i)
        titles << QString::number(i);
    return optionItem("playerBar", 0, "Player Bar", "Currently selected %@", layouts, titles);
}

QVariantMap DatabaseMigrations::sleepTimerItem() {
    // The values are minutes, with "0" meaning inactive, paired with their titles in order.
    return optionItem(
        "sleepTimer", 0, "Sleep Timer", "Currently selected %@",
        {"0", "10", "15", "20", "25", "30", "40", "50", "60", "90", "120", "240", "480"},
        {"Inactive", "10 mins", "15 mins", "20 mins", "25 mins", "30 mins", "40 mins", "50 mins",
         "1 hour", "1.5 hours", "2 hours", "4 hours", "8 hours"});
}
