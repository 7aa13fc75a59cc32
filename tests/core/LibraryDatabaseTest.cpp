/*
 * Tests LibraryDatabase's file handling and schema helpers, then GlobalVariables::startUp as a
 * whole. open decides from the tables present whether to run the starting script, and runScript
 * runs a script entirely or not at all. createStatement picks one table's statement out of a
 * script, and rebuildTable reshapes a table while keeping its rows. The StartUp tests run starts
 * against a TestEnvironment's documents folder. They check that a library is created once and kept
 * across starts, left byte for byte alone when it cannot be used, and reported through a single
 * alert that waits until setMainView gives a window.
 */
#include "core/LibraryDatabase.h"
#include "core/GlobalVariables.h"
#include "core/LibraryTestSupport.h"
#include "core/library/HomeQueries.h"
#include "platform/RecordingAlertPresenter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QWidget>
#include <SQLiteCpp/Transaction.h>
#include <chrono>
#include <functional>
#include <thread>

using namespace librarytest;

namespace {

// Opens or creates a plain SQLite file outside LibraryDatabase, so a test can shape the file by
// hand.
std::unique_ptr<SQLite::Database> openNew(const QString& path) {
    return std::make_unique<SQLite::Database>(path.toStdString(),
                                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

} // namespace

TEST(LibraryDatabaseCreation, NewFileGetsTheStartingSchema) {
    TestEnvironment env;
    const auto opened = LibraryDatabase::open(env.path("new.sqlite"), resource("dbSql.sql"));
    ASSERT_TRUE(opened.database);
    // created is true here because the starting script ran on a file without tables.
    EXPECT_TRUE(opened.created);
    SQLite::Database& db = *opened.database;
    EXPECT_EQ(tables(db), (QStringList{"Channels", "Items", "Publishers"}));
    EXPECT_EQ(
        LibraryDatabase::columns(db, "Channels"),
        (QStringList{"id", "publisher", "title", "pubDate", "image", "newItems", "unreadItems"}));
    EXPECT_EQ(LibraryDatabase::columns(db, "Items"),
              (QStringList{"id", "publisher", "channel", "guid", "pubDate", "title", "link",
                           "audio", "video", "image", "imageSize", "audioSize", "audioLength",
                           "mediaCached", "playingTime", "isRead", "isFavorite", "shared"}));
    EXPECT_EQ(LibraryDatabase::columns(db, "Publishers"),
              (QStringList{"id", "name", "shortName", "description", "image"}));
    // The starting script makes no indexes of its own; SQLite's automatic ones are left out by
    // indexes().
    EXPECT_TRUE(indexes(db).isEmpty());
}

TEST(LibraryDatabaseCreation, DecisionRestsOnTheTablesPresent) {
    TestEnvironment env;
    // An empty file (left by a crash) is a database without tables.
    const QString empty = env.path("empty.sqlite");
    // Opening for writing leaves a zero-byte file, which SQLite reads as an empty database.
    QFile(empty).open(QIODevice::WriteOnly);
    auto opened = LibraryDatabase::open(empty, resource("dbSql.sql"));
    ASSERT_TRUE(opened.database);
    EXPECT_TRUE(opened.created);
    EXPECT_TRUE(LibraryDatabase::hasTable(*opened.database, "Items"));

    // A library database keeps its tables and rows; no creation statement runs.
    const QString existing = env.path("existing.sqlite");
    {
        auto db = openNew(existing);
        db->exec("CREATE TABLE Items (id INTEGER, guid TEXT); INSERT INTO Items VALUES (1, 'a');");
    }
    opened = LibraryDatabase::open(existing, resource("dbSql.sql"));
    ASSERT_TRUE(opened.database);
    // A file that already has a table is not treated as new, so the script's tables are not added
    // beside Items.
    EXPECT_FALSE(opened.created);
    EXPECT_EQ(tables(*opened.database), QStringList{"Items"});
    EXPECT_EQ(scalar(*opened.database, "select guid from Items"), "a");
}

TEST(LibraryDatabaseCreation, FileThatIsNotADatabaseStaysUntouched) {
    TestEnvironment env;
    const QString path = env.path("broken.sqlite");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray content(4096, 'x');
    file.write(content);
    file.close();
    const auto opened = LibraryDatabase::open(path, resource("dbSql.sql"));
    // Unreadable content gives no database and no created flag, and the file's bytes must be the
    // same afterwards.
    EXPECT_FALSE(opened.database);
    EXPECT_FALSE(opened.created);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), content);
}

