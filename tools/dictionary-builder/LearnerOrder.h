#pragma once

#include "HeadwordRow.h"

#include <QHash>
#include <QSet>
#include <QTextStream>

class ChineseGuide;
class Ecdict;
class JapaneseCommonness;
class WordNetSenses;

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
    // A Chinese word list ("忽略 1234 v" a line: the word first), to tell a
    // Chinese word in a Japanese line.
    void readChineseWords(QTextStream& lines);
    // "word<TAB>Japanese line<TAB>Chinese line" a line; `column` 1 or 2.
    void readFirstLines(QTextStream& lines, int column);

    // A sense of a FreeDict line as its article has it: its translations,
    // those of earlier senses too, and its English explanation.
    struct SenseNote {
        QString translations;
        QString explanation;
    };
    // What ranks a Japanese line's words and senses besides EDICT: how
    // common each word is, WordNet's commonest senses of the English word,
    // and the senses of FreeDict's lines (by "word", a tab and the line).
    // Any may be null or empty.
    void setJapaneseMeasures(const JapaneseCommonness* commonness, const WordNetSenses* senses,
                             const QHash<QString, QList<SenseNote>>& notes);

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
    // The first line of each row led by the word of an earlier sense among
    // ECDICT's Chinese senses of the line's part of speech (`guide` compares
    // them): the line's words and EDICT's entries glossed with the headword
    // (alone or as in "political party") written as a Chinese sense is. The
    // leader gives way only to a compound EDICT glosses with the headword
    // about as early: where it matches a later sense ("policy": 政策 of 政策
    // before 方針), or, where it matches none or is a word of the language's
    // own (kana, one kanji, a kana ending), to a word of the first sense EDICT
    // finds likelier and IPADIC no rarer ("security": 安全, not 担保;
    // "release": 釈放, not 放す). The words of the earliest senses follow it,
    // the others after them as they were, up to kChineseWordsAdded of
    // EDICT's. Returns the lines changed.
    // Rows whose first two lines' parts of speech WordNet counts about as
    // often (within kCloseCounts) lead with the one ECDICT finds commoner:
    // its shares of each part of speech among the word's uses, else its
    // first line's ("plan": n. 計画, "witnesses": n. 証人). Returns the rows
    // changed.
    int leadWithEcdictsPartOfSpeech(HeadwordRows* rows, const Ecdict& ecdict) const;
    // Rows of `done` are left as they are.
    int orderByChineseSenses(HeadwordRows* rows, const Ecdict& ecdict, const ChineseGuide& guide,
                             const QSet<QString>& done = {}) const;
    // Rows for the words of `words` nothing else reaches, from EDICT's
    // common entries glossed with them ("simply": 単に).
    int addEdictRows(HeadwordRows* rows, const QSet<QString>& words) const;
    // Rows for the "-ly" adverbs of `words` nothing reaches, made of their
    // adjective's Japanese ("safely": 安全に, "slowly": 遅く, "sexually":
    // 性的に).
    int addAdverbRows(HeadwordRows* rows, const QSet<QString>& words) const;
    // Rows for the adjectives of a country nothing reaches, made of its name
    // in katakana, the noun of its people after it ("Syrian": adj. シリアの,
    // n. シリア人); `pertainyms` gives the nouns adjectives pertain to.
    int addDemonymRows(HeadwordRows* rows, const QHash<QString, QStringList>& pertainyms) const;
    // Rows for the words of `words` nothing reaches that WordNet knows: the
    // row of another word of their commonest sense ("doc": doctor, 医者;
    // "booze": alcohol).
    int addSynonymRows(HeadwordRows* rows, const QSet<QString>& words) const;
    // Rows for the words of `words` nothing reaches, from EDICT's other
    // entries glossed with them, the commonest Japanese first ("indigenous":
    // 土着).
    int addRareEdictRows(HeadwordRows* rows, const QSet<QString>& words) const;
    // Rows of words WordNet sees mostly as adjectives but that open on
    // another part of speech ("economic": n. 経済学) open on an adjective:
    // EDICT's, else, for an adjective that pertains to a noun (one of
    // `pertainyms`), the noun's first word with の. Verb forms ("-ed",
    // "-ing", "spoken") keep their verb.
    int leadWithAdjectives(HeadwordRows* rows, const QHash<QString, QStringList>& pertainyms) const;
    // Forms of `words` ending in "-ed" or "-ing" whose stem's row leads with
    // another part of speech than its verb's: their own row, the verb first,
    // from EDICT where the row has no verb line.
    // `wordsOfTheirOwn` keep their rows as they are.
    int leadFormsWithVerbs(HeadwordRows* rows, const QSet<QString>& words,
                           const QSet<QString>& wordsOfTheirOwn = {}) const;
    // Forms in "-ed" of `words` that WordNet sees as adjectives and that a
    // common EDICT word glosses, alone or as "be" and the form ("based": v.
    // 基づく, "experienced": 経験豊富): that word leads their row, before the
    // base's senses.
    int leadFormsWithTheirOwnSense(HeadwordRows* rows, const QSet<QString>& words) const;
    // The table's line first in each of its words' rows, the row's own
    // lines after it.
    int applyFirstLines(HeadwordRows* rows, const HeadwordRows& english) const;

