#pragma once

#include "core/dictionary/DictionaryRow.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <optional>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

// The SQLite file of one translation language, holding the table
// `Word(word, phonetic, translation)`. The handle opens at the first ready
// test that finds the file and stays open; a failed open is dropped so that
// the next test tries again (a dictionary downloaded meanwhile is found).
//
// A bundled dictionary is opened read-only; only the copy in the data folder
// is opened for writing, as it takes the answers of the online service. Every
// handle waits for a lock held by another handle on the same file instead of
// failing at once.
//
// A dictionary file is outside data: the handle opens only a file whose
// schema passes schemaProblem(), and its statements run within limits, so
// that no file can hold the main thread or its memory: a statement (or a
// whole lookup, see Budget) is interrupted after Limits::statementMs, a row
// holding a value longer than Limits::maxValueBytes is refused by SQLite, and
// a value read is cut to Limits::maxValueChars.
//
// Statement failures are logged once per handle and read as "no row"; a
// failed insert answers false. Main thread only.
class DictionaryDatabase {
public:
    enum class Access { ReadOnly, ReadWrite };
    static constexpr int kBusyTimeoutMs = 2000;

    struct Limits {
        int statementMs = 500;
        int maxValueBytes = 1 << 20;
        int maxValueChars = 4096;
    };

    // Keeps one time limit over every statement run while it lives (a
    // lookup's eight statements), instead of one limit per statement.
    class Budget {
    public:
        explicit Budget(DictionaryDatabase& database);
        ~Budget();
        Budget(const Budget&) = delete;
        Budget& operator=(const Budget&) = delete;

    private:
        DictionaryDatabase& m_database;
        bool m_own;
    };

    DictionaryDatabase(const QString& path, Access access);
    DictionaryDatabase(const QString& path, Access access, const Limits& limits);
    ~DictionaryDatabase();
    DictionaryDatabase(const DictionaryDatabase&) = delete;
    DictionaryDatabase& operator=(const DictionaryDatabase&) = delete;

    const QString& path() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }
    // Drops the handle, so that the file can be replaced; the next ready
    // test opens it again.
    void close();
    // How long the open handle waits for a lock, in milliseconds; -1 when
    // it is not open.
    int busyTimeout() const;

    // Ready when the file opens and "select count(*) from Word" answers (a
    // table without rows is ready, a missing table is not).
    bool checkDictionary();

    // "select * from Word where word=? limit 1".
    std::optional<DictionaryRow> exactRow(const QString& word);
    // The first row in ascending order of `word` that begins with `prefix`;
    // "%", "_" and the escape character in `prefix` match only themselves.
    // An empty prefix finds nothing.
    std::optional<DictionaryRow> prefixRow(const QString& prefix);
    // Adds a row; false when the handle is read-only, not open, or the row is
    // refused (a duplicate word, say).
    bool insertWord(const QString& word, const QString& phonetic, const QString& translation);

    // Why the file at `path` is not a dictionary, or empty when it is one: it
    // must hold a table `Word` with the columns word, phonetic and
    // translation, and no view, no trigger and no virtual table. With
    // `integrity`, SQLite's integrity check must pass too (for a file about
    // to be put in place; too slow for every start).
    static QString fileProblem(const QString& path, bool integrity);

    // `prefix` as a LIKE pattern with "\" as its escape character.
    static QString likePattern(const QString& prefix);

    // The dictionary of `language` that comes with the application: the
    // resource folder first, then the folder the build writes dictionaries
    // to. Empty when there is none, and always for an empty `resourcesPath`
    // (a run without bundled dictionaries).
    static QString bundledPath(const QString& resourcesPath, const QString& language);
    // Documents/Dictionary/<language>.sqlite; `documentPath` ends with "/".
    static QString documentsPath(const QString& documentPath, const QString& language);

private:
    // Opens the file with the limits set; the reason when it is refused.
    QString open();
    QString schemaProblem();
    std::optional<DictionaryRow> firstRow(const char* sql, const QString& value);
    QString columnText(SQLite::Statement& query, const char* name) const;
    void reportFailure(const char* what, const std::exception& error);
    void reportProblem(const QString& problem);

    QString m_path;
    Access m_access;
    Limits m_limits;
    QElapsedTimer m_budget; // valid while statements run
    std::unique_ptr<SQLite::Database> m_db;
    bool m_failureReported = false;
};
