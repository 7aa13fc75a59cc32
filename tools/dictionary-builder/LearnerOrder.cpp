#include "LearnerOrder.h"

#include "ChineseGuide.h"
#include "Ecdict.h"

#include "FormRows.h"
#include "JapaneseCommonness.h"
#include "WordNetSenses.h"
#include "core/dictionary/WordStems.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// At most this many EDICT words make a row of their own.
constexpr int kEdictWordsKept = 3;
// The rank of a word EDICT does not gloss with the headword, against EDICT's
// ranks (ten a sense, one a gloss); how much a step of commonness and a
// place further in FreeDict's line weigh against them.
constexpr double kNotGlossed = 20;
constexpr double kCommonnessWeight = 2;
constexpr double kPlaceWeight = 0.3;
constexpr double kSensePlaceWeight = 0.01;
// Commonness tells the ordinary word from a rare or stiff one, not one
// common word from another ("president": 大統領 and 議長 are both common;
// IPADIC's costs are a tagger's weights, rough as frequencies): only a
// penalty past this counts.
constexpr double kOrdinaryPenalty = 5;
// A sense whose explanation is likest WordNet's commonest sense of the
// headword, or one nearly as common, ranks as if its words were this much
// likelier than the others. The shared word may be chance ("say": "a common expression" beside
// "express in words"), so it only decides between words EDICT ranks alike
// ("interest": 興味 and 利子 both open a sense glossed "interest").
constexpr double kNotFirstSense = 3;
constexpr double kCommonestShare = 0.9;
// A word of another part of speech than its line's ("late", adj.: 遅れる).
constexpr double kForeignWord = 8;
// How much likelier EDICT's common word must be to lead a line that lacks it.
constexpr double kEdictWordMargin = 5;
// A form in "-ed" WordNet sees as an adjective at least a fifth as often as
// its verb reads as the adjective.
constexpr qint64 kAdjectiveFormRatio = 5;
// WordNet's counts of two parts of speech within this ratio are close.
constexpr qint64 kCloseCounts = 2;
// EDICT's words a Chinese sense brings into a Japanese line, at most.
constexpr qsizetype kChineseWordsAdded = 3;
// A word matching the first Chinese sense, written alike or sharing two
// characters, is the only one put before a leader that matches none.
constexpr double kFirstChineseSense = 1;
// EDICT's common glosses of two words, such as "political party", give their
// second word a candidate after its own glosses.
constexpr double kHeadWordRank = 3;
// How much less likely than a word of the language's own EDICT may find the
// word of the first Chinese sense that replaces it.
constexpr double kEdictRankMargin = 1;
// How much rarer for IPADIC than a leader matching nothing it may be.
constexpr double kCommonnessMargin = 0.5;
// ChineseGuide's score of a word written as a sense is or read alike, past
// the sense's place.
constexpr double kReadAlikeMatch = 0.2;

// The plain English of a gloss: "to find (e.g. an error in a book)" gives
// "find", noted; "a company" gives "company".
QString plainGloss(QString gloss, bool* noted) {
    // Innermost first: "dog (Canis (lupus) familiaris)".
    static const QRegularExpression notes("\\([^()]*\\)");
    *noted = gloss.contains(notes);
    while (gloss.contains(notes))
        gloss.remove(notes);
    gloss = gloss.simplified().toLower();
    static const QRegularExpression lead("^(to|a|an|the) ");
    gloss.remove(lead);
    return gloss;
}

QString edictPartOfSpeech(const QString& tags) {
    for (const QString& tag : tags.split(u',')) {
        if (tag == "n" || tag == "n-adv" || tag == "n-t")
            return "n.";
        if (tag.startsWith("v") && tag != "vi" && tag != "vt")
            return "v.";
        if (tag.startsWith("adj"))
            return "adj.";
        if (tag == "adv" || tag == "adv-to")
            return "adv.";
    }
    return QString();
}

bool kanji(QChar c) {
    return (c.unicode() >= 0x3400 && c.unicode() <= 0x9fff) || c == u'々';
}

// A word in kana, one kanji alone or with its kana ending (命, 送る): no
// compound of Chinese readings (問題, 計画する).
bool nativeWord(QString word) {
    for (const char* ending : {"する", "な", "の", "に"})
        if (word.endsWith(QString::fromUtf8(ending)) && word.size() > 2) {
            word.chop(QString::fromUtf8(ending).size());
            break;
        }
    if (std::count_if(word.begin(), word.end(), kanji) <= 1)
        return true;
    return !kanji(word.back());
}

bool katakana(const QString& word) {
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c.unicode() >= 0x30a0 && c.unicode() <= 0x30ff) || c == u'・';
    });
}

// Affixes say nothing of the word's everyday use ("less": suf. い).
bool trailingLabel(const QString& label) {
    return label == "suf." || label == "pref.";
}

QString wordNetType(const QString& label) {
    if (label == "n.")
        return "1";
    if (label == "v.")
        return "2";
    if (label == "adj.")
        return "35";
    if (label == "adv.")
        return "4";
    return QString();
}

// The stem the lookup would find a row for, in the order it tries them.
QString firstStemWithRow(const QString& word, const HeadwordRows& rows) {
    for (const QString& stem : WordStems::stems(word))
        if (rows.contains(stem))
            return stem;
    return QString();
}

