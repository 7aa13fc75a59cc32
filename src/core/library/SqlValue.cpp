/*
 * Moves reply values into SQLite statements and runs them: isScalar tells which values bind can
 * carry, bind routes each by type, toUtf8 fills a reused buffer for text bound without a copy, and
 * execute steps a statement to its end and resets it for the next binding. SqlSavepoint makes a
 * group of statements take effect together or not at all.
 */
#include "core/library/SqlValue.h"

#include <QDebug>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace SqlValue {

bool isScalar(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

void bind(SQLite::Statement& statement, int index, const QVariant& value, std::string* keep) {
    switch (value.typeId()) {
    case QMetaType::QString:
        bindText(statement, index, value.toString(), keep);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        statement.bind(index, static_cast<int64_t>(value.toLongLong()));
        break;
    case QMetaType::ULongLong:
        // A value beyond the signed range binds as INT64_MAX instead of turning negative.
        statement.bind(
            index, static_cast<int64_t>(qMin<quint64>(value.toULongLong(), quint64(INT64_MAX))));
        break;
    case QMetaType::Double:
        statement.bind(index, value.toDouble());
        break;
    default:
        statement.bind(index);
    }
}

void bindText(SQLite::Statement& statement, int index, const QString& text, std::string* keep) {
    if (!keep) {
        // Without a buffer the text is bound through a copy SQLite owns, so no lifetime rule
        // applies.
        statement.bind(index, text.toStdString());
        return;
    }
    toUtf8(text, *keep);
    statement.bindNoCopy(index, *keep);
}

QString text(const SQLite::Column& column) {
    return column.isNull() ? QString() : QString::fromStdString(column.getString());
}

void toUtf8(const QString& text, std::string& out) {
    const qsizetype n = text.size();
    // The loop assumes ASCII, where each UTF-16 unit is also its single UTF-8 byte, so "word"
    // becomes four bytes written in place.
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    out.resize(size_t(n)); // keeps the buffer's memory when it is large enough
    char* dst = out.data();
    char16_t seen = 0; // every unit or-ed: at least 0x80 when one is not ASCII
    for (qsizetype i = 0; i < n; ++i) {
        seen |= data[i];
        dst[i] = char(data[i]);
    }
    // One unit of 0x80 or more, such as é at 0xE9, makes the byte copy wrong, so the whole text is
    // converted again.
    if (seen >= 0x80) {
        // Rare in item data: convert the whole text the general way.
        const QByteArray utf8 = text.toUtf8();
        out.assign(utf8.constData(), size_t(utf8.size()));
    }
}

bool execute(SQLite::Statement& statement) {
    try {
        while (statement.executeStep()) {
        }
        // Resetting after the last row lets the caller bind and run the same statement again.
        statement.reset();
        return true;
    } catch (const SQLite::Exception&) {
        statement.tryReset(); // answers the failure just caught
        return false;
    }
}

} // namespace SqlValue

SqlSavepoint::SqlSavepoint(SQLite::Database& db, const char* name) : m_db(db), m_name(name) {
    try {
        m_db.exec("SAVEPOINT " + m_name);
        // Set only after the savepoint opened, so a failed open leaves commit() false and the
        // destructor idle.
        m_open = true;
    } catch (const SQLite::Exception& e) {
        qWarning() << "cannot open savepoint" << m_name.c_str() << e.what();
    }
}

SqlSavepoint::~SqlSavepoint() {
    if (!m_open)
        return;
    try {
        // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow to
        // close it.
        m_db.exec("ROLLBACK TO " + m_name);
        m_db.exec("RELEASE " + m_name);
    } catch (const SQLite::Exception& e) {
        qWarning() << "cannot roll back savepoint" << m_name.c_str() << e.what();
    }
}

bool SqlSavepoint::commit() {
    if (!m_open)
        return false;
    try {
        m_db.exec("RELEASE " + m_name);
        m_open = false;
        return true;
    } catch (const SQLite::Exception& e) {
        qWarning() << "cannot release savepoint" << m_name.c_str() << e.what();
        return false; // the destructor rolls back
    }
}
