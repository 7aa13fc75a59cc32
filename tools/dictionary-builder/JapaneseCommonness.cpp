/*
 * Scores how common a Japanese word is from two sources, IPADIC lexicon lines and kanjidic
 * frequency ranks. readIpadic stores each word's context and cost pairs, readings, kind flags and
 * adjective sets; readKanjidic stores a newspaper rank per character. Per-word cost penalties are
 * computed lazily on the first costPenalty call and cached in m_penalties; readIpadic clears that
 * cache so more lexicon lines are counted. Every public query first normalises the word through
 * lexiconForm.
 */
#include "JapaneseCommonness.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// A cost this far under its context's median counts as the commonest.
constexpr double kCostScale = 1000;
// A cost equal to its context's median scores 4, and each kCostScale below or above it moves the
// score by one: a cost 1500 under the median scores 2.5.
constexpr double kMedianPenalty = 4;
constexpr double kMaxCostPenalty = 8;
// Words neither source knows, and words holding a character the newspapers
// rarely print.
constexpr double kUnknownPenalty = 7;
// Added at most once per word in penalty(), however many such characters it holds.
constexpr double kRareCharacterPenalty = 3;
constexpr double kUnknownCompound = 0.5;
constexpr int kRankedCharacters = 2500;

// Bit flags, ORed together per word across all of its IPADIC lines.
enum Kind { Noun = 1, Verb = 2, Adjective = 4, Other = 8 };

// Covers CJK Unified Ideographs, Extension A and the iteration mark 々.
bool isKanji(char32_t c) {
    return (c >= 0x4e00 && c <= 0x9fff) || (c >= 0x3400 && c <= 0x4dbf) || c == 0x3005;
}

// Shifts katakana ァ through ヶ down by 0x60 to the matching hiragana; other characters, such as the
// long-vowel mark ー, are left unchanged.
QString hiragana(QString text) {
    for (QChar& c : text)
        if (c.unicode() >= 0x30a1 && c.unicode() <= 0x30f6)
            c = QChar(c.unicode() - 0x60);
    return text;
}

} // namespace

// Fields used: 0 surface, 1 context, 3 cost, 4 part of speech, 5 subclass, 9 conjugation form, 11
// reading. Lines with fewer than 12 fields are skipped.
void JapaneseCommonness::readIpadic(QTextStream& lines) {
    while (!lines.atEnd()) {
        const QStringList f = lines.readLine().split(u',');
        if (f.size() < 12)
            continue;
        const QString& kind = f[4];
        if (f[5] == "固有名詞" || f[5] == "接尾" || f[5] == "数" || kind == "記号" ||
            kind == "接頭詞" || kind == "その他")
            continue;
        // A verb's 連用形 is also its noun (終わり, 知らせ).
        const bool stem = kind == "動詞" && f[9] == "連用形" && f[5] == "自立";
        // Verbs and adjectives are read only in their base form, apart from the independent verb
        // stems kept above.
        if ((kind == "動詞" || kind == "形容詞") && f[9] != "基本形" && !stem)
            continue;
        bool contextOk = false;
        bool costOk = false;
        // A line with a non-numeric context or cost, or with an empty surface, is dropped.
        const Entry entry{f[1].toInt(&contextOk), f[3].toInt(&costOk)};
        if (!contextOk || !costOk || f[0].isEmpty())
            continue;
        m_entries[f[0]] << entry;
        // Chooses one flag per line: a verb stem counts as a noun, and a noun that is a
        // な-adjective stem counts as an adjective rather than a noun.
        m_kinds[f[0]] |= stem                                         ? Noun
                         : kind == "名詞" && f[5] != "形容動詞語幹"   ? Noun
                         : kind == "動詞"                             ? Verb
                         : kind == "形容詞" || f[5] == "形容動詞語幹" ? Adjective
                                                                      : Other;
        if (kind == "形容詞" && f[5] == "自立")
            m_adjectives << f[0];
        else if (f[5] == "形容動詞語幹")
            m_adjectivalNouns << f[0];
        const QString reading = hiragana(f[11]);
        QStringList& readings = m_readings[f[0]];
        // Readings are stored once each; empty readings and IPADIC's "*" placeholder are skipped.
        if (!reading.isEmpty() && reading != "*" && !readings.contains(reading))
            readings << reading;
    }
    // Clears the cached penalties so the next costPenalty call recomputes them with the new
    // entries.
    m_penalties.clear();
}

void JapaneseCommonness::readKanjidic(QTextStream& lines) {
    // The lookahead requires a space after the digits, so an F field at the very end of a line is
    // not read.
    static const QRegularExpression frequency(" F(\\d+)(?= )");
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        if (line.startsWith(u'#') || line.isEmpty())
            continue;
        const auto match = frequency.match(line);
        if (!match.hasMatch())
            continue;
        // Only lines whose first field is a single code point are ranked.
        const QList<uint> characters = line.left(line.indexOf(u' ')).toUcs4();
        if (characters.size() == 1)
            m_kanjiRanks.insert(characters.first(), match.captured(1).toInt());
    }
}

