#include "WordForms.h"

#include "core/dictionary/WordStems.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// At most this many base words lead a form's row ("leaves": leave, leaf).
constexpr int kBasesKept = 2;

// Words of the closed classes the sources may lack, and the words whose
// senses stand for them, the first that has a row, its lines of one part of
// speech first where one is named ("could": "can", v., not the tin).
struct ClosedClassWord {
    QString word;
    QStringList related;
    QString partOfSpeech = QString();
};

const QList<ClosedClassWord>& closedClassWords() {
    static const QList<ClosedClassWord> words{
        {"a", {"an", "one"}},
        {"an", {"one"}},
        {"i", {"me"}},
        {"its", {"it"}, "pron."},
        {"whom", {"who"}},
        {"whose", {"who"}},
        {"these", {"this"}},
        {"those", {"that"}},
        {"themselves", {"them"}},
        {"yourselves", {"yourself", "you"}},
        {"could", {"can"}, "v."},
        {"would", {"will"}, "v."},
        {"ought", {"should", "must"}, "v."},
        {"into", {"in"}},
        {"onto", {"on"}},
        {"upon", {"on"}},
        {"unto", {"to"}},
        {"nor", {"neither", "or"}},
        {"anybody", {"anyone"}},
        {"nobody", {"no one", "none"}},
        {"whilst", {"while"}},
        {"amongst", {"among"}},
        {"hardly", {"barely", "scarcely"}},
        {"off", {"away"}},
        {"nay", {"no"}},
        {"ere", {"before"}},
        // The stem rules read "does" as "doe", a deer.
        {"does", {"do"}, "v."},
        // What the page's selection asks of "don't", "isn't": the part
        // before the apostrophe.
        {"don", {"do"}, "v."},
        {"didn", {"did"}},
        {"doesn", {"does"}},
        {"isn", {"is"}},
        {"wasn", {"was"}},
        {"aren", {"are"}},
        {"weren", {"were"}},
        {"hasn", {"has"}},
        {"hadn", {"had"}},
        {"couldn", {"could"}},
        {"wouldn", {"would"}},
        {"shouldn", {"should"}},
        {"mustn", {"must"}},
        {"needn", {"need"}},
        {"shan", {"shall"}},
        {"ain", {"am", "is"}},
    };
    return words;
}

// British spellings and the American ones the sources use.
const QList<std::pair<QString, QString>>& britishSpellings() {
    static const QList<std::pair<QString, QString>> spellings{
        {"our", "or"},    {"isation", "ization"}, {"ise", "ize"}, {"yse", "yze"}, {"tre", "ter"},
        {"ence", "ense"}, {"ogue", "og"},         {"ae", "e"},    {"ll", "l"},
    };
    return spellings;
}

// Lines of the first row, then the lines of the others that are new.
HeadwordRow joined(const QList<HeadwordRow>& parts, const QString& phonetic) {
    HeadwordRow row{phonetic, {}, {}};
    for (const HeadwordRow& part : parts) {
        for (const QString& line : part.translations)
            if (!row.translations.contains(line))
                row.translations << line;
        for (const QString& tag : part.partsOfSpeech)
            if (!row.partsOfSpeech.contains(tag))
                row.partsOfSpeech << tag;
    }
    return row;
}

// The row with its lines of one part of speech first ("v. 行く" before
// "n. 碁" for "went").
HeadwordRow ofPartOfSpeechFirst(HeadwordRow row, const QString& partOfSpeech) {
    std::stable_partition(
        row.translations.begin(), row.translations.end(),
        [&partOfSpeech](const QString& line) { return line.startsWith(partOfSpeech + " "); });
    return row;
}

// The stem the lookup would find, in the order it tries them.
QString firstStemWithRow(const QString& word, const HeadwordRows& rows) {
    for (const QString& stem : WordStems::stems(word))
        if (rows.contains(stem))
            return stem;
    return QString();
}

