/*
 * Builds small SQLite dictionary files through SQLiteCpp, with a `Word` table keyed on the word,
 * for tests that read words, phonetics and translations. `writeStemFixture` fills one with base
 * forms that the stem rules are tried on, plus rows with an empty phonetic, a null phonetic and a
 * translation containing a backslash.
 */
#pragma once

#include <QString>
#include <SQLiteCpp/SQLiteCpp.h>
#include <initializer_list>

// A small dictionary file with the table the application reads:
// `Word(word, phonetic, translation)`, one row per word.
struct DictionaryFixtureRow {
    const char* word;
    const char* phonetic;
    const char* translation;
};

inline void writeDictionaryFixture(const QString& path,
                                   std::initializer_list<DictionaryFixtureRow> rows) {
    // Creates the file if it is missing. The `CREATE TABLE` fails if a `Word` table already
    // exists, so each path should be written only once.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE Word (word varchar(64) PRIMARY KEY, phonetic varchar(64), "
            "translation text)");
    // One prepared statement is reused for every row, and it is reset after each insert.
    SQLite::Statement insert(db, "INSERT INTO Word VALUES (?, ?, ?)");
    for (const DictionaryFixtureRow& row : rows) {
        insert.bind(1, row.word);
        // A null phonetic is stored as SQL NULL, while an empty string stays an empty string.
        if (row.phonetic)
            insert.bind(2, row.phonetic);
        else
            insert.bind(2);
        insert.bind(3, row.translation);
        insert.exec();
        insert.reset();
    }
}

// The words the stem rules are tried on.
inline void writeStemFixture(const QString& path) {
    // "hello" has an empty phonetic and a translation with a literal backslash followed by n, not
    // a newline. "100%" has a NULL phonetic.
    writeDictionaryFixture(path, {{"study", "ˈstʌdi", "study-translation"},
                                  {"student", "ˈstuːdnt", "student-translation"},
                                  {"stop", "stɑːp", "stop-translation"},
                                  {"run", "rʌn", "run-translation"},
                                  {"make", "meɪk", "make-translation"},
                                  {"leave", "liːv", "leave-translation"},
                                  {"leaf", "liːf", "leaf-translation"},
                                  {"wolf", "wʊlf", "wolf-translation"},
                                  {"hello", "", "first\\nsecond"},
                                  {"100%", nullptr, "percent"}});
}
