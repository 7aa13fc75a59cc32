/*
 * Helpers for the library database tests that turn schema and rows into text, so tests can compare
 * them with expected lines or with an earlier snapshot. query is the base of tables, indexes,
 * tableInfo, snapshot and scalar. openCopy prepares a writable database file, and the last helpers
 * read or build the "general" settings items.
 */
#pragma once

#include "core/GlobalVariables.h"
#include "core/LibraryDatabase.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Lets gtest print a QString as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Helpers for tests of the library database: schema and rows as text, so a
// test can compare a database before and after.
namespace librarytest {

// The folder comes from a compile-time macro, as it does for resource below.
inline QString fixture(const QString& name) {
    return QString(QUILLORY_FIXTURES_DIR) + "/" + name;
}

inline QString resource(const QString& name) {
    return QString(QUILLORY_RESOURCES_DIR) + "/" + name;
}

// Each row becomes its cells joined by "|", with NULL cells written as NULL; for example, a row
// (1, NULL, 'x') gives "1|NULL|x".
inline QStringList query(SQLite::Database& db, const QString& sql) {
    QStringList rows;
    SQLite::Statement statement(db, sql.toStdString());
    while (statement.executeStep()) {
        QStringList cells;
        for (int i = 0; i < statement.getColumnCount(); ++i) {
            const SQLite::Column c = statement.getColumn(i);
            cells << (c.isNull() ? QString("NULL") : QString::fromStdString(c.getString()));
        }
        rows << cells.join("|");
    }
    return rows;
}

// Returns the first row as query gives it, with all its cells joined, or an empty text when the
// query gives no rows.
inline QString scalar(SQLite::Database& db, const QString& sql) {
    return query(db, sql).value(0);
}

inline QStringList tables(SQLite::Database& db) {
    return query(db, "select name from sqlite_master where type='table' order by name");
}

// "index name on table" for every index we made (not SQLite's own).
inline QStringList indexes(SQLite::Database& db) {
    return query(db, "select name || ' on ' || tbl_name from sqlite_master where type='index' "
                     "and name not like 'sqlite_autoindex%' order by name");
}

// "name type notnull default pk" of every column, in table order.
inline QStringList tableInfo(SQLite::Database& db, const QString& table) {
    return query(db, QString("select name, type, \"notnull\", ifnull(dflt_value,'-'), pk "
                             "from pragma_table_info('%1')")
                         .arg(table));
}

// Every table's shape and rows, for before/after comparisons.
inline QStringList snapshot(SQLite::Database& db) {
    // sqlite_master entries without SQL text get an empty one, so each line still forms.
    QStringList out =
        query(db, "select type || ' ' || name || ' ' || ifnull(sql,'') from sqlite_master "
                  "order by type, name");
    for (const QString& table : tables(db)) {
        QStringList rows = query(db, QString("select * from `%1`").arg(table));
        // Rows are sorted, so the snapshot does not depend on the order in which SQLite returns
        // them.
        rows.sort();
        out << table + ":" + rows.join(";");
    }
    return out;
}

inline std::unique_ptr<SQLite::Database> openCopy(const QString& source, const QString& target) {
    // Removes any earlier target; with an empty source nothing is copied, and the open creates a
    // new database.
    QFile::remove(target);
    if (!source.isEmpty())
        QFile::copy(source, target);
    // Owner read and write are set so the opened file can be written.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return std::make_unique<SQLite::Database>(target.toStdString(),
                                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

inline QStringList generalKeys(const GlobalVariables& g) {
    QStringList keys;
    for (const QVariant& item : g.settings().userSettings.value("general").toList())
        keys << item.toMap().value("key").toString();
    return keys;
}

// Returns the first "general" item whose key matches, or an empty map.
inline QVariantMap generalItem(const GlobalVariables& g, const QString& key) {
    for (const QVariant& item : g.settings().userSettings.value("general").toList())
        if (item.toMap().value("key").toString() == key)
            return item.toMap();
    return {};
}

// Placeholder items with these keys; "site" is the regional choice, an option item.
inline QVariantList items(const QStringList& keys) {
    QVariantList list;
    for (const QString& key : keys) {
        QVariantMap item{{"key", key}, {"title", key}};
        // The "site" item gets value 0 and a single local option.
        if (key == "site") {
            item.insert("value", 0);
            item.insert("options", QVariantList{"http://127.0.0.1:8080"});
        }
        list << item;
    }
    return list;
}

} // namespace librarytest
