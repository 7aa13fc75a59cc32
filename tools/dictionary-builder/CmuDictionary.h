#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>

// The CMU Pronouncing Dictionary: General American readings in ARPAbet, as
// the npm package cmu-pronouncing-dictionary writes them, `"word": "phones",`
// a line, other readings of a word numbered ("and(2)": "AE1 N D").
class CmuDictionary {
public:
    void read(QTextStream& lines);
    bool isEmpty() const { return m_readings.isEmpty(); }

    // The word's readings in IPA that a learner's dictionary would show first:
    // the citation form (the first with a primary stress: "an" [æn], not the
    // weak [ən]), then the dictionary's first where that is another ("the"
    // [ðə]). Its other readings are left out: rarer ones ("during" [ˈdɝɪŋ])
    // and weak forms.
    QStringList readings(const QString& word) const;
    // Whether it lists a weak form of the word, one without a stress ("than"
    // [ðən]).
    bool hasWeakForm(const QString& word) const;

    // "AH0 B AW1 T" as "əˈbaʊt": stress marks before the syllable (none in a
    // word of one syllable, one primary stress: "nearby" [ˌnɪɹˈbaɪ]), "ɹ", "ɚ"
    // and "ɝ", no length marks, as FreeDict's American readings are written.
    // Empty where a symbol is unknown.
    static QString toIpa(const QString& arpabet);

private:
    QHash<QString, QStringList> m_readings; // ARPAbet, in the dictionary's order
};
