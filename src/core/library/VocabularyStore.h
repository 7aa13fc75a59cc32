#pragma once

#include "core/VocabularyBook.h"
#include "core/library/LibraryResult.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace SQLite {
class Database;
}

// The listed words under one initial letter, in the list's order.
struct VocabularySection {
    QString letter;
    QStringList words;

    bool operator==(const VocabularySection&) const = default;
};

// The user's vocabulary: the Vocabulary table of the library, mirrored to
// the exchange file "vocabulary.plist" (an array of dictionaries whose
// values are all text). The table is the master; the file is rewritten
// after every change made here, through a temporary file and a rename.
// A statement SQLite refuses is logged and answered as a failed result
// (or false, 0, nothing), never thrown. Main thread only.
class VocabularyStore : public VocabularyBook {
public:
    VocabularyStore(SQLite::Database& db, QString exchangeFilePath);

    // Start-up: brings back words that exist only in the file and takes the
    // file's marks where its row is newer. An entry without a date takes the
    // file's own (the time of the merge when the file has none). A file that
    // cannot be read as a list of words is set aside (renamed, never
    // overwritten) and merges nothing. Answers the number of file entries
    // merged; a refused statement merges nothing and fails.
    LibraryResult<int> syncVocabulary();

    int countWord(const QString& word) override;
    // Adds a word (a word that was marked deleted shows again) or removes it
    // outright, then rewrites the file. A file that cannot be written does
    // not undo the change: the table is the master.
    bool updateVocabulary(const QString& word, bool add) override;
    // The list's delete: keeps the row, marked deleted, and rewrites the file.
    bool markDeleted(const QString& word);
    // Writes every row to the file, deleted ones included. Words the file
    // holds that the table lacks (a merge that failed) are written again,
    // unless this store removed them; an unreadable file is set aside first.
    bool saveVocabulary();

    // The listed words (not deleted) by initial letter, in the list's order,
    // from one statement. Only first characters from "A" to "z" make a
    // section (upper-cased); words under other characters are not listed.
    LibraryResult<QList<VocabularySection>> sections();
    // The section letters of sections().
    QStringList sectionLetters();
    // The listed words whose first character is `letter` in any case.
    QStringList wordsOfSection(const QString& letter);

    const QString& exchangeFilePath() const { return m_path; }
    // Where an unreadable exchange file was set aside, or empty.
    const QString& setAsidePath() const { return m_setAside; }

private:
    void setAside();

    SQLite::Database& m_db;
    QString m_path;
    QString m_setAside;
    QSet<QString> m_removed; // folded as the table compares words
};
