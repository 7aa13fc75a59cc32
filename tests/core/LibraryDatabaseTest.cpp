#include "core/LibraryDatabase.h"
#include "core/LibraryTestSupport.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace librarytest;

namespace {

std::unique_ptr<SQLite::Database> openNew(const QString& path) {
    return std::make_unique<SQLite::Database>(path.toStdString(),
                                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

} // namespace

TEST(LibraryDatabaseCreation, NewFileGetsTheStartingSchema) {
    TestEnvironment env;
    const auto opened = LibraryDatabase::open(env.path("new.sqlite"), resource("dbSql.sql"));
    ASSERT_TRUE(opened.database);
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
    EXPECT_TRUE(indexes(db).isEmpty());
}

TEST(LibraryDatabaseCreation, DecisionRestsOnTheTablesPresent) {
    TestEnvironment env;
    // An empty file (left by a crash) is a database without tables.
    const QString empty = env.path("empty.sqlite");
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
    EXPECT_FALSE(opened.created);
    EXPECT_TRUE(tables(*opened.database).isEmpty());
}

TEST(LibraryDatabaseScript, RunsStatementByStatementKeepingSemicolonsInTexts) {
    TestEnvironment env;
    auto db = openNew(env.path("script.sqlite"));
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
        EXPECT_EQ(create.count("CREATE"), 1) << table;
    }
    EXPECT_TRUE(LibraryDatabase::createStatement(script, "Vocabulary").isEmpty());
    EXPECT_TRUE(LibraryDatabase::createStatement(QByteArray(), "Channels").isEmpty());
}

TEST(LibraryDatabaseRebuild, CopiesSharedColumnsByName) {
    TestEnvironment env;
    auto db = openNew(env.path("rebuild.sqlite"));
    db->exec(
        "CREATE TABLE T (b TEXT, a INTEGER, gone TEXT); INSERT INTO T VALUES ('bee', 1, 'x');");
    LibraryDatabase::rebuildTable(*db, "T",
                                  "CREATE TABLE T (a INTEGER, c TEXT DEFAULT 'new', b TEXT)");
    EXPECT_EQ(tables(*db), QStringList{"T"});
    EXPECT_EQ(query(*db, "select * from T"), QStringList{"1|new|bee"});
}

TEST(StartUp, CreatesTheLibraryDatabaseOnceInDocuments) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    ASSERT_TRUE(g.database);
    EXPECT_TRUE(g.databaseCreated);
    EXPECT_TRUE(QFileInfo::exists(QDir(env.documents()).filePath("application.sqlite")));
    EXPECT_TRUE(LibraryDatabase::hasTable(*g.database, "RadioStations"));
    g.database->exec("INSERT INTO Channels (id, title) VALUES (5, 'kept')");
    g.database.reset();

    // The next start finds the library and writes no starting schema.
    GlobalVariables next(env.platform());
    next.startUp();
    ASSERT_TRUE(next.database);
    EXPECT_FALSE(next.databaseCreated);
    EXPECT_EQ(scalar(*next.database, "select title from Channels where id=5"), "kept");
}