bool hasLabel(const HeadwordRow& row, const QString& label) {
    return std::any_of(row.translations.begin(), row.translations.end(),
                       [&label](const QString& line) { return labelOf(line) == label; });
}

// The Chinese column writes "你的 nǐde": the pinyin joins its word with a
// no-break space, as the Chinese table's own lines do.
QString withNoBreakSpaces(QString line) {
    static const QRegularExpression afterWord(
        "(?<=[\\x{3400}-\\x{9fff}…]) (?=[a-zA-Z\\x{00e0}-\\x{01dc}])");
    return line.replace(afterWord, QString(QChar(0xa0)));
}

} // namespace

void LearnerOrder::readSenseCounts(QTextStream& lines) {
    while (!lines.atEnd()) {
        const QStringList parts = lines.readLine().split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const qint64 value = parts.size() == 3 ? parts[2].toLongLong(&ok) : 0;
        const qsizetype at = parts.value(0).indexOf(u'%');
        if (ok && value > 0 && at > 0 && at + 1 < parts[0].size())
            m_counts[parts[0].left(at + 2).toLower()] += value;
    }
}

qint64 LearnerOrder::count(const QString& word, QChar type) const {
    return m_counts.value(word + u'%' + type);
}

qint64 LearnerOrder::verbCount(const QString& word) const {
    return count(word, u'2');
}

qint64 LearnerOrder::otherCount(const QString& word) const {
    return count(word, u'1') + count(word, u'3') + count(word, u'4') + count(word, u'5');
}

qint64 LearnerOrder::partOfSpeechCount(const QString& word, const QString& label) const {
    const QString types = wordNetType(label);
    if (types.isEmpty())
        return -1;
    qint64 total = 0;
    for (const QChar type : types)
        total += count(word, type);
    return total;
}

bool LearnerOrder::countedAsOwnWord(const QString& form, const QString& base) const {
    const qint64 ownCount = verbCount(form) + otherCount(form);
    const qint64 baseCount = verbCount(base) + otherCount(base);
    return ownCount * 2 >= baseCount || ownCount >= 20;
}

void LearnerOrder::readEdict(QTextStream& lines) {
    static const QRegularExpression head("^(\\S+)(?: \\[([^\\]]+)\\])? /(.*)/$");
    static const QRegularExpression tags("^\\(([^)]*)\\)\\s*");
    while (!lines.atEnd()) {
        const auto match = head.match(lines.readLine());
        if (!match.hasMatch())
            continue;
        const QStringList fields = match.captured(3).split(u'/');
        const QString written = match.captured(1);
        const QString kana = match.captured(2).isEmpty() ? written : match.captured(2);
        m_edictKnown << written << kana;
        const bool common = fields.contains("(P)");
        // Glosses by sense: each sense's glosses, its part of speech and
        // whether it is written in kana.
        struct Sense {
            QStringList glosses;
            QString partOfSpeech;
            bool kana = false;
            double penalty = 0;
            bool suru = false; // a noun that takes する as its verb
        };
        QList<Sense> senses;
        QString partOfSpeech;
        bool suru = false;
        for (QString field : fields) {
            bool starts = senses.isEmpty();
            bool usuallyKana = false;
            double penalty = 0;
            for (auto tag = tags.match(field); tag.hasMatch(); tag = tags.match(field)) {
                const QString text = tag.captured(1);
                bool number = false;
                text.toInt(&number);
                if (number)
                    starts = true;
                else if (text == "uk")
                    usuallyKana = true;
                else if (text == "P")
                    break;
                // Polite and humble verbs, affixes and counters are no word a
                // learner starts from ("come": 来る, not いらっしゃる).
                else if (text.contains("pref") || text.contains("suf") || text == "ctr" ||
                         text == "abbr")
                    penalty += 3;
                // A polite or humble verb leads no line that has a plain one.
                else if (text == "hon" || text == "hum")
                    penalty += 25;
                if (const QString pos = edictPartOfSpeech(text); !number && !pos.isEmpty()) {
                    partOfSpeech = pos;
                    suru = text.split(u',').contains("vs");
                }
                field.remove(0, tag.capturedLength());
            }
            if (field.isEmpty() || field == "(P)" || field.startsWith("EntL"))
                continue;
            if (starts || senses.isEmpty())
                senses << Sense{{}, partOfSpeech, usuallyKana, penalty, suru};
            else
                senses.last().penalty += penalty;
            senses.last().glosses << field;
            senses.last().kana = senses.last().kana || usuallyKana;
        }
        for (qsizetype s = 0; s < senses.size(); ++s) {
            const Sense& sense = senses[s];
            const qsizetype size = sense.glosses.size();
            for (qsizetype g = 0; g < size; ++g) {
                bool noted = false;
                const QString english = plainGloss(sense.glosses[g], &noted);
                if (english.isEmpty())
                    continue;
                // A short gloss list is a word of that meaning; a long one,
                // past a few, says no more.
                const double rank = 10.0 * double(s) + double(g) +
                                    0.1 * double(std::min<qsizetype>(size, 5)) + (noted ? 0.5 : 0) +
                                    sense.penalty;
                if (!common) {
                    static const QRegularExpression oneWord("^[a-z][a-z-]+$");
                    if (oneWord.match(english).hasMatch() && !sense.partOfSpeech.isEmpty())
                        m_rareEdictWords[english]
                            << EdictSense{sense.kana ? kana : written, sense.partOfSpeech, rank,
                                          QString(), noted};
                    continue;
                }
                for (const QString& japanese : {written, kana}) {
                    // A loanword in katakana is the word's echo ("world":
                    // 世界 before ワールド).
                    const double ranked = rank + (katakana(japanese) ? 1.5 : 0);
                    const QString key = japanese + u'\t' + english;
                    if (!m_edictRanks.contains(key) || ranked < m_edictRanks[key])
                        m_edictRanks[key] = ranked;
                }
                const QString japanese = sense.kana ? kana : written;
                const QString verb = sense.partOfSpeech == "v." ? japanese
                                     : sense.suru               ? japanese + "する"
                                                                : QString();
                m_edictWords[english]
                    << EdictSense{japanese, sense.partOfSpeech, rank, verb, noted};
                static const QRegularExpression twoWords("^[a-z]+ ([a-z]+)$");
                if (const auto pair = twoWords.match(english); pair.hasMatch())
                    m_edictHeadWords[pair.captured(1)] << EdictSense{
                        japanese, sense.partOfSpeech, rank + kHeadWordRank, verb, noted};
            }
        }
    }
}