bool reached(const QString& word, const HeadwordRows& rows) {
    return rows.contains(word) || !firstStemWithRow(word, rows).isEmpty();
}

bool isAdjective(const QString& word, const HeadwordRows& english) {
    return english.value(word).partsOfSpeech.contains("adj.");
}

// The adjective of a comparative or superlative: "greater" great, "bigger"
// big, "happier" happy, "larger" large.
QString comparedAdjective(const QString& word, const HeadwordRows& english) {
    QString stem;
    if (word.endsWith("est"))
        stem = word.chopped(3);
    else if (word.endsWith("er"))
        stem = word.chopped(2);
    if (stem.size() < 2)
        return QString();
    QStringList candidates{stem, stem + "e"};
    if (stem.back() == stem[stem.size() - 2])
        candidates << stem.chopped(1);
    if (stem.endsWith(u'i'))
        candidates << stem.chopped(1) + "y";
    for (const QString& candidate : candidates)
        if (isAdjective(candidate, english))
            return candidate;
    return QString();
}

} // namespace

bool WordForms::isSingleWord(const QString& word) {
    static const QRegularExpression single("^[\\p{L}\\p{N}]+(-[\\p{L}\\p{N}]+)*$");
    return single.match(word).hasMatch();
}

void WordForms::readExceptions(QTextStream& lines, const QString& partOfSpeech) {
    while (!lines.atEnd()) {
        const QStringList parts = lines.readLine().split(u' ', Qt::SkipEmptyParts);
        if (parts.size() < 2 || !isSingleWord(parts[0]))
            continue;
        QList<Base>& bases = m_bases[parts[0].toLower()];
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString base = parts[i].toLower();
            const bool known = std::any_of(bases.begin(), bases.end(),
                                           [&base](const Base& b) { return b.word == base; });
            if (base != parts[0] && isSingleWord(base) && !known)
                bases << Base{base, partOfSpeech};
        }
    }
}

void WordForms::readSenseCounts(QTextStream& lines) {
    while (!lines.atEnd()) {
        const QStringList parts = lines.readLine().split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const qint64 count = parts.size() == 3 ? parts[2].toLongLong(&ok) : 0;
        const qsizetype lemmaEnd = parts.value(0).indexOf(u'%');
        if (ok && count > 0 && lemmaEnd > 0)
            m_senseCounts[parts[0].left(lemmaEnd).toLower()] += count;
    }
}

void WordForms::readPertainyms(QTextStream& adjectives, const QByteArray& nouns) {
    // "02984105 01 a 01 presidential 0 006 + 10467395 n 0103 … \ 10467179 n 0101 | …":
    // the synset's words (their count in hexadecimal), then its pointers, each
    // a symbol, a synset, its part of speech and the source and target words'
    // numbers; "\" to a noun is the noun the adjective pertains to.
    static const QRegularExpression marker("\\([a-z]+\\)$");
    const auto wordsOf = [](const QStringList& fields, int* count) {
        bool ok = false;
        *count = fields.value(3).toInt(&ok, 16);
        QStringList words;
        for (int w = 0; ok && w < *count && 4 + 2 * w < fields.size(); ++w)
            words << fields[4 + 2 * w].toLower().remove(marker);
        return words;
    };
    while (!adjectives.atEnd()) {
        const QString line = adjectives.readLine();
        if (line.startsWith(u' '))
            continue; // the licence
        const QStringList fields = line.section(" | ", 0, 0).split(u' ', Qt::SkipEmptyParts);
        int count = 0;
        const QStringList words = wordsOf(fields, &count);
        if (words.size() != count)
            continue;
        bool ok = false;
        const int pointers = fields.value(4 + 2 * count).toInt(&ok);
        for (int p = 0; ok && p < pointers; ++p) {
            const qsizetype at = 5 + 2 * count + 4 * p;
            if (at + 3 >= fields.size())
                break;
            if (fields[at] != "\\" || fields[at + 2] != "n")
                continue;
            const qint64 offset = fields[at + 1].toLongLong();
            const int source = fields[at + 3].left(2).toInt(nullptr, 16);
            const int target = fields[at + 3].mid(2).toInt(nullptr, 16);
            const qsizetype end = nouns.indexOf('\n', offset);
            if (offset < 0 || end < 0 || source < 1 || source > words.size() || target < 1)
                continue;
            const QStringList synset = QString::fromUtf8(nouns.mid(offset, end - offset))
                                           .section(" | ", 0, 0)
                                           .split(u' ', Qt::SkipEmptyParts);
            int nounCount = 0;
            const QStringList nounWords = wordsOf(synset, &nounCount);
            if (synset.value(0).toLongLong() != offset || target > nounWords.size())
                continue;
            const QString noun = QString(nounWords[target - 1]).replace(u'_', u' ');
            QStringList& bases = m_pertainyms[words[source - 1]];
            if (!bases.contains(noun))
                bases << noun;
        }
    }
}

