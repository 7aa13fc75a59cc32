#pragma once

#include "EcdictEntry.h"

// The whole of ECDICT's CSV file, by lower-cased word: the rows a learner
// meets (EcdictEntry::learnerWord) and the forms of those ("blacks" of
// "black"); every other row is left out.
class Ecdict {
public:
    // CSV as RFC 4180 has it: quoted fields may hold commas, doubled quotes
    // and line breaks. A row with too few fields, or a quote left open, is
    // skipped; a file without the header is refused.
    static std::optional<Ecdict> parse(const QByteArray& csv, QString* error);

    // The row of a word: the one written in lower case before a capitalised
    // one ("us" before "US"); null when there is none.
    const EcdictEntry* find(const QString& word) const;
    // Every row kept, in the file's order.
    const QList<EcdictEntry>& entries() const { return m_entries; }
    // The words whose lemma is `lemma`, as their rows and the lemma's own
    // exchange give them ("ran", "running", "runs" of "run").
    QStringList formsOf(const QString& lemma) const;
    qsizetype skipped() const { return m_skipped; }

private:
    QList<EcdictEntry> m_entries;
    QHash<QString, qsizetype> m_index;   // by lower-cased word
    QHash<QString, QStringList> m_forms; // by lower-cased lemma
    qsizetype m_skipped = 0;
};