// Takes the element at index size/2 as each context's median (the upper one for an even count).
// Each word keeps its cheapest entry's score, clamped to 0..8. With a cost of 5200 and a context
// median of 4000, the score is 4 + 1.2 = 5.2.
void JapaneseCommonness::computePenalties() const {
    QHash<int, QList<int>> byContext;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        for (const Entry& entry : *it)
            byContext[entry.context] << entry.cost;
    QHash<int, int> medians;
    for (auto it = byContext.begin(); it != byContext.end(); ++it) {
        QList<int>& costs = *it;
        std::nth_element(costs.begin(), costs.begin() + costs.size() / 2, costs.end());
        medians.insert(it.key(), costs[costs.size() / 2]);
    }
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        double best = kMaxCostPenalty;
        for (const Entry& entry : *it)
            best =
                std::min(best, kMedianPenalty +
                                   double(entry.cost - medians.value(entry.context)) / kCostScale);
        m_penalties.insert(it.key(), std::clamp(best, 0.0, kMaxCostPenalty));
    }
}

// Strips leading and trailing wave dashes. If the form is still unknown, it drops one known ending
// (する, な, の, に or だ) when the remainder is a lexicon word, so "勉強する" reads as "勉強" when IPADIC has
// it. Otherwise it returns the trimmed form unchanged.
QString JapaneseCommonness::lexiconForm(const QString& word) const {
    static const QRegularExpression marks("^[～〜]+|[～〜]+$");
    QString form = word.trimmed();
    form.remove(marks);
    if (m_entries.contains(form))
        return form;
    for (const char* ending : {"する", "な", "の", "に", "だ"})
        if (form.endsWith(QString::fromUtf8(ending)) &&
            m_entries.contains(form.chopped(QString::fromUtf8(ending).size())))
            return form.chopped(QString::fromUtf8(ending).size());
    return form;
}

bool JapaneseCommonness::knows(const QString& word) const {
    return m_entries.contains(lexiconForm(word));
}

QStringList JapaneseCommonness::readings(const QString& word) const {
    return m_readings.value(lexiconForm(word));
}

// A single kanji is scored from its kanjidic rank rather than the cache: rank 1 gives 0 and rank
// 2500 gives 4. A kanji with no rank gives 7.
double JapaneseCommonness::costPenalty(const QString& form) const {
    if (m_penalties.isEmpty() && !m_entries.isEmpty())
        computePenalties();
    const QList<uint> characters = form.toUcs4();
    // IPADIC makes a word of one character costly on purpose (it would
    // otherwise split longer words); the newspapers' rank says how common it is.
    if (characters.size() == 1 && isKanji(characters.first())) {
        const int rank = m_kanjiRanks.value(characters.first(), 0);
        if (rank <= 0)
            return kUnknownPenalty;
        return kMedianPenalty * std::log(double(rank)) / std::log(double(kRankedCharacters));
    }
    if (const auto known = m_penalties.constFind(form); known != m_penalties.constEnd())
        return *known;
    // A compound IPADIC lacks (指導者, 第一): as rare as its rarest character,
    // and a little rarer than a word it knows.
    int rarest = 0;
    // Treats a kanji with no rank as rank 2500, so a missing compound whose rarest character is at
    // that rank scores 0.5 + 4 = 4.5.
    for (const uint c : characters)
        if (isKanji(c))
            rarest = std::max(rarest, m_kanjiRanks.value(c, kRankedCharacters));
    // A loanword or name in katakana it lacks (ロシア) is no rarer than most.
    if (rarest == 0 && std::all_of(characters.begin(), characters.end(), [](uint c) {
            return (c >= 0x30a0 && c <= 0x30ff) || c == 0x30fc;
        }))
        return kMedianPenalty;
    // A missing word with no kanji that is not all katakana, such as a hiragana word, scores as
    // unknown.
    if (rarest == 0)
        return kUnknownPenalty;
    return kUnknownCompound +
           kMedianPenalty * std::log(double(rarest)) / std::log(double(kRankedCharacters));
}

double JapaneseCommonness::penalty(const QString& word) const {
    const QString form = lexiconForm(word);
    double result = costPenalty(form);
    for (const uint c : form.toUcs4())
        if (isKanji(c) && c != 0x3005 && !m_kanjiRanks.contains(c)) {
            result += kRareCharacterPenalty;
            break;
        }
    return result;
}

// Drops a trailing な and then tries, in order: いい or 良い become よく, a known い-adjective changes い
// to く, and a word in 的 or a な-adjective stem gains に. Anything else gives an empty string.
QString JapaneseCommonness::adverbOf(const QString& adjective) const {
    QString word = adjective.trimmed();
    if (word.endsWith(u'な') && word.size() > 1)
        word.chop(1);
    if (word == "いい" || word == "良い")
        return "よく";
    if (m_adjectives.contains(word) && word.endsWith(u'い'))
        return word.chopped(1) + u'く';
    if (word.endsWith(u'的') || m_adjectivalNouns.contains(word))
        return word + u'に';
    return QString();
}

bool JapaneseCommonness::foreignTo(const QString& word, const QString& label) const {
    const int kinds = m_kinds.value(lexiconForm(word));
    // An unknown word, or one with any noun or other reading, is never treated as foreign, since
    // such readings can stand in any line.
    if (kinds == 0 || (kinds & (Noun | Other)))
        return false;
    if (label == "adj.")
        return !(kinds & Adjective);
    if (label == "v.")
        return !(kinds & Verb);
    // The word reached this point only with verb or adjective kinds, so it cannot fill a noun
    // line.
    if (label == "n.")
        return true;
    return false;
}
