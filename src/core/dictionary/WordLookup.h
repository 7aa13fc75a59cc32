#pragma once

#include "core/dictionary/DictionaryRow.h"

#include <QString>
#include <optional>

class DictionaryDatabase;

// The lookup of one English word in a dictionary: the exact row, then the six
// stem rules of WordStems, then the first row that begins with the word. At
// most eight single-row statements per lookup.
class WordLookup {
public:
    enum class Match { None, Exact, Stem, Prefix };
    struct Result {
        Match match = Match::None;
        // The form that hit for an exact or stem hit; else the word asked for.
        QString word;
        DictionaryRow row;
        bool found() const { return match != Match::None; }
    };

    explicit WordLookup(DictionaryDatabase& database) : m_database(database) {}

    // The database must have passed its ready test.
    Result lookup(const QString& word);
    // The exact query; nothing for a null word.
    std::optional<DictionaryRow> tryTranslate(const QString& word);

private:
    DictionaryDatabase& m_database;
};
