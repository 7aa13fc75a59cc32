#pragma once

#include "core/dictionary/DictionaryRow.h"

#include <QString>
#include <memory>
#include <optional>

namespace SQLite {
class Database;
}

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
// Statement failures are logged once per handle and read as "no row"; a
// failed insert answers false. Main thread only.
class DictionaryDatabase {
public:
    enum class Access { ReadOnly, ReadWrite };
    static constexpr int kBusyTimeoutMs = 2000;

    DictionaryDatabase(const QString& path, Access access);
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
    std::optional<DictionaryRow> firstRow(const char* sql, const QString& value);
    void reportFailure(const char* what, const std::exception& error);

    QString m_path;
    Access m_access;
    std::unique_ptr<SQLite::Database> m_db;
    bool m_failureReported = false;
};
