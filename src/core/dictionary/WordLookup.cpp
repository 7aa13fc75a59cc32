/*
 * Looks a word up in three steps: the exact row, each stem in WordStems order, then a prefix row.
 * The first hit wins and says which step found it.
 */
#include "core/dictionary/WordLookup.h"

#include "core/dictionary/DictionaryDatabase.h"
#include "core/dictionary/WordStems.h"

WordLookup::Result WordLookup::lookup(const QString& word) {
    // One time limit for all statements: a file that holds one holds the others.
    const DictionaryDatabase::Budget budget(m_database);
    if (std::optional<DictionaryRow> row = tryTranslate(word))
        return {Match::Exact, word, *row};
    for (const QString& stem : WordStems::stems(word))
        if (std::optional<DictionaryRow> row = tryTranslate(stem))
            return {Match::Stem, stem, *row};
    if (std::optional<DictionaryRow> row = m_database.prefixRow(word))
        return {Match::Prefix, word, *row};
    return {Match::None, word, {}};
}

std::optional<DictionaryRow> WordLookup::tryTranslate(const QString& word) {
    // The null check lets a rule's "no stem" answer reach here without a query.
    if (word.isNull())
        return std::nullopt;
    return m_database.exactRow(word);
}