double LearnerOrder::edictRank(const QString& japanese, const QString& english) const {
    const double rank = m_edictRanks.value(japanese + u'\t' + english, -1);
    // FreeDict writes a noun's verb with する ("plan": 計画する).
    if (rank < 0 && japanese.endsWith("する") && japanese.size() > 2)
        return m_edictRanks.value(japanese.chopped(2) + u'\t' + english, -1);
    return rank;
}

void LearnerOrder::readFirstLines(QTextStream& lines, int column) {
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'\t');
        if (parts.size() == 3 && !parts[0].isEmpty() && !parts[column].trimmed().isEmpty())
            m_firstLines.insert(parts[0].toLower(), column == 2
                                                        ? withNoBreakSpaces(parts[column].trimmed())
                                                        : parts[column].trimmed());
    }
}

void LearnerOrder::setJapaneseMeasures(const JapaneseCommonness* commonness,
                                       const WordNetSenses* senses,
                                       const QHash<QString, QList<SenseNote>>& notes) {
    m_commonness = commonness;
    m_wordNetSenses = senses;
    m_senseNotes = notes;
}

double LearnerOrder::rarity(const QString& japanese) const {
    if (!m_commonness)
        return 0;
    return kCommonnessWeight * std::max(0.0, m_commonness->penalty(japanese) - kOrdinaryPenalty);
}

double LearnerOrder::termRank(const QString& japanese, const QString& english,
                              const QString& label) const {
    const double rank = edictRank(japanese, english);
    if (!m_commonness)
        return rank < 0 ? kNotGlossed : rank;
    return (rank < 0 ? kNotGlossed : rank) + rarity(japanese) +
           (m_commonness->foreignTo(japanese, label) ? kForeignWord : 0);
}

double LearnerOrder::senseRank(const QString& word, const QString& label,
                               const QString& explanation) const {
    if (!m_wordNetSenses || explanation.isEmpty())
        return 0;
    const double share = m_wordNetSenses->share(word, label, explanation);
    return share < 0 || share >= kCommonestShare ? 0 : kNotFirstSense;
}

bool LearnerOrder::strayTerm(const QString& term, const QStringList& line) const {
    static const QRegularExpression kana("^[\\x{3041}-\\x{309f}ー]+$");
    static const QRegularExpression han("^[\\x{3400}-\\x{9fff}]+$");
    if (kana.match(term).hasMatch())
        return m_commonness &&
               std::any_of(line.begin(), line.end(), [this, &term](const QString& other) {
                   return other != term && m_commonness->readings(other).contains(term);
               });
    return m_commonness && han.match(term).hasMatch() && m_chineseWords.contains(term) &&
           !m_edictKnown.contains(term) && !m_commonness->knows(term);
}

void LearnerOrder::readChineseWords(QTextStream& lines) {
    // Numbers are written alike in both languages (五十四).
    static const QRegularExpression numeral("^[一二三四五六七八九十百千万億兆〇零第年代]+$");
    while (!lines.atEnd()) {
        const QString word = lines.readLine().section(u' ', 0, 0);
        if (word.size() > 1 && !numeral.match(word).hasMatch())
            m_chineseWords << word;
    }
}

