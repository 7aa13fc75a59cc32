#pragma once

#include <QString>
#include <QVariant>
#include <string>

namespace SQLite {
class Column;
class Database;
class Statement;
} // namespace SQLite

// Binding outside values to statement parameters, and a savepoint that keeps
// a group of statements in one transaction (it nests inside a transaction
// that is already open).
namespace SqlValue {

// Whether `value` can be bound as it is: a text or a number.
bool isScalar(const QVariant& value);
// Binds a text as text and a number as a number; anything else binds null.
// With `keep`, a text is converted into that buffer and bound without a copy:
// the buffer must stay unchanged until the statement has run (a statement run
// many times reuses its buffers' memory).
void bind(SQLite::Statement& statement, int index, const QVariant& value,
          std::string* keep = nullptr);
void bindText(SQLite::Statement& statement, int index, const QString& text,
              std::string* keep = nullptr);
// A column's text; null text for SQL null.
QString text(const SQLite::Column& column);
// `text` in UTF-8, written over `out`.
void toUtf8(const QString& text, std::string& out);
// Runs the bound statement, stepping over any rows; false when SQLite
// refused it (the statement is reset, and the caller goes on with the next).
bool execute(SQLite::Statement& statement);

} // namespace SqlValue

// Opens a savepoint; commit() releases it, and leaving the scope without
// commit() rolls everything since the savepoint back.
class SqlSavepoint {
public:
    SqlSavepoint(SQLite::Database& db, const char* name);
    ~SqlSavepoint();
    SqlSavepoint(const SqlSavepoint&) = delete;
    SqlSavepoint& operator=(const SqlSavepoint&) = delete;

    bool isOpen() const { return m_open; }
    // False when the savepoint could not be released (it is then rolled back).
    bool commit();

private:
    SQLite::Database& m_db;
    std::string m_name;
    bool m_open = false;
};
