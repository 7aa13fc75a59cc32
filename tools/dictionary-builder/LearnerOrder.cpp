#include "LearnerOrder.h"

#include "core/dictionary/WordStems.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// At most this many EDICT words make a row of their own.
constexpr int kEdictWordsKept = 3;

const QRegularExpression& labelPattern() {
    static const QRegularExpression label("^([a-z]+\\.) ");
    return label;
}

QString labelOf(const QString& line) {
    return labelPattern().match(line).captured(1);
}

// The plain English of a gloss: "to find (e.g. an error in a book)" gives
// "find", noted; "a company" gives "company".
QString plainGloss(QString gloss, bool* noted) {
    static const QRegularExpression notes("\\([^)]*\\)");
    *noted = gloss.contains(notes);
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
        if (!fields.contains("(P)"))
            continue;
        const QString written = match.captured(1);
        const QString kana = match.captured(2).isEmpty() ? written : match.captured(2);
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
                else if (text == "hon" || text == "hum" || text.contains("pref") ||
                         text.contains("suf") || text == "ctr")
                    penalty += 3;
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
                const double rank = 10.0 * double(s) + double(g) + 0.1 * double(size) +
                                    (noted ? 0.5 : 0) + sense.penalty;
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
                m_edictWords[english] << EdictSense{japanese, sense.partOfSpeech, rank, verb};
            }
        }
    }
}

double LearnerOrder::edictRank(const QString& japanese, const QString& english) const {
    return m_edictRanks.value(japanese + u'\t' + english, -1);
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

QString LearnerOrder::orderedLine(const QString& line, const QString& headword) const {
    const QString label = labelOf(line);
    const QString body = label.isEmpty() ? line : line.mid(label.size() + 1);
    struct Ranked {
        QString text;
        double rank;
    };
    QList<Ranked> senses;
    for (const QString& sense : body.split("; ")) {
        QList<Ranked> terms;
        for (const QString& term : sense.split(", ")) {
            const double rank = edictRank(term.trimmed(), headword);
            terms << Ranked{term, rank < 0 ? 1e9 : rank};
        }
        std::stable_sort(terms.begin(), terms.end(),
                         [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
        QStringList texts;
        for (const Ranked& term : terms)
            texts << term.text;
        senses << Ranked{texts.join(", "), terms.first().rank};
    }
    std::stable_sort(senses.begin(), senses.end(),
                     [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    QStringList texts;
    for (const Ranked& sense : senses)
        texts << sense.text;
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

void LearnerOrder::addCommonWord(QStringList* lines, const QString& headword) const {
    if (lines->isEmpty())
        return;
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

int LearnerOrder::addEdictRows(HeadwordRows* rows, const QSet<QString>& words) const {
    int added = 0;
    QStringList sorted = words.values();
    sorted.sort();
    for (const QString& word : std::as_const(sorted)) {
        if (rows->contains(word) || !m_edictWords.contains(word))
            continue;
        const QStringList stems = WordStems::stems(word);
        if (std::any_of(stems.begin(), stems.end(),
                        [rows](const QString& stem) { return rows->contains(stem); }))
            continue;
        QList<EdictSense> senses = m_edictWords.value(word);
        std::stable_sort(senses.begin(), senses.end(),
                         [](const EdictSense& a, const EdictSense& b) { return a.rank < b.rank; });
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
        rows->insert(word, row);
        ++added;
    }
    return added;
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
            // verb of one of its words leads ("designed": 設計する).
            const QString verb = edictVerb(base, sources.value(base));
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
