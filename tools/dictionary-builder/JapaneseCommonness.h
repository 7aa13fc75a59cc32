#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTextStream>

// How common a Japanese word is, to put the ordinary word of a line first
// ("dictionary": 辞書 before 字引, "make": 作る before 拵える).
//
// MeCab's IPADIC gives each word a cost, lower for a commoner word; costs
// are comparable only among words that join their neighbours alike (the
// same left context: a noun, a 五段 verb's dictionary form …), so each cost
// is taken against the median of its context. IPADIC gives words of one
// character more by design, so theirs comes from kanjidic's newspaper
// frequency rank instead. A character outside the 2,500 commonest of the
// newspapers marks a rare word (拵える, 忽略), and a word IPADIC does not
// know (晩い) is taken as rare.
class JapaneseCommonness {
public:
    // One of IPADIC's lexicon files, decoded: "辞書,1285,1285,5535,名詞,一般,*,
    // *,*,*,辞書,ジショ,ジショ" a line. Names, affixes and the inflected forms
    // of verbs and adjectives are not read.
    void readIpadic(QTextStream& lines);
    // kanjidic, decoded: "亜 3021 U4e9c B1 … F1509 …" a line (F: the
    // character's rank among the newspapers' 2,500 commonest).
    void readKanjidic(QTextStream& lines);

    // From 0 for the commonest words to about 10 for the rarest; a verb made
    // with する counts as its noun, a word written with a trailing な or の,
    // or a leading or trailing "～", as the word itself.
    double penalty(const QString& word) const;
    // Whether IPADIC knows the word, as penalty() reads it.
    bool knows(const QString& word) const;
    // IPADIC's readings of the word, in hiragana.
    QStringList readings(const QString& word) const;
    // Whether IPADIC knows the word, and none of its kinds can stand in a
    // line of `label` ("n.", "v.", "adj."): a verb in an adjective's line
    // ("late": 遅れる), an adjective in a verb's. A noun may stand for an
    // adjective (with の) or a verb (with する).
    bool foreignTo(const QString& word, const QString& label) const;
    // An adverb made of an adjective: ～い → ～く, a な-adjective and a word in
    // 的 with に ("safe" 安全 → 安全に, "sexual" 性的 → 性的に); empty for
    // a word that is neither.
    QString adverbOf(const QString& adjective) const;

private:
    struct Entry {
        int context = 0;
        int cost = 0;
    };
    QString lexiconForm(const QString& word) const;
    double costPenalty(const QString& word) const;
    void computePenalties() const;

    QHash<QString, QList<Entry>> m_entries;
    QHash<QString, QStringList> m_readings;
    QSet<QString> m_adjectives;      // い-adjectives
    QSet<QString> m_adjectivalNouns; // な-adjectives' stems
    QHash<QString, int> m_kinds;     // by word, Kind flags
    QHash<char32_t, int> m_kanjiRanks;
    mutable QHash<QString, double> m_penalties; // by lexicon form, made on first use
};
