/*
 * Parses dictd articles from a FreeDict dictionary. The head line gives the pronunciations and a
 * trailing part-of-speech tag. Each following numbered line (or an unnumbered second line) is a
 * sense of comma-separated translations, and the unnumbered lines after it are English explanation
 * joined onto that sense. FreeDictIndexLine reads one index line and decodes its offset and length
 * from dictd's base-64 digits.
 */
#include "FreeDictEntry.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// A tag missing from the table gives an empty part of speech. "pn" maps to "n." here, and parse()
// marks the entry as a proper noun separately.
QString shortPartOfSpeech(const QString& tag) {
    static const QHash<QString, QString> names{{"n", "n."},
                                               {"pn", "n."},
                                               {"v", "v."},
                                               {"adj", "adj."},
                                               {"adv", "adv."},
                                               {"interjection", "int."},
                                               {"numeral", "num."},
                                               {"preposition", "prep."},
                                               {"pronoun", "pron."},
                                               {"conjunction", "conj."},
                                               {"determiner", "det."},
                                               {"article", "art."},
                                               {"prefix", "pref."},
                                               {"suffix", "suf."}};
    return names.value(tag);
}

// A sense line may end with the number of the next explanation ("止まる 2."),
// which belongs to the English lines below it.
QString withoutTrailingNumber(QString text) {
    // "止まる 2." becomes "止まる"; a number with no whitespace before it is kept.
    static const QRegularExpression trailing("\\s+\\d+\\.$");
    return text.remove(trailing).trimmed();
}
} // namespace

FreeDictEntry FreeDictEntry::parse(const QString& article) {
    FreeDictEntry entry;
    const QStringList lines = article.split(u'\n');
    if (lines.isEmpty())
        return entry;
    const QString head = lines.first();
    static const QRegularExpression phonemic("//([^/]+)//");
    // The single-slash reading is used only when no "//…//" reading was found. It requires a
    // leading space and rejects a reading that starts with "/" or "[".
    static const QRegularExpression phonetic(" /([^/\\[][^/]*)/");
    for (auto it = phonemic.globalMatch(head); it.hasNext();)
        entry.phonetics << it.next().captured(1).trimmed();
    if (entry.phonetics.isEmpty())
        if (const auto single = phonetic.match(head); single.hasMatch())
            entry.phonetics << single.captured(1).trimmed();
    // Some articles mark syllables with dots ([ə.ˈstɹɑ.nə.mɚ]); the others,
    // and the readings made from the CMU dictionary, do not.
    for (QString& reading : entry.phonetics)
        reading.remove(u'.');
    // Drops readings that were empty after trimming or became empty once their dots were removed.
    entry.phonetics.removeAll(QString());
    // The tag must end the head line and hold only lowercase letters and spaces; otherwise
    // partOfSpeech stays empty and properNoun false.
    static const QRegularExpression tag("<([a-z ]+)>\\s*$");
    if (const auto match = tag.match(head); match.hasMatch()) {
        entry.partOfSpeech = shortPartOfSpeech(match.captured(1));
        entry.properNoun = match.captured(1) == "pn";
    }

    static const QRegularExpression numbered("^(\\d+)\\.\\s*(.*)$");
    static const QRegularExpression explanationNumber("^\\s*\\d+\\.\\s*$");
    QStringList seen;
    // Set only after a sense line yields a translation, which guarantees explanations.last()
    // exists whenever an explanation line is appended.
    bool kept = false; // whether the explanations below belong to a kept sense
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i];
        QString translations;
        if (const auto match = numbered.match(line); match.hasMatch())
            translations = match.captured(2);
        else if (i == 1)
            translations = line; // an article of one sense has no number
        else {
            // Skips blank lines and bare explanation numbers such as "2.", so only English text is
            // joined onto the latest kept sense.
            if (kept && !explanationNumber.match(line).hasMatch() && !line.trimmed().isEmpty())
                entry.explanations.last() =
                    (entry.explanations.last() + " " + line.trimmed()).trimmed();
            continue;
        }
        kept = false;
        QStringList terms;
        QStringList all;
        // `seen` spans the whole article, while `all` spans one sense. With senses "学習, 勉強" and
        // "勉強, 書斎", `senses` gets "学習, 勉強" and "書斎", and `allSenses` gets both lines whole.
        for (const QString& term : withoutTrailingNumber(translations).split(u',')) {
            const QString t = term.trimmed();
            if (!t.isEmpty() && !all.contains(t))
                all << t;
            if (!t.isEmpty() && !seen.contains(t)) {
                seen << t;
                terms << t;
            }
        }
        // A sense whose terms all appeared earlier adds nothing to `senses` but still adds to
        // `allSenses`, so `senses` may be shorter than `allSenses`; `allSenses` and `explanations`
        // always grow together.
        if (!terms.isEmpty())
            entry.senses << terms.join(", ");
        if (!all.isEmpty()) {
            entry.allSenses << all.join(", ");
            entry.explanations << QString();
            kept = true;
        }
    }
    return entry;
}

QString FreeDictEntry::text() const {
    if (senses.isEmpty())
        return QString();
    const QString joined = senses.join("; ");
    return partOfSpeech.isEmpty() ? joined : partOfSpeech + " " + joined;
}

// Reads the digits most significant first in base 64: "BA" is 1*64+0 = 64. An empty string or a
// character outside the alphabet gives -1.
qint64 FreeDictIndexLine::decodeNumber(const QString& digits) {
    static const QString alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (digits.isEmpty())
        return -1;
    qint64 value = 0;
    for (const QChar c : digits) {
        const qsizetype digit = alphabet.indexOf(c);
        // Stopping once the value exceeds 2^50 keeps value*64+digit below 2^56+64, inside qint64.
        if (digit < 0 || value > (qint64(1) << 50))
            return -1;
        value = value * 64 + digit;
    }
    return value;
}

FreeDictIndexLine FreeDictIndexLine::parse(const QString& line) {
    const QStringList parts = line.split(u'\t');
    FreeDictIndexLine index;
    // A line without exactly three tab-separated fields gives an empty headword and -1 for both
    // numbers.
    if (parts.size() != 3)
        return index;
    index.headword = parts[0];
    index.offset = decodeNumber(parts[1]);
    index.length = decodeNumber(parts[2]);
    return index;
}
