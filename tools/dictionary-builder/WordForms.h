#pragma once

#include "HeadwordRow.h"

#include <QHash>
#include <QSet>
#include <QTextStream>

// Rows for the English word forms a reader meets but the sources do not list
// as headwords ("said", "went", "children", "is", "into"), so that the
// lookup finds them exactly instead of answering with the first headword
// that begins with them ("said" gave "said or sayed", a name).
//
// Read from WordNet: its exception lists ("went go" a line) and its sense
// counts (how often a word was seen in its tagged texts), and from English
// word lists (one word a line) for the forms no rule of the lookup reaches.
class WordForms {
public:
    // The list of one part of speech, "v.", "n.", "adj." or "adv." (as FreeDict
    // writes them): verb.exc gives "went" as a form of "go"; adj.exc and
    // adv.exc give comparisons ("better" of "good"), which keep a row of
    // their own where they have one.
    void readExceptions(QTextStream& lines, const QString& partOfSpeech);
    // cntlist.rev: "say%2:32:00:: 1 1743" a line.
    void readSenseCounts(QTextStream& lines);
    void readWordList(QTextStream& lines);
    // WordNet's data.adj and data.noun: the nouns a relational adjective
    // pertains to ("presidential" to "president").
    void readPertainyms(QTextStream& adjectives, const QByteArray& nouns);

    // What apply() did, for the build's log.
    struct Counts {
        int forms = 0;       // irregular forms given or led by their base's senses
        int closedClass = 0; // closed-class words given a related word's senses
        int derived = 0;     // word-list forms given their base's senses
        int phrasesLeftOut = 0;
    };

    // In this order: an irregular form gets its base's senses first, then its
    // own (its own first where it is a Latin or Greek plural with a row of its
    // own, "media", where its base has no senses of its part of speech and its
    // own are not all of another ("might", not "led"), or where WordNet counts
    // it as a word at least half as often as its base: "ground" of "grind"),
    // the base's senses of the form's part of speech first ("went": go, v.); a
    // comparison keeps a row of its own ("better"). Closed-class words the
    // sources lack take a related word's senses ("into" those of "in").
    // Word-list forms the lookup's stem rules cannot reach take their base's:
    // British spellings ("colour"), comparatives of adjectives ("greater"),
    // "-ing" forms the rules miss ("seeing"), words glossed only with their
    // preposition ("fond" those of "fond of"), adjectives that pertain to a
    // noun ("presidential" those of "president"). Last, a row of several words
    // ("made in china") stays only where its first word has a row: the lookup
    // asks one word at a time, so such a row can only ever be the prefix answer
    // for its first word.
    // `english` gives the parts of speech of English words (FreeDict's).
    Counts apply(HeadwordRows* rows, const HeadwordRows& english) const;

    // The word asked for before any rule: one word, letters, digits and
    // hyphens only.
    static bool isSingleWord(const QString& word);
    // The words of the word lists read.
    const QSet<QString>& words() const { return m_words; }
    // The nouns each relational adjective pertains to, by adjective.
    const QHash<QString, QStringList>& pertainyms() const { return m_pertainyms; }

private:
    struct Base {
        QString word;
        QString partOfSpeech;
    };
    qint64 senseCount(const QString& word) const { return m_senseCounts.value(word); }
    void addIrregularForms(HeadwordRows* rows, const HeadwordRows& sources, Counts* counts) const;
    void addClosedClassWords(HeadwordRows* rows, Counts* counts) const;
    void addDerivedForms(HeadwordRows* rows, const HeadwordRows& english, Counts* counts) const;
    static void leaveOutUnreachablePhrases(HeadwordRows* rows, Counts* counts);

    QHash<QString, QList<Base>> m_bases; // by form, in the order read
    QHash<QString, qint64> m_senseCounts;
    QHash<QString, QStringList> m_pertainyms; // by adjective
    QSet<QString> m_words;
};
