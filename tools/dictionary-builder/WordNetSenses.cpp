/*
 * Reads WordNet's index and data files for each part of speech, plus its sense counts, and
 * measures how common the sense is that a dictionary explanation describes. read() keeps up to
 * four synsets' stems for each word the tagged texts had, and readSenseCounts() keeps how often
 * each numbered sense was tagged. share() picks the sense whose stems overlap the explanation's
 * most and divides its count by sense 1's. read() also keeps each word's first synset, the other
 * words of that synset and whether it is a place, for synonyms() and isPlace().
 */
#include "WordNetSenses.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// How many of a word's senses are compared: the rarer ones say little.
constexpr int kSensesCompared = 4;

// Dropped by stems() before any cutting, so that glosses do not match each other on words that
// nearly every gloss has.
const QSet<QString>& stopWords() {
    static const QSet<QString> words{
        "the",      "and",    "for",   "with",   "from",       "that",       "this",      "which",
        "into",     "onto",   "are",   "was",    "were",       "been",       "being",     "has",
        "have",     "had",    "its",   "their",  "his",        "her",        "one",       "ones",
        "some",     "any",    "such",  "other",  "who",        "whom",       "what",      "used",
        "using",    "make",   "made",  "etc",    "esp",        "especially", "something", "someone",
        "somebody", "person", "thing", "things", "particular", "certain",    "kind",      "act",
        "not",      "more",   "most",  "very",   "usually",    "often",      "also",      "about",
    };
    return words;
}

} // namespace

// Each run of three or more letters that is no stop word loses at most one suffix, then a final
// "e", and is cut to six letters. So "changes" (chop "es") and "change" (chop "e") both give
// "chang", and "interesting" gives "intere". A stem that `leftOut` begins with is skipped, so a
// word's gloss never matches on the word itself. Repeats are kept once, in the order met.
QStringList WordNetSenses::stems(const QString& text, const QString& leftOut) {
    static const QRegularExpression word("[a-z]+");
    const QString left = leftOut.toLower();
    QStringList result;
    for (auto it = word.globalMatch(text.toLower()); it.hasNext();) {
        QString w = it.next().captured();
        if (w.size() < 3 || stopWords().contains(w))
            continue;
        // The first suffix that leaves three letters wins, and "es" is tried before "s": "boxes"
        // gives "box", not "boxe".
        for (const char* suffix : {"ing", "ed", "es", "s", "ly"})
            if (w.endsWith(QLatin1String(suffix)) && w.size() - qsizetype(strlen(suffix)) >= 3) {
                w.chop(qsizetype(strlen(suffix)));
                break;
            }
        if (w.endsWith(u'e') && w.size() > 3)
            w.chop(1);
        w = w.left(6);
        if (!left.isEmpty() && left.startsWith(w))
            continue;
        if (!result.contains(w))
            result << w;
    }
    return result;
}

void WordNetSenses::read(QTextStream& index, const QByteArray& data, const QString& partOfSpeech) {
    while (!index.atEnd()) {
        const QString line = index.readLine();
        if (line.startsWith(u' '))
            continue; // the licence
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const int synsets = fields.value(2).toInt(&ok);
        // Field 2 is the number of synsets. The line must hold that many offsets after its first
        // four fields, or it is skipped.
        if (!ok || synsets <= 0 || fields.size() < 4 + synsets)
            continue;
        const QString lemma = QString(fields[0]).replace(u'_', u' ');
        // The synset offsets end the line, and the first of them is the word's commonest sense.
        const qint64 firstSense = fields[fields.size() - synsets].toLongLong();
        m_firstSenses.insert(lemma + u' ' + partOfSpeech, firstSense);
        // Only the first part of speech read that gives the word other synset words keeps them.
        // main reads nouns first, so a noun's synonyms win over a verb's.
        if (const qint64 first = firstSense; first > 0 && !m_synonyms.contains(lemma)) {
            const QStringList head =
                QString::fromUtf8(data.mid(first, data.indexOf('\n', first) - first))
                    .section(" | ", 0, 0)
                    .split(u' ', Qt::SkipEmptyParts);
            static const QRegularExpression marker("\\([a-z]+\\)$");
            // Field 3 of a synset line is its word count in hexadecimal. Each word is followed by
            // one more field, hence the step of two from field 4.
            const int count = head.value(3).toInt(nullptr, 16);
            QStringList words;
            for (int w = 0; w < count && 4 + 2 * w < head.size(); ++w) {
                const QString synonym =
                    head[4 + 2 * w].toLower().remove(marker).replace(u'_', u' ');
                if (synonym != lemma && !words.contains(synonym))
                    words << partOfSpeech + u' ' + synonym;
            }
            if (!words.isEmpty())
                m_synonyms.insert(lemma, words);
        }
        if (partOfSpeech == "n.") {
            // "08993288 15 n 01 Saudi_Arabia …": the second field is the
            // lexicographer file, 15 for places.
            const qint64 first = fields[fields.size() - synsets].toLongLong();
            if (first > 0 && data.mid(first + 9, 3) == "15 ")
                m_places << lemma;
        }
        // The field before the offsets counts the senses the tagged texts had. A word with none
        // gets no senses, and share() answers -1 for it.
        const int tagged = fields.value(fields.size() - synsets - 1).toInt(&ok);
        if (!ok || tagged <= 0)
            continue;
        QList<QStringList> senses;
        // Index order is taken as sense order: share() reads entry s as sense number s + 1.
        for (int s = 0; s < synsets && s < kSensesCompared; ++s) {
            const qint64 offset = fields[fields.size() - synsets + s].toLongLong();
            const qsizetype end = data.indexOf('\n', offset);
            if (offset <= 0 || end < 0)
                break;
            const QString synset = QString::fromUtf8(data.mid(offset, end - offset));
            // The gloss without its quoted examples, and the synset's words.
            QString gloss = synset.section(" | ", 1);
            static const QRegularExpression examples("\"[^\"]*\"");
            gloss.remove(examples);
            const QStringList head = synset.section(" | ", 0, 0).split(u' ', Qt::SkipEmptyParts);
            const int count = head.value(3).toInt(nullptr, 16);
            QString words;
            for (int w = 0; w < count && 4 + 2 * w < head.size(); ++w)
                words += " " + QString(head[4 + 2 * w]).replace(u'_', u' ');
            senses << stems(gloss + " " + words, lemma);
        }
        m_senses.insert(lemma + u' ' + partOfSpeech, senses);
    }
}