private:
    struct EdictSense {
        QString japanese;     // the word as written, or its kana for a (uk) sense
        QString partOfSpeech; // "n.", "v.", "adj.", "adv." or empty
        double rank = 0;      // lower is likelier: early sense, early and plain gloss
        QString verb;         // its verb: the word itself, or a noun with する
        bool noted = false;   // the gloss narrowed by a note: "to set (of the sun)"
    };
    double edictRank(const QString& japanese, const QString& english) const;
    // Lower for a likelier word of the headword: EDICT's rank, how common
    // the word is.
    double termRank(const QString& japanese, const QString& english, const QString& label) const;
    // How much rarer than an ordinary word the word is, 0 for the ordinary.
    double rarity(const QString& japanese) const;
    // Lower for a sense WordNet finds commoner.
    double senseRank(const QString& word, const QString& label, const QString& explanation) const;
    // A kana reading of another word of the line, or a Chinese word that
    // neither IPADIC nor EDICT knows ("ignore": 忽略).
    bool strayTerm(const QString& term, const QStringList& line) const;
    // EDICT's verb for a word WordNet sees mostly as a verb, made of a word
    // `row` holds; empty when there is none.
    QString edictVerb(const QString& word, const HeadwordRow& row) const;
    // EDICT's likeliest common verb (not a noun with する) for the word.
    QString plainEdictVerb(const QString& word) const;
    qint64 count(const QString& word, QChar type) const;
    // The rows made of EDICT's senses of `senses`, likeliest first.
    HeadwordRow edictRow(QList<EdictSense> senses) const;
    QString orderedLine(const QString& line, const QString& headword) const;
    void addCommonWord(QStringList* lines, const QString& headword) const;

    QHash<QString, qint64> m_counts;                    // by "word%type", type 1 to 5
    QHash<QString, double> m_edictRanks;                // by "japanese\tenglish"
    QHash<QString, QList<EdictSense>> m_edictWords;     // by English gloss
    QHash<QString, QList<EdictSense>> m_rareEdictWords; // the others, by one-word gloss
    QHash<QString, QList<EdictSense>> m_edictHeadWords; // common, by a two-word gloss's second
    QHash<QString, QString> m_firstLines;
    QSet<QString> m_edictKnown; // every EDICT word, as written and in kana
    QSet<QString> m_chineseWords;
    const JapaneseCommonness* m_commonness = nullptr;
    const WordNetSenses* m_wordNetSenses = nullptr;
    QHash<QString, QList<SenseNote>> m_senseNotes;
};
