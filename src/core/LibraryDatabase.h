#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace SQLite {
class Database;
}

// Opening the library database and the schema helpers the upgrade chain
// shares. All calls run on the main thread, which owns the connection.
class LibraryDatabase {
public:
    struct Opened {
        std::unique_ptr<SQLite::Database> database; // null when it cannot be opened
        bool created = false;                       // the starting schema was just written
        QString error; // why it could not be opened (not a database, locked, ...)
    };

    // How long a statement waits for another connection's lock before it
    // fails: a short lock (another process writing) is waited out.
    static constexpr int kBusyTimeoutMs = 2000;

    // Opens (creating when missing) the database at `path`. When it holds no
    // library table yet, the creation script at `scriptPath` runs. A file
    // that is not a database, one locked for longer than the busy timeout,
    // and a database holding only another program's tables stay untouched
    // and the result has no database.
    static Opened open(const QString& path, const QString& scriptPath);

    // The schema version the database keeps itself (PRAGMA user_version):
    // the last upgrade step whose statements it committed, 0 for none. It
    // travels with the file, so losing the settings never repeats a step.
    static int schemaVersion(SQLite::Database& db);
    static void setSchemaVersion(SQLite::Database& db, int version);

    // Runs every statement of `sql` in one transaction; on the first failing
    // statement nothing of the script remains. Answers whether it committed.
    static bool runScript(SQLite::Database& db, const QByteArray& sql);
    // The statement of `script` that creates `table` ("CREATE TABLE IF NOT
    // EXISTS `table` (...);"); empty when the script has none.
    static QString createStatement(const QByteArray& script, const QString& table);

    static bool hasTable(SQLite::Database& db, const QString& table);
    static bool hasLibraryTables(SQLite::Database& db);
    // Tables, none of them one the library ever had.
    static bool hasForeignTablesOnly(SQLite::Database& db);
    // Column names in table order; empty when the table does not exist.
    static QStringList columns(SQLite::Database& db, const QString& table);
    static bool hasColumn(SQLite::Database& db, const QString& table, const QString& column);

    // Gives `table` the shape of `createSql` (a CREATE TABLE of that table):
    // the old table is renamed to "<table>_temp", the new one created, the
    // columns both share copied by name, and the old one dropped. A missing
    // table is simply created. `orderBy` orders the copy (rows that collide on
    // the new primary key keep the first one copied). A table that has a
    // column the new shape lacks is left as it is (a rebuild never loses a
    // column): answers whether it was rebuilt. Throws on failure; callers run
    // it inside their transaction.
    static bool rebuildTable(SQLite::Database& db, const QString& table, const QString& createSql,
                             const QString& orderBy = QString());

    static QString quoteIdentifier(const QString& name);
};
