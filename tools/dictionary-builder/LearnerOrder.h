#pragma once

#include "HeadwordRow.h"

#include <QHash>
#include <QSet>
#include <QTextStream>

// Puts first, in each row, the sense a learner looks for: the English word's
// commonest part of speech (WordNet's sense counts), within a Japanese line
// the sense that a common EDICT entry glosses with the word ("school": 学校,
// not 魚群), a table of closed-class words written the way a learner's
// dictionary opens them ("can": ～できる, not 缶), and the verb's senses for a
// form ending in "-ed" or "-ing" ("designed": デザインする, not デザイン).
class LearnerOrder {
public:
    // WordNet's cntlist.rev: "say%2:32:00:: 1 1743" a line.
    void readSenseCounts(QTextStream& lines);
    // EDICT ("会社 [かいしゃ] /(n) (1) company/corporation/(P)/" a line);
    // only its common entries, marked (P), are kept.
    void readEdict(QTextStream& lines);
    // "word<TAB>Japanese line<TAB>Chinese line" a line; `column` 1 or 2.
    void readFirstLines(QTextStream& lines, int column);

    // How often WordNet saw the word as a verb, and as another part of speech.
    qint64 verbCount(const QString& word) const;
    qint64 otherCount(const QString& word) const;
    // How often WordNet saw the word as one part of speech ("n.", "v.",
    // "adj.", "adv."); -1 for a part it does not count.
    qint64 partOfSpeechCount(const QString& word, const QString& label) const;
    // Whether WordNet sees a form as a word of its own: counted often, or at
    // least half as often as its base ("meeting", "interested").
    bool countedAsOwnWord(const QString& form, const QString& base) const;

    // FreeDict's lines (one a part of speech) by the word's commonest part
    // of speech, and in each the senses holding a common EDICT word for the
    // headword first, that word first among its synonyms; where none of a
    // row's words is a common one for the headword, EDICT's leads it.
    void orderJapanese(HeadwordRows* rows) const;
    // Rows for the words of `words` nothing else reaches, from EDICT's
    // common entries glossed with them ("simply": 単に).
    int addEdictRows(HeadwordRows* rows, const QSet<QString>& words) const;
    // Forms of `words` ending in "-ed" or "-ing" whose stem's row leads with
    // another part of speech than its verb's: their own row, the verb first,
    // from EDICT where the row has no verb line.
    // `wordsOfTheirOwn` keep their rows as they are.
    int leadFormsWithVerbs(HeadwordRows* rows, const QSet<QString>& words,
                           const QSet<QString>& wordsOfTheirOwn = {}) const;
    // The table's line first in each of its words' rows, the row's own
    // lines after it.
    int applyFirstLines(HeadwordRows* rows, const HeadwordRows& english) const;

private:
    struct EdictSense {
        QString japanese;     // the word as written, or its kana for a (uk) sense
        QString partOfSpeech; // "n.", "v.", "adj.", "adv." or empty
        double rank = 0;      // lower is likelier: early sense, early and plain gloss
        QString verb;         // its verb: the word itself, or a noun with する
    };
    double edictRank(const QString& japanese, const QString& english) const;
    // EDICT's verb for a word WordNet sees mostly as a verb, made of a word
    // `row` holds; empty when there is none.
    QString edictVerb(const QString& word, const HeadwordRow& row) const;
    qint64 count(const QString& word, QChar type) const;
    QString orderedLine(const QString& line, const QString& headword) const;
    void addCommonWord(QStringList* lines, const QString& headword) const;

    QHash<QString, qint64> m_counts;                // by "word%type", type 1 to 5
    QHash<QString, double> m_edictRanks;            // by "japanese\tenglish"
    QHash<QString, QList<EdictSense>> m_edictWords; // by English gloss
    QHash<QString, QString> m_firstLines;
};