TEST(LibraryDatabaseCreation, MissingScriptLeavesNoTables) {
    TestEnvironment env;
    const auto opened = LibraryDatabase::open(env.path("new.sqlite"), env.path("nowhere.sql"));
    ASSERT_TRUE(opened.database);
    // The database opens, but created stays false: the flag reports that the script ran, not that
    // the file is new.
    EXPECT_FALSE(opened.created);
    EXPECT_TRUE(tables(*opened.database).isEmpty());
}

TEST(LibraryDatabaseScript, RunsStatementByStatementKeepingSemicolonsInTexts) {
    TestEnvironment env;
    auto db = openNew(env.path("script.sqlite"));
    // The semicolon in the comment, the one in the string literal and the blank line must not
    // split or break statements; the script holds exactly three statements.
    const QByteArray script = "-- comment; with a semicolon\n"
                              "CREATE TABLE t (a TEXT);\n"
                              "INSERT INTO t VALUES ('one; two');\n"
                              "  \n"
                              "INSERT INTO t VALUES ('x');   -- trailing ; comment\n";
    EXPECT_TRUE(LibraryDatabase::runScript(*db, script));
    EXPECT_EQ(query(*db, "select a from t order by a"), (QStringList{"one; two", "x"}));
}

TEST(LibraryDatabaseScript, FailingStatementLeavesNothingOfTheScript) {
    TestEnvironment env;
    auto db = openNew(env.path("script.sqlite"));
    const QByteArray script = "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('kept?');"
                              "INSERT INTO missing VALUES (1); CREATE TABLE u (b TEXT);";
    // The third statement fails on a missing table, and the test then finds not even table t, so
    // the earlier statements were undone too.
    EXPECT_FALSE(LibraryDatabase::runScript(*db, script));
    EXPECT_TRUE(tables(*db).isEmpty());
}

