#pragma once

#include "core/dictionary/DictionaryRow.h"

#include <QString>
#include <QStringList>
#include <optional>

class DictionaryDatabase;

// The lookup of one English word in a dictionary: the exact row, then six
// stem rules, each applied to the word itself and in a fixed order, then the
// first row that begins with the word. Endings are compared case-sensitively,
// so "STUDIES" gets no stem. At most eight single-row statements per lookup.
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

    // The stem rules; each answers a stem or a null string.
    static QString tryPastTenseAndPlural(const QString& word);
    static QString tryPastTenseOne(const QString& word);
    static QString tryPastTenseTwo(const QString& word);
    static QString tryPlural(const QString& word);
    static QString tryIngOne(const QString& word);
    static QString tryIngTwo(const QString& word);
    // The stems of the six rules in their order, skipping rules that give none.
    static QStringList stems(const QString& word);

private:
    DictionaryDatabase& m_database;
};