namespace {

QString typeOf(const QString& partOfSpeech) {
    return partOfSpeech == "n."     ? "1"
           : partOfSpeech == "v."   ? "2"
           : partOfSpeech == "adj." ? "3"
           : partOfSpeech == "adv." ? "4"
                                    : QString();
}

} // namespace

// Counts are summed per key, and a satellite adds to the adjective sense of the same number.
// "say%2:32:00:: 1 1743" adds 1743 to "say 2 1".
void WordNetSenses::readSenseCounts(QTextStream& lines) {
    while (!lines.atEnd()) {
        const QStringList parts = lines.readLine().split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const qint64 value = parts.size() == 3 ? parts[2].toLongLong(&ok) : 0;
        const qsizetype at = parts.value(0).indexOf(u'%');
        if (!ok || value <= 0 || at <= 0 || at + 1 >= parts[0].size())
            continue;
        // Adjective satellites are numbered among the adjectives.
        QString type = parts[0].mid(at + 1, 1);
        if (type == "5")
            type = "3";
        m_counts[parts[0].left(at).toLower() + u' ' + type + u' ' + parts[1]] += value;
    }
}

double WordNetSenses::share(const QString& word, const QString& partOfSpeech,
                            const QString& explanation) const {
    const auto senses = m_senses.constFind(word + u' ' + partOfSpeech);
    if (senses == m_senses.constEnd())
        return -1;
    const QString key = word + u' ' + typeOf(partOfSpeech) + u' ';
    const qint64 commonest = m_counts.value(key + u'1');
    if (commonest <= 0)
        return -1;
    const QStringList words = stems(explanation, word);
    int best = -1;
    qsizetype bestShared = 0;
    for (qsizetype s = 0; s < senses->size(); ++s) {
        const qsizetype shared = std::count_if(words.begin(), words.end(), [&](const QString& w) {
            return senses->at(s).contains(w);
        });
        // Only a strictly greater overlap wins. A tie therefore keeps the commoner sense, and a
        // sense must share at least one stem to be chosen.
        if (shared > bestShared) {
            best = int(s);
            bestShared = shared;
        }
    }
    if (best < 0)
        return 0;
    // For example, if sense 1 was counted 100 times and the best match, sense 3, 25 times, the
    // result is 0.25. A best sense with no count gives 0.
    return std::min(1.0,
                    double(m_counts.value(key + QString::number(best + 1))) / double(commonest));
}

QStringList WordNetSenses::synonyms(const QString& word) const {
    QStringList result;
    for (const QString& entry : m_synonyms.value(word)) {
        const QString partOfSpeech = entry.section(u' ', 0, 0);
        const QString synonym = entry.section(u' ', 1);
        // A synonym with no entry for this part of speech reads 0 and never matches, since only
        // positive offsets are stored with synonyms.
        if (m_firstSenses.value(synonym + u' ' + partOfSpeech) ==
            m_firstSenses.value(word + u' ' + partOfSpeech))
            result << entry;
    }
    return result;
}
