#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTextStream>

// WordNet's senses of an English word in its order, the commonest first (by
// the sense counts of its tagged texts), to tell which of a dictionary's
// senses is the one a reader most likely met ("interest": 興味, the
// curiosity, before 利子, the price of credit).
class WordNetSenses {
public:
    // An index file ("interest n 7 5 @ ~ = + ; 7 7 05682950 …" a line) and
    // the data file of the same part of speech, whose glosses its offsets
    // point at. `partOfSpeech` as FreeDict writes it: "n.", "v.", "adj.",
    // "adv.".
    void read(QTextStream& index, const QByteArray& data, const QString& partOfSpeech);
    // cntlist.rev: "say%2:32:00:: 1 1743" a line, the sense's number and how
    // often the tagged texts had it.
    void readSenseCounts(QTextStream& lines);

    // How often WordNet's texts had the sense of the word that shares the
    // most words with `explanation` (gloss or synonyms), against its
    // commonest sense of that part of speech: 1 for the commonest, 0 where
    // no sense shares a word; -1 where the texts never had the word.
    double share(const QString& word, const QString& partOfSpeech,
                 const QString& explanation) const;

    // The other words of the word's commonest sense as a noun, else as a
    // verb, an adjective or an adverb, whose own commonest sense it is too
    // ("doc": doctor, physician…; "dame": not "doll", first a toy).
    // Each with its part of speech first: "n. doctor".
    QStringList synonyms(const QString& word) const;
    // Whether the noun's commonest sense is a place (WordNet's noun.location).
    bool isPlace(const QString& noun) const { return m_places.contains(noun); }

    // The significant words of an English text, each cut to its stem.
    static QStringList stems(const QString& text, const QString& leftOut = QString());

private:
    // By "word partOfSpeech": each sense's stems, commonest first.
    QHash<QString, QList<QStringList>> m_senses;
    QHash<QString, qint64> m_counts; // by "word type number", type 1 to 4
    QSet<QString> m_places;
    QHash<QString, QStringList> m_synonyms; // by word: "n. doctor" …
    QHash<QString, qint64> m_firstSenses;   // by "word partOfSpeech": its first synset
};