QString LearnerOrder::orderedLine(const QString& line, const QString& headword) const {
    const QString label = labelOf(line);
    const QString body = label.isEmpty() ? line : line.mid(label.size() + 1);
    struct Ranked {
        QString text;
        double rank;
    };
    // The article's senses whole where known: a word it gives in several
    // senses ranks in each ("school": 学校 in "institution" too).
    QStringList bodySenses = body.split("; ");
    QStringList explanations;
    if (const auto notes = m_senseNotes.constFind(headword + u'\t' + line);
        notes != m_senseNotes.constEnd()) {
        bodySenses.clear();
        for (const SenseNote& note : *notes) {
            bodySenses << note.translations;
            explanations << note.explanation;
        }
    }
    static const QRegularExpression separators("; |, ");
    const QStringList allTerms = bodySenses.join(", ").split(separators);
    QList<Ranked> senses;
    QSet<QString> seen;
    for (qsizetype s = 0; s < bodySenses.size(); ++s) {
        QList<Ranked> terms;
        for (const QString& term : bodySenses[s].split(", ")) {
            if (allTerms.size() > 1 && strayTerm(term.trimmed(), allTerms))
                continue;
            terms << Ranked{term, termRank(term.trimmed(), headword, label) +
                                      kPlaceWeight * double(terms.size())};
        }
        if (terms.isEmpty())
            continue;
        std::stable_sort(terms.begin(), terms.end(),
                         [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
        QStringList texts;
        for (const Ranked& term : terms)
            texts << term.text;
        senses << Ranked{texts.join(", "), terms.first().rank + kSensePlaceWeight * double(s) +
                                               senseRank(headword, label, explanations.value(s))};
    }
    if (senses.isEmpty())
        return line;
    std::stable_sort(senses.begin(), senses.end(),
                     [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    QStringList texts;
    for (const Ranked& sense : senses) {
        QStringList terms;
        for (const QString& term : sense.text.split(", "))
            if (!seen.contains(term.trimmed())) {
                seen << term.trimmed();
                terms << term;
            }
        if (!terms.isEmpty())
            texts << terms.join(", ");
    }
    return (label.isEmpty() ? QString() : label + " ") + texts.join("; ");
}

void LearnerOrder::orderJapanese(HeadwordRows* rows) const {
    for (auto it = rows->begin(); it != rows->end(); ++it) {
        const QString& word = it.key();
        // WordNet's count of the line's part of speech; 0 for the parts it
        // does not count (prepositions, pronouns …), -3 for those that lead
        // nowhere (affixes). An interjection comes after those ("help": v.
        // 手伝う before 助けて) and before a part WordNet never saw the word
        // as ("oh": あ before n. 〇, the digit).
        auto weight = [this, &word](const QString& line) -> qint64 {
            const QString label = labelOf(line);
            if (trailingLabel(label))
                return -3;
            if (label == "int.")
                return -1;
            const QString types = wordNetType(label);
            if (types.isEmpty())
                return 0;
            qint64 total = 0;
            for (const QChar type : types)
                total += count(word, type);
            return total > 0 ? total : -2;
        };
        QStringList& lines = it->translations;
        std::stable_sort(lines.begin(), lines.end(), [&weight](const QString& a, const QString& b) {
            return weight(a) > weight(b);
        });
        for (QString& line : lines)
            line = orderedLine(line, word);
        addCommonWord(&lines, word);
    }
}

int LearnerOrder::leadWithEcdictsPartOfSpeech(HeadwordRows* rows, const Ecdict& ecdict) const {
    int changed = 0;
    for (auto it = rows->begin(); it != rows->end(); ++it) {
        QStringList& lines = it->translations;
        if (lines.size() < 2)
            continue;
        const EcdictEntry* entry = ecdict.find(it.key());
        if (!entry || entry->lines.isEmpty())
            continue;
        const QString first = labelOf(lines[0]);
        const QString second = labelOf(lines[1]);
        if (first == second)
            continue;
        const qint64 firstCount = partOfSpeechCount(it.key(), first);
        const qint64 secondCount = partOfSpeechCount(it.key(), second);
        if (firstCount <= 0 || secondCount <= 0 || secondCount * kCloseCounts < firstCount)
            continue;
        const bool secondFirst =
            entry->partOfSpeechShares.isEmpty()
                ? entry->lines.first().partOfSpeech == second
                : entry->partOfSpeechShares.value(second) > entry->partOfSpeechShares.value(first);
        if (secondFirst) {
            lines.swapItemsAt(0, 1);
            ++changed;
        }
    }
    return changed;
}

int LearnerOrder::orderByChineseSenses(HeadwordRows* rows, const Ecdict& ecdict,
                                       const ChineseGuide& guide, const QSet<QString>& done) const {
    int changed = 0;
    for (auto it = rows->begin(); it != rows->end(); ++it) {
        if (it->translations.isEmpty() || done.contains(it.key()))
            continue;
        const QString& word = it.key();
        const EcdictEntry* entry = ecdict.find(word);
        if (!entry)
            continue;
        QString& first = it->translations[0];
        const QString label = labelOf(first);
        const EcdictEntry::Line* chinese = label.isEmpty() ? nullptr : entry->line(label);
        if (!chinese || chinese->domain)
            continue;
        const QString body = label.isEmpty() ? first : first.mid(label.size() + 1);
        struct Term {
            QString text;
            double score; // the match's; kUnmatched for none
            bool added;
            double edict; // EDICT's rank of it for the headword, -1 for none
        };
        static constexpr double kUnmatched = 1e9;
        auto scoreOf = [&guide, chinese](const QString& text) {
            return guide.match(text.trimmed(), chinese->words).value_or(kUnmatched);
        };
        QList<QList<Term>> senses;
        QSet<QString> seen;
        for (const QString& sense : body.split("; ")) {
            QList<Term> terms;
            for (const QString& term : sense.split(", ")) {
                // A noun and its verb are one word (釈放, 釈放する).
                seen << term.trimmed() << term.trimmed() + "する";
                terms << Term{term, scoreOf(term), false, edictRank(term.trimmed(), word)};
            }
            senses << terms;
        }
        const Term leader = senses.value(0).value(0);
        // EDICT's words of the line's part of speech for the headword, the
        // common ones before the others, each kept only if it matches; a
        // rare one only if it is written as a sense is and IPADIC knows it.
        auto byRank = [this](QList<EdictSense> words) {
            std::stable_sort(words.begin(), words.end(),
                             [this](const EdictSense& a, const EdictSense& b) {
                                 return a.rank + rarity(a.japanese) < b.rank + rarity(b.japanese);
                             });
            return words;
        };
        const QList<EdictSense> common =
            byRank(m_edictWords.value(word)) + byRank(m_edictHeadWords.value(word));
        const QList<EdictSense> rare = byRank(m_rareEdictWords.value(word));
        QList<Term> added;
        for (qsizetype c = 0; c < common.size() + rare.size(); ++c) {
            const EdictSense& sense = c < common.size() ? common[c] : rare[c - common.size()];
            const QString text = label == "v."                 ? sense.verb
                                 : sense.partOfSpeech == label ? sense.japanese
                                                               : QString();
            if (text.isEmpty() || seen.contains(text))
                continue;
            seen << text;
            const double score = scoreOf(text);
            // Written as a sense is, or read alike (計画, 计划), not a longer
            // word holding one (環境問題).
            if (score - std::floor(score) > kReadAlikeMatch)
                continue;
            // A rare one follows, and never leads.
            if (c < common.size())
                added << Term{text, score, true, sense.rank};
            else if (m_commonness && m_commonness->knows(text) && rarity(text) < 1)
                added << Term{text, score, true, -1};
        }
        std::stable_sort(added.begin(), added.end(),
                         [](const Term& a, const Term& b) { return a.score < b.score; });
        added = added.mid(0, kChineseWordsAdded);
        for (const Term& term : std::as_const(added))
            senses << QList<Term>{term};
        auto best = [](const QList<Term>& terms) {
            double score = kUnmatched;
            for (const Term& term : terms)
                score = std::min(score, term.score);
            return score;
        };
        for (QList<Term>& terms : senses)
            std::stable_sort(terms.begin(), terms.end(),
                             [](const Term& a, const Term& b) { return a.score < b.score; });
        std::stable_sort(
            senses.begin(), senses.end(),
            [&best](const QList<Term>& a, const QList<Term>& b) { return best(a) < best(b); });
        const Term& lead = senses[0][0];
        if (lead.score >= kUnmatched || lead.text == leader.text || leader.text.trimmed().isEmpty())
            continue;
        // The Chinese order is a learner's, not a newspaper's, and Chinese
        // often writes the first sense with a word Japanese finds stiff (典礼,
        // 精力): the leader, chosen by EDICT and IPADIC, gives way only where
        // both languages agree it should.
        const QString leaderText = leader.text.trimmed();
        const QString leadText = lead.text.trimmed();
        const bool native = nativeWord(leaderText);
        const double leaderEdict = leader.edict;
        const double leadEdict = lead.edict;
        // EDICT must gloss the new word with the headword about as early as
        // the leader. Chinese tells nothing between two words of the
        // language's own (犬, 狗; 尋ねる, 問う), and a kanji alone (宮)
        // replaces no compound (宮殿).
        if ((leaderEdict >= 0 && (leadEdict < 0 || leadEdict > leaderEdict + kEdictRankMargin)) ||
            nativeWord(leadText))
            continue;
        if (native || leader.score >= kUnmatched) {
            // A leader matching nothing may be the first sense in other words
            // (興味 of 兴趣), and a word of the language's own (送る, 命,
            // エネルギー) matches a character at most where Chinese writes a
            // compound (发送, 生命): only a word of the first sense replaces
            // it, one EDICT finds likelier and IPADIC no rarer, and no stiffer
            // form of it (南方 of 南, 白色 of 白い).
            if (lead.score >= kFirstChineseSense || leadEdict < 0 ||
                (leaderEdict >= 0 && leadEdict >= leaderEdict) ||
                (m_commonness && m_commonness->penalty(leadText) >
                                     m_commonness->penalty(leaderText) + kCommonnessMargin) ||
                (kanji(leaderText.front()) && leadText.startsWith(leaderText.front())))
                continue;
        } else if (std::floor(lead.score) >= std::floor(leader.score)) {
            // A leader of a sense as early stays.
            continue;
        }
        QStringList texts;
        for (const QList<Term>& terms : std::as_const(senses)) {
            QStringList words;
            for (const Term& term : terms)
                words << term.text;
            texts << words.join(", ");
        }
        first = (label.isEmpty() ? QString() : label + " ") + texts.join("; ");
        ++changed;
    }
    return changed;
}

void LearnerOrder::addCommonWord(QStringList* lines, const QString& headword) const {
    if (lines->isEmpty())
        return;
    if (m_commonness) {
        // EDICT's likeliest common word of the first line's part of speech
        // leads it where EDICT does not give the line's first for the
        // headword and it is far likelier ("late", adj.: 遅い, not 遅れる).
        QString& first = (*lines)[0];
        const QString label = labelOf(first);
        if (label.isEmpty())
            return;
        static const QRegularExpression separators("; |, ");
        const QStringList terms = first.mid(label.size() + 1).split(separators);
        const QString leader = terms.value(0).trimmed();
        if (edictRank(leader, headword) >= 0)
            return;
        const double lead = termRank(leader, headword, label);
        // A later sense of EDICT's only replaces a doubtful word: one of
        // another part of speech or a rare one.
        const bool doubtful = m_commonness->foreignTo(leader, label) ||
                              !m_commonness->knows(leader) || rarity(leader) > 1;
        const QList<EdictSense> senses = m_edictWords.value(headword);
        const EdictSense* best = nullptr;
        double bestRank = 0;
        for (const EdictSense& sense : senses) {
            const double rank = sense.rank + rarity(sense.japanese);
            // One of the first two glosses of one of the first two senses,
            // not one of a narrower meaning ("set": 沈む, of the sun).
            if (sense.partOfSpeech == label && !katakana(sense.japanese) &&
                (doubtful ? sense.rank < 12 : sense.rank < 2 && !sense.noted) &&
                std::fmod(sense.rank, 10) < 2 && (!best || rank < bestRank)) {
                best = &sense;
                bestRank = rank;
            }
        }
        if (best && bestRank + kEdictWordMargin < lead && !terms.contains(best->japanese))
            first = label + " " + best->japanese + "; " + first.mid(label.size() + 1);
        return;
    }
    for (const QString& line : std::as_const(*lines)) {
        const QString label = labelOf(line);
        const QString body = label.isEmpty() ? line : line.mid(label.size() + 1);
        static const QRegularExpression separators("; |, ");
        for (const QString& term : body.split(separators))
            if (edictRank(term.trimmed(), headword) >= 0)
                return;
    }
    // None of FreeDict's words is a common one for the headword ("city":
    // シティ only): EDICT's likeliest common word of the first line's part of
    // speech leads it.
    QString& first = (*lines)[0];
    const QString label = labelOf(first);
    const auto senses = m_edictWords.constFind(headword);
    if (senses == m_edictWords.constEnd())
        return;
    const EdictSense* best = nullptr;
    for (const EdictSense& sense : *senses)
        if (sense.partOfSpeech == label && !katakana(sense.japanese) && sense.rank < 2 &&
            (!best || sense.rank < best->rank))
            best = &sense;
    if (!best || label.isEmpty())
        return;
    first = label + " " + best->japanese + "; " + first.mid(label.size() + 1);
}

namespace {

// The words of `words` that neither have a row nor reach one by the
// lookup's stem rules, sorted.
QStringList unreached(const HeadwordRows& rows, const QSet<QString>& words) {
    QStringList result;
    for (const QString& word : words) {
        const QStringList stems = WordStems::stems(word);
        if (!rows.contains(word) &&
            std::none_of(stems.begin(), stems.end(),
                         [&rows](const QString& stem) { return rows.contains(stem); }))
            result << word;
    }
    result.sort();
    return result;
}

} // namespace

int LearnerOrder::addEdictRows(HeadwordRows* rows, const QSet<QString>& words) const {
    int added = 0;
    for (const QString& word : unreached(*rows, words)) {
        if (!m_edictWords.contains(word) || rows->contains(word))
            continue;
        rows->insert(word, edictRow(m_edictWords.value(word)));
        ++added;
    }
    return added;
}

HeadwordRow LearnerOrder::edictRow(QList<EdictSense> senses) const {
    const auto rank = [this](const EdictSense& sense) {
        return sense.rank + rarity(sense.japanese) + (katakana(sense.japanese) ? 1.5 : 0);
    };
    std::stable_sort(
        senses.begin(), senses.end(),
        [&rank](const EdictSense& a, const EdictSense& b) { return rank(a) < rank(b); });
    QStringList labels;
    QList<QStringList> groups;
    int kept = 0;
    for (const EdictSense& sense : std::as_const(senses)) {
        if (kept == kEdictWordsKept)
            break;
        if (std::any_of(groups.begin(), groups.end(),
                        [&sense](const QStringList& g) { return g.contains(sense.japanese); }))
            continue;
        qsizetype group = labels.indexOf(sense.partOfSpeech);
        if (group < 0) {
            labels << sense.partOfSpeech;
            groups << QStringList();
            group = labels.size() - 1;
        }
        groups[group] << sense.japanese;
        ++kept;
    }
    HeadwordRow row;
    for (qsizetype g = 0; g < groups.size(); ++g)
        row.translations << (labels[g].isEmpty() ? QString() : labels[g] + " ") +
                                groups[g].join(", ");
    return row;
}

int LearnerOrder::addAdverbRows(HeadwordRows* rows, const QSet<QString>& words) const {
    if (!m_commonness)
        return 0;
    int added = 0;
    for (const QString& word : unreached(*rows, words)) {
        const QString base = FormRows::adjectiveOfAdverb(word, *rows);
        if (base.isEmpty() || rows->contains(word))
            continue;
        QStringList adverbs;
        for (const QString& line : rows->value(base).translations) {
            if (labelOf(line) != "adj.")
                continue;
            static const QRegularExpression separators("; |, ");
            for (const QString& term : line.mid(5).split(separators)) {
                const QString adverb = m_commonness->adverbOf(term);
                if (!adverb.isEmpty() && !adverbs.contains(adverb) &&
                    adverbs.size() < kEdictWordsKept)
                    adverbs << adverb;
            }
            break;
        }
        if (adverbs.isEmpty())
            continue;
        rows->insert(word, HeadwordRow{{}, {"adv. " + adverbs.join(", ")}, {}});
        ++added;
    }
    return added;
}

int LearnerOrder::addDemonymRows(HeadwordRows* rows,
                                 const QHash<QString, QStringList>& pertainyms) const {
    // The endings of the adjectives of peoples ("Syrian", "Sudanese",
    // "Yemeni", "Danish"), not "benthic" of the benthos, a place too.
    static const QRegularExpression plain("^[a-z]+(an|ese|i|ish)$");
    QSet<QString> adjectives;
    for (auto it = pertainyms.cbegin(); it != pertainyms.cend(); ++it)
        if (plain.match(it.key()).hasMatch())
            adjectives << it.key();
    int added = 0;
    for (const QString& word : unreached(*rows, adjectives)) {
        for (const QString& noun : pertainyms.value(word)) {
            const QStringList lines = rows->value(noun).translations;
            if (lines.isEmpty() || labelOf(lines.first()) != "n." || !m_wordNetSenses ||
                !m_wordNetSenses->isPlace(noun))
                continue;
            static const QRegularExpression separators("; |, ");
            const QString name = lines.first().mid(3).split(separators).value(0);
            if (!katakana(name))
                continue;
            rows->insert(word, HeadwordRow{{}, {"adj. " + name + "の", "n. " + name + "人"}, {}});
            ++added;
            break;
        }
    }
    return added;
}

int LearnerOrder::addSynonymRows(HeadwordRows* rows, const QSet<QString>& words) const {
    if (!m_wordNetSenses)
        return 0;
    int added = 0;
    for (const QString& word : unreached(*rows, words)) {
        // A letter alone is a piece of a contraction ("t" of "don't"), not
        // thymine.
        if (word.size() < 3)
            continue;
        for (const QString& synonym : m_wordNetSenses->synonyms(word)) {
            // The synonym's line of the sense's part of speech alone
            // ("comely", adj.: not "becoming", v. 成る).
            const QString label = synonym.section(u' ', 0, 0);
            const QStringList lines = rows->value(synonym.section(u' ', 1)).translations;
            const auto line = std::find_if(lines.begin(), lines.end(), [&label](const QString& l) {
                return labelOf(l) == label;
            });
            if (line == lines.end())
                continue;
            rows->insert(word, HeadwordRow{{}, {*line}, {}});
            ++added;
            break;
        }
    }
    return added;
}

int LearnerOrder::addRareEdictRows(HeadwordRows* rows, const QSet<QString>& words) const {
    int added = 0;
    for (const QString& word : unreached(*rows, words)) {
        if (!m_rareEdictWords.contains(word) || rows->contains(word))
            continue;
        rows->insert(word, edictRow(m_rareEdictWords.value(word)));
        ++added;
    }
    return added;
}

int LearnerOrder::leadWithAdjectives(HeadwordRows* rows,
                                     const QHash<QString, QStringList>& pertainyms) const {
    int led = 0;
    for (auto it = rows->begin(); it != rows->end(); ++it) {
        const QString& word = it.key();
        QStringList& lines = it->translations;
        if (lines.isEmpty() || labelOf(lines.first()) == "adj." || labelOf(lines.first()) == "v." ||
            m_firstLines.contains(word) || word.endsWith("ed") || word.endsWith("ing") ||
            std::any_of(lines.begin(), lines.end(),
                        [](const QString& line) { return labelOf(line) == "num."; }))
            continue;
        // An adjective WordNet's texts never had counts as one where it
        // pertains to a noun ("rhetorical").
        const qint64 adjective = count(word, u'3') + count(word, u'5');
        const qint64 others = count(word, u'1') + count(word, u'2') + count(word, u'4');
        if (adjective <= others && (others > 0 || !pertainyms.contains(word)))
            continue;
        const auto adjectiveLine =
            std::find_if(lines.begin(), lines.end(),
                         [](const QString& line) { return labelOf(line) == "adj."; });
        if (adjectiveLine != lines.end()) {
            std::rotate(lines.begin(), adjectiveLine, adjectiveLine + 1);
            ++led;
            continue;
        }
        QList<EdictSense> senses;
        for (const EdictSense& sense : m_edictWords.value(word))
            // One of the first three glosses of one of the first two senses
            // ("major": 主たる, "main/principal/major").
            if (sense.partOfSpeech == "adj." && sense.rank < 12 && std::fmod(sense.rank, 10) < 3 &&
                !katakana(sense.japanese))
                senses << sense;
        QString adjectiveWords;
        if (!senses.isEmpty()) {
            adjectiveWords = edictRow(senses).translations.value(0).mid(5);
        } else if (labelOf(lines.first()) == "n." && pertainyms.contains(word)) {
            static const QRegularExpression separators("; |, ");
            const QString noun = lines.first().mid(3).split(separators).value(0);
            if (!noun.isEmpty() && !katakana(noun))
                adjectiveWords = noun + u'の';
        }
        if (adjectiveWords.isEmpty())
            continue;
        lines.prepend("adj. " + adjectiveWords);
        ++led;
    }
    return led;
}

int LearnerOrder::leadFormsWithVerbs(HeadwordRows* rows, const QSet<QString>& words,
                                     const QSet<QString>& wordsOfTheirOwn) const {
    int led = 0;
    QStringList sorted = words.values();
    sorted.sort();
    const HeadwordRows sources = *rows;
    for (const QString& word : std::as_const(sorted)) {
        if ((!word.endsWith("ed") && !word.endsWith("ing")) || wordsOfTheirOwn.contains(word))
            continue;
        QString base;
        for (const QString& stem : WordStems::stems(word))
            if (sources.contains(stem)) {
                base = stem;
                break;
            }
        if (base.size() < 3)
            continue;
        if (!hasLabel(sources.value(base), "v.")) {
            // A verb FreeDict gives only as a noun ("design": 設計): EDICT's
            // verb of one of its words leads ("designed": 設計する). A form in
            // "-ed" is a verb's whatever the base mostly is: EDICT's verb
            // leads it ("lifted": 持ち上げる, not エレベーター).
            QString verb = edictVerb(base, sources.value(base));
            if (verb.isEmpty() && word.endsWith("ed") && m_commonness)
                verb = plainEdictVerb(base);
            if (verb.isEmpty() || sources.contains(word))
                continue;
            HeadwordRow row = sources.value(base);
            row.translations.prepend("v. " + verb);
            row.phonetic.clear();
            rows->insert(word, row);
            ++led;
            continue;
        }
        HeadwordRow row = sources.value(base);
        std::stable_partition(row.translations.begin(), row.translations.end(),
                              [](const QString& line) { return labelOf(line) == "v."; });
        row.translations.erase(
            std::remove_if(row.translations.begin(), row.translations.end(),
                           [](const QString& line) { return labelOf(line) != "v."; }),
            row.translations.end());
        row.phonetic.clear();
        const auto own = sources.constFind(word);
        if (own != sources.constEnd()) {
            // A word of its own ("meeting", "interested") keeps its row.
            if (hasLabel(*own, "n.") || own->translations.isEmpty() ||
                labelOf(own->translations.first()) == "v." || countedAsOwnWord(word, base))
                continue;
            row.phonetic = own->phonetic;
            for (const QString& line : own->translations)
                if (!row.translations.contains(line))
                    row.translations << line;
        } else if (labelOf(sources.value(base).translations.value(0)) == "v.") {
            continue; // the lookup already shows the verb first
        }
        rows->insert(word, row);
        ++led;
    }
    return led;
}

QString LearnerOrder::plainEdictVerb(const QString& word) const {
    const QList<EdictSense> senses = m_edictWords.value(word);
    const EdictSense* best = nullptr;
    for (const EdictSense& sense : senses)
        if (sense.partOfSpeech == "v." && sense.verb == sense.japanese && sense.rank < 2 &&
            !katakana(sense.japanese) &&
            (!best || sense.rank + rarity(sense.japanese) < best->rank + rarity(best->japanese)))
            best = &sense;
    return best ? best->verb : QString();
}

int LearnerOrder::leadFormsWithTheirOwnSense(HeadwordRows* rows, const QSet<QString>& words) const {
    int led = 0;
    QStringList sorted = words.values();
    sorted.sort();
    for (const QString& word : std::as_const(sorted)) {
        // WordNet sees the form as an adjective, not much rarer than its
        // verb ("based", not "used").
        const qint64 adjective = count(word, u'3') + count(word, u'5');
        const QString base = firstStemWithRow(word, *rows);
        if (!word.endsWith("ed") || adjective == 0 ||
            adjective * kAdjectiveFormRatio < count(base, u'2'))
            continue;
        // EDICT's common words glossed with the form, or with it after "be"
        // and before its preposition ("based": 基づく, "to be based on"; "to
        // be convinced" alone is a verb's passive: 思い込む).
        QList<EdictSense> senses;
        for (const QString& gloss :
             {word, "be " + word + " on", "be " + word + " in", "be " + word + " by",
              "be " + word + " of", "be " + word + " to", "be " + word + " with"})
            for (const EdictSense& sense : m_edictWords.value(gloss))
                if (!sense.partOfSpeech.isEmpty() && sense.rank < 12 &&
                    std::fmod(sense.rank, 10) < 4 && !katakana(sense.japanese))
                    senses << sense;
        if (senses.isEmpty())
            continue;
        const QString line = edictRow(senses).translations.value(0);
        HeadwordRow row = rows->value(word);
        if (row.translations.isEmpty()) {
            if (base.isEmpty())
                continue;
            row = rows->value(base);
            row.phonetic.clear();
        }
        row.translations.removeAll(line);
        row.translations.prepend(line);
        rows->insert(word, row);
        ++led;
    }
    return led;
}

QString LearnerOrder::edictVerb(const QString& word, const HeadwordRow& row) const {
    if (verbCount(word) == 0 || verbCount(word) < otherCount(word))
        return QString();
    const QString text = row.translations.join(u'\n');
    const EdictSense* best = nullptr;
    for (const EdictSense& sense : m_edictWords.value(word))
        if (!sense.verb.isEmpty() && !katakana(sense.japanese) && sense.rank < 2 &&
            text.contains(sense.japanese) && (!best || sense.rank < best->rank))
            best = &sense;
    return best ? best->verb : QString();
}

int LearnerOrder::applyFirstLines(HeadwordRows* rows, const HeadwordRows& english) const {
    for (auto it = m_firstLines.cbegin(); it != m_firstLines.cend(); ++it) {
        HeadwordRow& row = (*rows)[it.key()];
        row.translations.removeAll(it.value());
        row.translations.prepend(it.value());
        if (row.phonetic.isEmpty())
            row.phonetic = english.value(it.key()).phonetic;
    }
    return int(m_firstLines.size());
}
