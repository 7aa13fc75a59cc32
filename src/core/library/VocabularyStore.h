#pragma once

#include "core/VocabularyBook.h"

#include <QString>
#include <QStringList>

namespace SQLite {
class Database;
}

// The user's vocabulary: the Vocabulary table of the library, mirrored to
// the exchange file "vocabulary.plist" (an array of dictionaries whose
// values are all text). The table is the master; the file is rewritten
// after every change made here, through a temporary file and a rename.
// Failures are answered (false, 0, nothing), never thrown. Main thread only.
class VocabularyStore : public VocabularyBook {
public:
    VocabularyStore(SQLite::Database& db, QString exchangeFilePath);

    // Start-up: brings back words that exist only in the file and takes the
    // file's marks where its row is newer. A file that cannot be read as a
    // list of words is set aside (renamed, never overwritten) and merges
    // nothing. Answers the number of file entries merged.
    int syncVocabulary();

    int countWord(const QString& word) override;
    // Adds a word (a word that was marked deleted shows again) or removes it
    // outright, then rewrites the file.
    void updateVocabulary(const QString& word, bool add) override;
    // The list's delete: keeps the row, marked deleted, and rewrites the file.
    bool markDeleted(const QString& word);
    // Writes every row to the file, deleted ones included.
    bool saveVocabulary();

    // Section letters of the listed words (not deleted), upper-cased, in
    // the list's order; only first characters from "A" to "z" make one.
    QStringList sectionLetters();
    // The listed words whose first character is `letter` in any case.
    QStringList wordsOfSection(const QString& letter);

    const QString& exchangeFilePath() const { return m_path; }
    // Where an unreadable exchange file was set aside, or empty.
    const QString& setAsidePath() const { return m_setAside; }

private:
    SQLite::Database& m_db;
    QString m_path;
    QString m_setAside;
};
