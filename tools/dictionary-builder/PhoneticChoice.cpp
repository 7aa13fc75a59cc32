/*
 * Picks one pronunciation per headword from FreeDict's candidates, using the CMU readings and
 * eSpeak NG's General American IPA as judges. normalized() and agrees() reduce IPA to bare sounds
 * so that different notations of one reading compare equal, and choose() takes the candidate at
 * the least edit distance from a reference. chooseForRows() first collects the words where eSpeak
 * can decide something, runs readWithEspeak() once on all of them, and only then assigns each
 * row's phonetic through chooseGeneralAmerican(). If eSpeak fails, the rows are left unchanged.
 */
#include "PhoneticChoice.h"
#include "CmuDictionary.h"
#include "WordForms.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

// Levenshtein distance counted in QChars, keeping only one row of the table: "kat" against "kæt"
// costs 1, a single substitution.
qsizetype editDistance(const QString& a, const QString& b) {
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // The diagonal holds the previous row's value at j-1 before that cell is overwritten; the
        // substitution cost needs it.
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            row[size_t(j)] = std::min(
                {above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

// eSpeak NG writes the r-coloured vowel of "first" and "her" as "ɜː" with
// no "ɹ" after it even in General American: read it as the "ɝ" it stands
// for, lest a British //fɜːst// agree with it.
QString rhoticEspeak(const QString& reading) {
    static const QRegularExpression nurse("ɜː(?!ɹ)");
    return QString(reading).replace(nurse, "ɜɹ");
}

} // namespace

QString PhoneticChoice::normalized(const QString& ipa) {
    static const QList<std::pair<QString, QString>> alike{
        {"ɚ", "əɹ"}, {"ɝ", "ɜɹ"}, {"ɾ", "t"}, {"ɐ", "ə"},   {"ᵻ", "ɪ"},  {"ɡ", "g"},
        {"r", "ɹ"},  {"ɫ", "l"},  {"ʔ", "t"}, {"t͡ʃ", "tʃ"}, {"d͡ʒ", "dʒ"}};
    // Decomposing first turns precomposed letters into a base letter plus a combining mark, which
    // the loop below can then drop.
    QString text = ipa.normalized(QString::NormalizationForm_D);
    for (const auto& [from, to] : alike)
        text.replace(from, to);
    QString sounds;
    for (const QChar c : std::as_const(text)) {
        // Stress, length, syllable breaks, brackets, tie bars, spaces and hyphens carry no sound,
        // so "ˈɹʌn" and "ɹʌn" come out equal.
        const bool mark =
            c.category() == QChar::Mark_NonSpacing || QString("ˈˌːˑ.()‿ -").contains(c);
        if (!mark)
            sounds += c;
    }
    return sounds;
}

QString PhoneticChoice::choose(const QStringList& candidates, const QString& reference) {
    if (candidates.isEmpty())
        return QString();
    // Without a reference, the first candidate is taken, which is FreeDict's own order.
    if (reference.isEmpty())
        return candidates.first();
    const QString target = normalized(reference);
    // Nearest first; of two as near, the one without optional sounds ("ɡʊ(d)").
    const auto distance = [&target](const QString& candidate) {
        // The pairs compare the distance first and then the count of "(". min_element keeps the
        // earliest of equal pairs, so the input order settles any remaining tie.
        return std::pair{editDistance(normalized(candidate), target), candidate.count(u'(')};
    };
    return *std::ranges::min_element(candidates, {}, distance);
}

bool PhoneticChoice::agrees(const QString& ipa, const QString& other) {
    // A syllabic consonant is a schwa and the consonant ("ˈloʊkl̩", "ˈloʊkəl");
    // an r that may be left out ("ðɛː(ɹ)") is the British one, not said.
    static const QRegularExpression syllabic("([lmnɹ])\u0329");
    static const QRegularExpression optionalR("\\([ɹr]\\)");
    const auto sounds = [](const QString& reading) {
        return normalized(reading.normalized(QString::NormalizationForm_D)
                              .replace(syllabic, "ə\\1")
                              .remove(optionalR));
    };
    return sounds(ipa) == sounds(other);
}

QString PhoneticChoice::chooseGeneralAmerican(const QStringList& freeDict,
                                              const QStringList& dictionary,
                                              const QString& reference, bool weakForm) {
    if (dictionary.isEmpty())
        return choose(freeDict, reference);
    // A word with a weak form in the dictionary is not judged by eSpeak, whose reading may be the
    // weak one; the empty string skips that test.
    const QString espeak = weakForm ? QString() : rhoticEspeak(reference);
    QStringList right;
    for (const QString& candidate : freeDict)
        if ((!espeak.isEmpty() && agrees(candidate, espeak)) ||
            std::ranges::any_of(dictionary, [&candidate](const QString& reading) {
                return agrees(candidate, reading);
            }))
            right << candidate;
    // If no candidate agrees with any judge, the dictionary's first (citation) reading wins over
    // FreeDict's.
    return right.isEmpty() ? dictionary.first() : choose(right, reference);
}

bool PhoneticChoice::chooseForRows(HeadwordRows* rows, const QHash<QString, QStringList>& freeDict,
                                   const CmuDictionary& dictionary, const QString& espeak,
                                   QString* error) {
    // The page asks "didn" of "didn't": such a row, with no reading of its
    // own, stands for the contraction.
    const auto spelling = [&](const QString& word) {
        // "didn" has no reading of its own but "didn't" does, so the row borrows the contraction's
        // readings. Any word FreeDict or the dictionary knows, or that does not end in "n", keeps
        // its own spelling.
        const QString contraction = word + "'t";
        return freeDict.contains(word) || !dictionary.readings(word).isEmpty() ||
                       !word.endsWith(u'n') || dictionary.readings(contraction).isEmpty()
                   ? word
                   : contraction;
    };
    // eSpeak decides among several of FreeDict's readings, and for one the
    // dictionary does not confirm.
    QStringList asked;
    for (auto it = rows->cbegin(); it != rows->cend(); ++it) {
        const QStringList candidates = freeDict.value(it.key());
        // Phrases and words without FreeDict readings are never sent to eSpeak.
        if (candidates.isEmpty() || !WordForms::isSingleWord(it.key()))
            continue;
        const QStringList readings = dictionary.readings(it.key());
        const bool confirmed = std::ranges::any_of(candidates, [&readings](const QString& c) {
            return std::ranges::any_of(readings,
                                       [&c](const QString& reading) { return agrees(c, reading); });
        });
        // eSpeak is asked only where it can change the outcome: several FreeDict readings, or one
        // the dictionary contradicts.
        if (candidates.size() > 1 || (!readings.isEmpty() && !confirmed))
            asked << it.key();
    }
    QHash<QString, QString> references;
    if (!espeak.isEmpty() && !asked.isEmpty()) {
        references = readWithEspeak(espeak, asked, error);
        // An empty result after a non-empty request means readWithEspeak failed and has already
        // set the error.
        if (references.isEmpty())
            return false;
    }
    for (auto it = rows->begin(); it != rows->end(); ++it) {
        const QString word = spelling(it.key());
        const QString chosen =
            chooseGeneralAmerican(freeDict.value(word), dictionary.readings(word),
                                  references.value(word), dictionary.hasWeakForm(word));
        // An empty choice, from no readings in either source, leaves the row's existing phonetic
        // untouched.
        if (!chosen.isEmpty())
            it->phonetic = chosen;
    }
    return true;
}

QHash<QString, QString> PhoneticChoice::readWithEspeak(const QString& program,
                                                       const QStringList& words, QString* error) {
    // One clause a line, so that each word's reading comes on a line of its own.
    QByteArray input;
    // The period ends each word as its own clause, so its IPA comes back on a separate line.
    for (const QString& word : words)
        input += word.toUtf8() + ".\n";
    QProcess espeak;
    espeak.start(program, {"-q", "--ipa", "-v", "en-us", "--stdin"});
    if (!espeak.waitForStarted()) {
        *error = "cannot run " + program;
        return {};
    }
    espeak.write(input);
    espeak.closeWriteChannel();
    // The wait is capped at 300000 ms, five minutes, for the whole batch.
    if (!espeak.waitForFinished(300000) || espeak.exitCode() != 0) {
        *error = program + " failed";
        return {};
    }
    const QStringList lines =
        QString::fromUtf8(espeak.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Readings are paired with words by position, so any difference in line count would shift
    // every pairing; the whole batch is rejected instead.
    if (lines.size() != words.size()) {
        *error = QString("%1 read %2 words as %3 lines")
                     .arg(program)
                     .arg(words.size())
                     .arg(lines.size());
        return {};
    }
    QHash<QString, QString> readings;
    for (qsizetype i = 0; i < words.size(); ++i)
        readings.insert(words[i], lines[i].trimmed());
    return readings;
}