TEST(LibraryDatabaseScript, TheStartingScriptGivesEachTablesStatement) {
    QFile file(resource("dbSql.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray script = file.readAll();
    for (const char* table : {"Publishers", "Channels", "Items"}) {
        const QString create = LibraryDatabase::createStatement(script, table);
        EXPECT_TRUE(create.startsWith(QString("CREATE TABLE IF NOT EXISTS `%1` (").arg(table)))
            << table;
        EXPECT_TRUE(create.endsWith(");")) << table;
        // Exactly one CREATE shows that the statement stops at its own closing ");" and does not
        // run into the next table's.
        EXPECT_EQ(create.count("CREATE"), 1) << table;
    }
    // A table the script lacks, or an empty script, gives an empty text rather than a failure.
    EXPECT_TRUE(LibraryDatabase::createStatement(script, "Vocabulary").isEmpty());
    EXPECT_TRUE(LibraryDatabase::createStatement(QByteArray(), "Channels").isEmpty());
}

TEST(LibraryDatabaseRebuild, CopiesSharedColumnsByName) {
    TestEnvironment env;
    auto db = openNew(env.path("rebuild.sqlite"));
    db->exec("CREATE TABLE T (b TEXT, a INTEGER); INSERT INTO T VALUES ('bee', 1);");
    EXPECT_TRUE(LibraryDatabase::rebuildTable(
        *db, "T", "CREATE TABLE T (a INTEGER, c TEXT DEFAULT 'new', b TEXT)"));
    EXPECT_EQ(tables(*db), QStringList{"T"});
    EXPECT_EQ(query(*db, "select * from T"), QStringList{"1|new|bee"});
}

TEST(LibraryDatabaseRebuild, NeverToANarrowerShape) {
    TestEnvironment env;
    auto db = openNew(env.path("rebuild.sqlite"));
    db->exec(
        "CREATE TABLE T (b TEXT, a INTEGER, kept TEXT); INSERT INTO T VALUES ('bee', 1, 'x');");
    SQLite::Transaction transaction(*db);
    // The new shape would lose column kept, so the rebuild refuses. It runs inside the caller's
    // transaction, and after the commit the table still has all three columns and its row.
    EXPECT_FALSE(LibraryDatabase::rebuildTable(*db, "T", "CREATE TABLE T (a INTEGER, b TEXT)"));
    transaction.commit();
    EXPECT_EQ(tables(*db), QStringList{"T"});
    EXPECT_EQ(query(*db, "select * from T"), QStringList{"bee|1|x"});
}

TEST(StartUp, CreatesTheLibraryDatabaseOnceInDocuments) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    ASSERT_TRUE(g.database());
    EXPECT_TRUE(g.databaseCreated());
    EXPECT_TRUE(QFileInfo::exists(QDir(env.documents()).filePath("application.sqlite")));
    // RadioStations is not in the starting script, so startUp takes a new library further than the
    // script alone.
    EXPECT_TRUE(LibraryDatabase::hasTable(*g.database(), "RadioStations"));
    g.database()->exec("INSERT INTO Channels (id, title) VALUES (5, 'kept')");
    // Clears the first start's database before a second GlobalVariables opens the same file.
    g.setDatabase(nullptr);

    // The next start finds the library and writes no starting schema.
    GlobalVariables next(env.platform());
    next.startUp();
    ASSERT_TRUE(next.database());
    // The second start finds the library's tables, so databaseCreated is false and the row written
    // before is still there.
    EXPECT_FALSE(next.databaseCreated());
    EXPECT_EQ(scalar(*next.database(), "select title from Channels where id=5"), "kept");
}

namespace {

// The library as a user has it: a channel with its link and description and
// a deleted one, items with their cached, favorite and deleted marks.
void fillLibrary(SQLite::Database& db) {
    // link, description, deleted, videoSize and Vocabulary are absent from the starting script.
    // These inserts therefore only work on a library that startUp has brought to schema version
    // 122.
    db.exec("INSERT INTO Channels (id, publisher, title, link, description, deleted) VALUES "
            "(10, 1, 'Health', 'http://news.example/health', 'About health', 0),"
            "(11, 1, 'Gone', 'http://news.example/gone', 'Deleted by the user', 1)");
    db.exec("INSERT INTO Items (id, publisher, channel, guid, title, mediaCached, isFavorite, "
            "deleted, videoSize) VALUES (1, 1, 10, 'g-cached', 'Cached', 1, 1, 0, 5),"
            "(2, 1, 10, 'g-deleted', 'Deleted', 1, 0, 1, 0)");
    db.exec("INSERT INTO Vocabulary (word, deleted) VALUES ('bee', 1)");
}

void breakSettingsFile(const TestEnvironment& env) {
    QFile file(env.documents() + "/userSettings.plist");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Writes an unterminated plist, so the settings cannot be parsed at the next start.
    file.write("<plist><dict><key>general</key><array><dict>");
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // Gives a marker text for a file that cannot be opened, so a missing file still compares
    // unequal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(StartUp, AnUnreadableSettingsFileNeverRepeatsTheSchemaSteps) {
    // Also a library from before the database kept its own version.
    for (const bool fromBefore : {false, true}) {
        SCOPED_TRACE(fromBefore ? "library without its version" : "library with its version");
        TestEnvironment env;
        QStringList before;
        {
            GlobalVariables first(env.platform());
            first.startUp();
            ASSERT_TRUE(first.database());
            EXPECT_EQ(LibraryDatabase::schemaVersion(*first.database()), 122);
            fillLibrary(*first.database());
            if (fromBefore)
                LibraryDatabase::setSchemaVersion(*first.database(), 0);
            before = snapshot(*first.database());
        }
        // Runs two starts in a row, each after breaking the settings again, so the check also
        // covers the start after an unreadable file was already met.
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            breakSettingsFile(env);
            GlobalVariables next(env.platform());
            next.startUp();
            ASSERT_TRUE(next.database());
            EXPECT_FALSE(next.databaseCreated());
            // The first start leaves a userSettings.plist.unreadable file beside the settings;
            // later starts are not checked for it.
            EXPECT_TRUE(QFileInfo::exists(env.documents() + "/userSettings.plist.unreadable") ||
                        start > 0);
            const QStringList after = snapshot(*next.database());
            // The schema and every row must be identical, since a schema step that ran again would
            // change the sqlite_master text or the rows.
            EXPECT_EQ(after.join("\n"), before.join("\n"));
            EXPECT_EQ(query(*next.database(), "select id, link, description, deleted from Channels "
                                              "order by id"),
                      (QStringList{"10|http://news.example/health|About health|0",
                                   "11|http://news.example/gone|Deleted by the user|1"}));
            EXPECT_EQ(query(*next.database(),
                            "select guid, mediaCached, isFavorite, deleted from Items order by id"),
                      (QStringList{"g-cached|1|1|0", "g-deleted|1|0|1"}));
            // The version reads 122 after each start, also when it had been set to 0.
            EXPECT_EQ(LibraryDatabase::schemaVersion(*next.database()), 122);
            // Each start is compared with the one before it.
            before = after;
        }
    }
}

namespace {

// Every file below a folder, by relative path, with its bytes.
QMap<QString, QByteArray> contentsOf(const QString& path) {
    // A single file is stored under an empty key, and a folder gives one entry per file, hidden
    // ones included. A path that does not exist gives an empty map.
    QMap<QString, QByteArray> out;
    if (QFileInfo(path).isFile()) {
        out.insert(QString(), fileBytes(path));
        return out;
    }
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        out.insert(QDir(path).relativeFilePath(file), fileBytes(file));
    }
    return out;
}

} // namespace

