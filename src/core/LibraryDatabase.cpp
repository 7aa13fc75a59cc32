/*
 * Opens the library's SQLite database and provides the schema helpers that upgrades use. open
 * refuses files that fail on the first schema read, as well as databases holding only foreign
 * tables; when no library table exists yet, it runs the creation script through runScript. The
 * script runs one statement at a time inside a single transaction. rebuildTable reshapes a table
 * by renaming it, creating the new form and copying the shared columns, all under a savepoint that
 * is rolled back when a column would be lost. All helpers work on the caller's connection and,
 * apart from open and runScript, let SQLite exceptions propagate.
 */
#include "core/LibraryDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <memory>

namespace {

// Finalizes each prepared statement of runScript on every return path, including early failures.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

} // namespace

LibraryDatabase::Opened LibraryDatabase::open(const QString& path, const QString& scriptPath) {
    Opened result;
    try {
        auto db = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(),
                                                     SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                     kBusyTimeoutMs);
        // Reading the schema is the first access that fails on a file that
        // is not a database; such a file is left as it is.
        const bool needsSchema = !hasLibraryTables(*db);
        // Another program's database in the library's place is not ours to
        // add tables to.
        if (needsSchema && hasForeignTablesOnly(*db)) {
            // The database is discarded when this result returns, so the file is closed and left
            // untouched.
            result.error = QStringLiteral("the file holds the tables of another program");
            return result;
        }
        // When the script file cannot be opened, the database is still returned, with created
        // false.
        if (needsSchema) {
            QFile script(scriptPath);
            if (script.open(QIODevice::ReadOnly))
                result.created = runScript(*db, script.readAll());
        }
        result.database = std::move(db);
    } catch (const std::exception& e) {
        result.database.reset();
        result.created = false;
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

int LibraryDatabase::schemaVersion(SQLite::Database& db) {
    return db.execAndGet("PRAGMA user_version").getInt();
}

void LibraryDatabase::setSchemaVersion(SQLite::Database& db, int version) {
    // version is an int turned into digits, so the statement text holds nothing but the number.
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

bool LibraryDatabase::runScript(SQLite::Database& db, const QByteArray& sql) {
    try {
        // When the transaction object goes out of scope uncommitted, through an early return or an
        // exception, it rolls back everything the script did so far.
        SQLite::Transaction transaction(db);
        const char* next = sql.constData();
        const char* const end = next + sql.size();
        while (next < end) {
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            // Prepares only the next statement; tail points just past it, which is where the
            // following iteration starts.
            const int prepared =
                sqlite3_prepare_v2(db.getHandle(), next, int(end - next), &raw, &tail);
            StatementHandle statement(raw);
            if (prepared != SQLITE_OK)
                return false;
            // A tail that does not move forward would loop forever, so the loop stops there.
            if (!tail || tail <= next)
                break;
            next = tail;
            if (!statement) // only blanks or comments
                continue;
            // Rows a statement returns are stepped through and discarded; only completion with
            // SQLITE_DONE counts as success.
            int stepped = sqlite3_step(statement.get());
            while (stepped == SQLITE_ROW)
                stepped = sqlite3_step(statement.get());
            if (stepped != SQLITE_DONE)
                return false;
        }
        transaction.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString LibraryDatabase::createStatement(const QByteArray& script, const QString& table) {
    const QString text = QString::fromUtf8(script);
    // The match runs from the table's CREATE TABLE up to the first semicolon after it; the table
    // name is escaped so that regex characters in it match literally.
    const QRegularExpression create("CREATE TABLE IF NOT EXISTS `" +
                                    QRegularExpression::escape(table) + "` \\([^;]*;");
    const QRegularExpressionMatch match = create.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

bool LibraryDatabase::hasTable(SQLite::Database& db, const QString& table) {
    // The name is bound as a parameter, not spliced into the SQL.
    SQLite::Statement query(db, "select count(*) from sqlite_master where type='table' and name=?");
    query.bind(1, table.toStdString());
    return query.executeStep() && query.getColumn(0).getInt() > 0;
}

bool LibraryDatabase::hasLibraryTables(SQLite::Database& db) {
    return hasTable(db, "Channels") || hasTable(db, "Items");
}

bool LibraryDatabase::hasForeignTablesOnly(SQLite::Database& db) {
    // The escaped underscore stops LIKE from treating it as a wildcard, so only SQLite's own
    // sqlite_ tables are skipped.
    SQLite::Statement query(db, "select name from sqlite_master where type='table' and "
                                "name not like 'sqlite\\_%' escape '\\'");
    static const QStringList ours{"Channels", "Items", "Publishers", "Vocabulary", "RadioStations"};
    bool any = false;
    while (query.executeStep()) {
        if (ours.contains(QString::fromStdString(query.getColumn(0).getString())))
            return false;
        any = true;
    }
    // A database with no tables at all answers false, so open writes the schema into it.
    return any;
}

QStringList LibraryDatabase::columns(SQLite::Database& db, const QString& table) {
    QStringList names;
    SQLite::Statement query(db, "select name from pragma_table_info(?)");
    query.bind(1, table.toStdString());
    while (query.executeStep())
        names << QString::fromStdString(query.getColumn(0).getString());
    return names;
}

bool LibraryDatabase::hasColumn(SQLite::Database& db, const QString& table, const QString& column) {
    return columns(db, table).contains(column);
}

QString LibraryDatabase::quoteIdentifier(const QString& name) {
    // A backtick inside the name is doubled, so a`b becomes `a``b`.
    return "`" + QString(name).replace("`", "``") + "`";
}

bool LibraryDatabase::rebuildTable(SQLite::Database& db, const QString& table,
                                   const QString& createSql, const QString& orderBy) {
    const QStringList oldColumns = columns(db, table);
    if (oldColumns.isEmpty()) {
        db.exec(createSql.toStdString());
        return true;
    }
    // Undone below when the new shape turns out narrower.
    db.exec("SAVEPOINT rebuild");
    const QString temp = table + "_temp";
    db.exec(QString("ALTER TABLE %1 RENAME TO %2;")
                .arg(quoteIdentifier(table), quoteIdentifier(temp))
                .toStdString());
    // The new shape is created under the original name while the old rows wait in the _temp table.
    db.exec(createSql.toStdString());
    const QStringList newColumns = columns(db, table);
    for (const QString& column : oldColumns) {
        if (!newColumns.contains(column)) {
            // Rolling back to the savepoint restores the old table under its own name; the release
            // then closes the savepoint.
            db.exec("ROLLBACK TO rebuild");
            db.exec("RELEASE rebuild");
            return false;
        }
    }
    QStringList shared;
    // The shared columns follow the new table's order and are named identically on both sides of
    // the copy.
    for (const QString& column : newColumns)
        if (oldColumns.contains(column))
            shared << quoteIdentifier(column);
    if (!shared.isEmpty()) {
        const QString list = shared.join(",");
        // OR IGNORE drops any row whose key is already taken, so with an ORDER BY the first row in
        // that order wins.
        QString copy = QString("INSERT OR IGNORE INTO %1 (%2) SELECT %2 FROM %3")
                           .arg(quoteIdentifier(table), list, quoteIdentifier(temp));
        if (!orderBy.isEmpty())
            copy += " ORDER BY " + orderBy;
        db.exec(copy.toStdString());
    }
    db.exec(QString("DROP TABLE %1;").arg(quoteIdentifier(temp)).toStdString());
    // Releasing merges the rebuild into the enclosing transaction; it becomes permanent only when
    // the caller commits.
    db.exec("RELEASE rebuild");
    return true;
}