void WordForms::readWordList(QTextStream& lines) {
    static const QRegularExpression plain("^[a-z]+$");
    while (!lines.atEnd()) {
        const QString word = lines.readLine().trimmed();
        // Names (capitalised) and possessives are no word forms to give senses.
        if (plain.match(word).hasMatch())
            m_words.insert(word);
    }
}

WordForms::Counts WordForms::apply(HeadwordRows* rows, const HeadwordRows& english) const {
    Counts counts;
    const HeadwordRows sources = *rows;
    addIrregularForms(rows, sources, &counts);
    addClosedClassWords(rows, &counts);
    addDerivedForms(rows, english, &counts);
    leaveOutUnreachablePhrases(rows, &counts);
    // A word given another's senses keeps its own pronunciation, where known.
    for (auto it = rows->begin(); it != rows->end(); ++it)
        if (it->phonetic.isEmpty() && !sources.contains(it.key()))
            it->phonetic = english.value(it.key()).phonetic;
    return counts;
}

void WordForms::addIrregularForms(HeadwordRows* rows, const HeadwordRows& sources,
                                  Counts* counts) const {
    // WordNet lists no plural that its own rules make, "-men" of "-man" among
    // them ("women"); the lookup's stem rules do not make it.
    QHash<QString, QList<Base>> irregular = m_bases;
    for (const QString& word : m_words)
        if (word.endsWith("men") && !irregular.contains(word))
            irregular.insert(word, {Base{word.chopped(3) + "man", "n."}});
    for (auto it = irregular.cbegin(); it != irregular.cend(); ++it) {
        const QString& form = it.key();
        QList<Base> bases;
        for (const Base& base : *it)
            if (sources.contains(base.word))
                bases << base;
        if (bases.isEmpty())
            continue;
        const auto own = sources.constFind(form);
        // "stopped": the lookup's stem rules find "stop" and show it.
        const QString stemHit = firstStemWithRow(form, sources);
        if (own == sources.constEnd() &&
            std::any_of(bases.begin(), bases.end(),
                        [&stemHit](const Base& base) { return base.word == stemHit; }))
            continue;
        const bool comparison = std::all_of(it->begin(), it->end(), [](const Base& base) {
            return base.partOfSpeech == "adj." || base.partOfSpeech == "adv.";
        });
        if (own != sources.constEnd() && comparison)
            continue;
        std::stable_sort(bases.begin(), bases.end(), [this](const Base& a, const Base& b) {
            return senseCount(a.word) > senseCount(b.word);
        });
        bases = bases.mid(0, kBasesKept);
        QList<HeadwordRow> baseRows;
        for (const Base& base : bases)
            baseRows << ofPartOfSpeechFirst(sources.value(base.word), base.partOfSpeech);
        QList<HeadwordRow> parts = baseRows;
        QString phonetic;
        if (own != sources.constEnd()) {
            phonetic = own->phonetic;
            // A Latin or Greek plural with a row of its own is a word of its
            // own ("media" are no spiritualists, "data" no datums).
            const bool learnedPlural =
                std::all_of(bases.begin(), bases.end(),
                            [](const Base& base) { return base.partOfSpeech == "n."; }) &&
                (form.endsWith(u'a') || form.endsWith(u'i') || form.endsWith("ae"));
            // "might": "may" has no verb senses in the Chinese table, only
            // "五月" (the month) among its others; but "led" is no noun
            // ("LED") for want of a verb sense of "lead".
            const QString tag = bases.first().partOfSpeech + " ";
            static const QRegularExpression labelled("^[a-z]+\\. ");
            const bool ownOfAnotherKind =
                !own->translations.isEmpty() &&
                std::all_of(own->translations.begin(), own->translations.end(),
                            [&tag](const QString& line) {
                                return labelled.match(line).hasMatch() && !line.startsWith(tag);
                            });
            const bool baseHasNoneOfItsKind =
                std::none_of(baseRows.begin(), baseRows.end(), [&tag](const HeadwordRow& row) {
                    return std::any_of(
                        row.translations.begin(), row.translations.end(),
                        [&tag](const QString& line) { return line.startsWith(tag); });
                });
            const bool wordOfItsOwn =
                learnedPlural || (baseHasNoneOfItsKind && !ownOfAnotherKind) ||
                (senseCount(form) > 0 && senseCount(form) * 2 >= senseCount(bases.first().word));
            if (wordOfItsOwn)
                parts.prepend(own.value());
            else
                parts.append(own.value());
        }
        rows->insert(form, joined(parts, phonetic));
        ++counts->forms;
    }
}