// The library is told when the window is up to show it on, once, and left
// as it is; the run goes on without it.
TEST(StartUp, ALibraryThatCannotBeUsedIsToldOnceTheWindowIsUpAndLeftAsItIs) {
    // Each maker below leaves something at the library's path that startUp must neither use nor
    // change.
    const auto garbage = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    };
    const auto tornHeader = [](const QString& path) {
        {
            SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE Channels (id INTEGER); INSERT INTO Channels VALUES (1)");
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Zeroes the first 100 bytes, the SQLite file header, while the rows behind it stay.
        file.write(QByteArray(100, '\0')); // the first page's header, torn
    };
    const auto folder = [](const QString& path) {
        ASSERT_TRUE(QDir().mkpath(path));
        QFile file(path + "/note.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a folder in the library's place");
    };
    const auto foreignTables = [](const QString& path) {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // A valid database whose only table is not one of the library's; startUp gives no database
        // for it.
        db.exec("CREATE TABLE recipes (name TEXT, minutes INTEGER);"
                "INSERT INTO recipes VALUES ('bread', 180)");
    };
    // Tables of the library's names but of another shape: the upgrade stops.
    const auto foreignShape = [](const QString& path) {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Items (x TEXT); INSERT INTO Items VALUES ('theirs')");
    };
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {{"garbage", garbage},
                 {"torn header", tornHeader},
                 {"a folder", folder},
                 {"another program's tables", foreignTables},
                 {"tables of another shape", foreignShape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        const QString path = QDir(env.documents()).filePath("application.sqlite");
        QDir().mkpath(env.documents());
        c.make(path);
        // Records the byte contents before the start; they are compared after it to show nothing
        // was written.
        const QMap<QString, QByteArray> before = contentsOf(path);
        GlobalVariables& g = env.startGlobals();
        EXPECT_FALSE(g.database());
        // The alert waits while there is no window.
        EXPECT_TRUE(env.alerts().shown.empty()) << "no window to show it on yet";
        QWidget window;
        g.setMainView(&window);
        // Setting the main view shows the one alert, which names the library's path in native
        // form.
        ASSERT_EQ(env.alerts().shown.size(), 1u);
        EXPECT_EQ(env.alerts().last()->title, "Library Not Available");
        EXPECT_TRUE(env.alerts().last()->message.contains(QDir::toNativeSeparators(path)));
        // A second setMainView shows nothing more, so the report is made once per run.
        g.setMainView(&window);
        EXPECT_EQ(env.alerts().shown.size(), 1u);
        EXPECT_EQ(contentsOf(path), before);
    }
}

// Pages torn after the library was opened are found by the first statement
// that reads them: told once, with the window up.
TEST(StartUp, ADamagedPageMetLaterIsToldOnce) {
    TestEnvironment env;
    const QString path = QDir(env.documents()).filePath("application.sqlite");
    {
        GlobalVariables first(env.platform());
        first.startUp();
        ASSERT_TRUE(first.database());
        SQLite::Transaction batch(*first.database());
        // 2000 rows in one transaction make the file larger than 16 pages of 4096 bytes, so half
        // of it can be overwritten while the start still gets a database.
        for (int i = 0; i < 2000; ++i)
            first.database()->exec(QString("INSERT INTO Items (id, publisher, channel, guid, "
                                           "pubDate, title) VALUES (%1, 1, 10, 'g%1', "
                                           "'2024-01-01 10:00:00', 'A title long enough %1')")
                                       .arg(i)
                                       .toStdString());
        batch.commit();
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        ASSERT_GT(size, 16 * 4096);
        file.seek(size / 2);
        // Overwrites the second half of the file with 0xA5 bytes.
        file.write(QByteArray(int(size / 2), '\xA5'));
    }
    GlobalVariables& g = env.startGlobals();
    ASSERT_TRUE(g.database());
    EXPECT_TRUE(env.alerts().shown.empty());
    // The first search reaches damaged pages and fails, but the alert is held until a window
    // exists.
    EXPECT_FALSE(HomeQueries::searchTitles(*g.database(), "title").ok());
    EXPECT_TRUE(env.alerts().shown.empty()) << "no window to show it on yet";
    QWidget window;
    g.setMainView(&window);
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    EXPECT_EQ(env.alerts().last()->title, "Library Not Available");
    // A second failure after the alert adds no second alert.
    EXPECT_FALSE(HomeQueries::searchTitles(*g.database(), "title").ok());
    EXPECT_EQ(env.alerts().shown.size(), 1u);
}

// A library whose folders cannot be written still opens and reads; the user
// is told once that nothing new can be stored in it, not that it is gone.
TEST(StartUp, ALibraryThatCannotBeWrittenIsReadAndToldOnce) {
    TestEnvironment env;
    {
        GlobalVariables first(env.platform());
        first.startUp();
        ASSERT_TRUE(first.database());
        first.database()->exec("INSERT INTO Channels (id, title) VALUES (5, 'kept')");
    }
    // A file where the cache folder should be: nothing can be written into it.
    ASSERT_TRUE(QDir(env.caches()).removeRecursively());
    QFile blocker(env.caches());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    GlobalVariables& g = env.startGlobals();
    ASSERT_TRUE(g.database());
    EXPECT_EQ(scalar(*g.database(), "select title from Channels where id=5"), "kept");
    QWidget window;
    g.setMainView(&window);
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    // This alert says the library cannot be written, and its message names the caches folder
    // rather than the database.
    EXPECT_EQ(env.alerts().last()->title, "Library Cannot Be Written");
    EXPECT_TRUE(env.alerts().last()->message.contains(QDir::toNativeSeparators(env.caches())))
        << env.alerts().last()->message.toStdString();
    // Once one library alert has been shown, a later report of another kind shows none.
    g.reportUnopenableLibrary("a damaged page");
    EXPECT_EQ(env.alerts().shown.size(), 1u);
}

TEST(StartUp, ALockedLibraryIsWaitedForAWhileThenTold) {
    TestEnvironment env;
    const QString path = QDir(env.documents()).filePath("application.sqlite");
    {
        GlobalVariables first(env.platform());
        first.startUp();
        ASSERT_TRUE(first.database());
        first.database()->exec("INSERT INTO Channels (id, title) VALUES (5, 'kept')");
    }
    // Another program holds the library: briefly, then for good.
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
    {
        // An exclusive transaction blocks the library, and a thread ends it after 300 ms while
        // startUp is waiting.
        other.exec("BEGIN EXCLUSIVE");
        std::thread releaser([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.exec("COMMIT");
        });
        GlobalVariables next(env.platform());
        next.startUp();
        releaser.join();
        ASSERT_TRUE(next.database());
        EXPECT_EQ(scalar(*next.database(), "select title from Channels where id=5"), "kept");
        // The wait outlasted the lock, so the start got its database and showed no alert.
        EXPECT_TRUE(env.alerts().shown.empty());
    }
    // This lock is held past the start, so startUp gives no database and reports the library once
    // a window is up.
    other.exec("BEGIN EXCLUSIVE");
    GlobalVariables locked(env.platform());
    locked.startUp();
    EXPECT_FALSE(locked.database());
    QWidget window;
    locked.setMainView(&window);
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    EXPECT_EQ(env.alerts().last()->title, "Library Not Available");
    other.exec("COMMIT");
    // Ending the lock shows that the library's rows came through the failed start unchanged.
    EXPECT_EQ(scalar(other, "select title from Channels where id=5"), "kept");
}
