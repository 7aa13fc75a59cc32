#include "ChineseGuide.h"

#include "CedictEntry.h"

#include <algorithm>
#include <limits>

namespace {

// The same word in another form of a character is nearly the same word; a
// two-character run shared is weaker, the next sense written alike goes
// before it; a lone character shared is a hint only, after the next three.
constexpr double kSharedRun = 0.4;
constexpr double kReadAlike = 0.1;
constexpr double kSharedCharacter = 3.5;

bool han(QChar c) {
    return (c.unicode() >= 0x3400 && c.unicode() <= 0x9fff) || c == u'々';
}

// The characters a word is written with, without its kana ending (請求する:
// 請求, 高い: 高) or anything that is not a character (～, …).
QString kanjiOf(const QString& word) {
    QString kept;
    for (const QChar c : word)
        if (han(c))
            kept += c;
        else if (!kept.isEmpty())
            break;
    return kept;
}

// The adjective's 的 and the adverb's 地 are endings in Chinese.
QString withoutEnding(const QString& word) {
    if (word.size() > 1 && (word.endsWith(u'的') || word.endsWith(u'地')))
        return word.chopped(1);
    return word;
}

} // namespace

void ChineseGuide::readScripts(const QList<CedictEntry>& entries) {
    for (const CedictEntry& entry : entries)
        addScripts(entry.simplified, entry.traditional, entry.pinyin);
}

void ChineseGuide::readKanjidic(QTextStream& lines) {
    while (!lines.atEnd()) {
        const QStringList fields = lines.readLine().split(u' ');
        if (fields.value(0).size() != 1)
            continue;
        for (const QString& field : fields)
            if (field.startsWith(u'Y') && field.size() > 1)
                m_kanjiReadings[fields[0][0]] << field.mid(1).toLower();
    }
}

void ChineseGuide::addScripts(const QString& simplified, const QString& traditional,
                              const QString& pinyin) {
    const QStringList syllables = pinyin.toLower().split(u' ');
    if (syllables.size() == simplified.size())
        for (qsizetype i = 0; i < simplified.size(); ++i)
            if (han(simplified[i]) &&
                !m_chineseReadings.value(simplified[i]).contains(syllables[i]))
                m_chineseReadings[simplified[i]] << syllables[i];
    if (simplified.size() != traditional.size())
        return;
    for (qsizetype i = 0; i < simplified.size(); ++i) {
        const QChar s = simplified[i];
        const QChar t = traditional[i];
        if (s != t && han(s) && han(t) && !m_traditional.value(s).contains(t))
            m_traditional[s] += t;
    }
}

bool ChineseGuide::sameCharacter(QChar japanese, QChar chinese) const {
    return japanese == chinese || m_traditional.value(chinese).contains(japanese);
}

bool ChineseGuide::sameWord(const QString& japanese, const QString& chinese) const {
    if (japanese.size() != chinese.size())
        return false;
    bool same = false;
    for (qsizetype i = 0; i < japanese.size(); ++i) {
        if (sameCharacter(japanese[i], chinese[i])) {
            same = true;
            continue;
        }
        const QStringList readings = m_chineseReadings.value(chinese[i]);
        const QStringList kanji = m_kanjiReadings.value(japanese[i]);
        if (!std::any_of(kanji.begin(), kanji.end(),
                         [&readings](const QString& r) { return readings.contains(r); }))
            return false;
    }
    return same;
}

std::optional<double> ChineseGuide::match(const QString& japanese,
                                          const QStringList& chinese) const {
    const QString word = withoutEnding(kanjiOf(japanese));
    if (word.isEmpty())
        return std::nullopt;
    auto sameRun = [this](const QString& a, qsizetype i, const QString& b, qsizetype j,
                          qsizetype length) {
        for (qsizetype k = 0; k < length; ++k)
            if (!sameCharacter(a[i + k], b[j + k]))
                return false;
        return true;
    };
    // The earliest sense found, the closest match of it.
    double best = std::numeric_limits<double>::max();
    for (qsizetype s = 0; s < chinese.size(); ++s) {
        const QString sense = withoutEnding(kanjiOf(chinese[s]));
        if (sense.isEmpty())
            continue;
        // Nothing later comes closer than the same word.
        if (sense.size() == word.size() && sameRun(word, 0, sense, 0, word.size())) {
            best = std::min(best, double(s));
            break;
        }
        if (sense.size() > 1 && sameWord(word, sense)) {
            best = std::min(best, double(s) + kReadAlike);
            break;
        }
        if (word.size() == 1 || sense.size() == 1) {
            // A one-character word inside a two-character one (党, 政党);
            // not in a longer phrase.
            const bool inside =
                word.size() == 1
                    ? sense.size() == 2 &&
                          (sameCharacter(word[0], sense[0]) || sameCharacter(word[0], sense[1]))
                    : word.size() == 2 &&
                          (sameCharacter(word[0], sense[0]) || sameCharacter(word[1], sense[0]));
            if (inside)
                best = std::min(best, double(s) + kSharedCharacter);
            continue;
        }
        for (qsizetype i = 0; i + 1 < word.size(); ++i)
            for (qsizetype j = 0; j + 1 < sense.size(); ++j)
                if (sameRun(word, i, sense, j, 2))
                    best = std::min(best, double(s) + kSharedRun);
    }
    if (best < std::numeric_limits<double>::max())
        return best;
    return std::nullopt;
}