void WordForms::addClosedClassWords(HeadwordRows* rows, Counts* counts) const {
    for (const ClosedClassWord& closed : closedClassWords()) {
        if (rows->contains(closed.word))
            continue;
        for (const QString& source : closed.related) {
            if (const auto row = rows->constFind(source); row != rows->constEnd()) {
                const HeadwordRow led = ofPartOfSpeechFirst(row.value(), closed.partOfSpeech);
                rows->insert(closed.word, joined({led}, QString()));
                ++counts->closedClass;
                break;
            }
        }
    }
}

void WordForms::addDerivedForms(HeadwordRows* rows, const HeadwordRows& english,
                                Counts* counts) const {
    const HeadwordRows sources = *rows;
    QStringList words = m_words.values();
    words.sort();
    for (const QString& word : std::as_const(words)) {
        if (reached(word, sources))
            continue;
        QStringList candidates;
        for (const auto& [british, american] : britishSpellings())
            if (word.contains(british))
                candidates << QString(word).replace(british, american);
        candidates << comparedAdjective(word, english);
        // "seeing", "agreeing": the "-ing" rules take a doubled letter off.
        if (word.endsWith("ing") && word.size() > 5)
            candidates << word.chopped(3);
        // "fond" is glossed only with the preposition it takes: "fond of".
        for (const char* preposition : {"of", "to", "with", "for", "in", "on", "at", "from"})
            candidates << word + " " + preposition;
        candidates << m_pertainyms.value(word);
        for (const QString& candidate : std::as_const(candidates)) {
            const auto base = sources.constFind(candidate);
            if (candidate.isEmpty() || base == sources.constEnd())
                continue;
            rows->insert(word, joined({base.value()}, QString()));
            ++counts->derived;
            break;
        }
    }
}

void WordForms::leaveOutUnreachablePhrases(HeadwordRows* rows, Counts* counts) {
    static const QRegularExpression firstWord("^[\\p{L}\\p{N}-]+");
    for (auto it = rows->begin(); it != rows->end();) {
        const QString first = firstWord.match(it.key()).captured();
        if (isSingleWord(it.key()) || (first.size() < it.key().size() && rows->contains(first))) {
            ++it;
            continue;
        }
        it = rows->erase(it);
        ++counts->phrasesLeftOut;
    }
}
