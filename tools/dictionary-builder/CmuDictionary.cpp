/*
 * Loads CMU Pronouncing Dictionary entries as ARPAbet strings under each lowercase word and turns
 * them into IPA with stress marks. read collects every variant of a word under one key. readings
 * returns a stressed citation form and the first-listed form, and hasWeakForm tells whether a word
 * has both stressed and unstressed variants. toIpa maps each symbol through phone, keeps only the
 * last primary stress as primary, and puts each stress mark before the longest legal English onset
 * ahead of its vowel, as isOnset decides.
 */
#include "CmuDictionary.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

struct Phone {
    QString ipa;
    bool vowel = false;
    int stress = -1; // 0 none, 1 primary, 2 secondary; -1 for consonants
    QString arpabet;
};

// Consonants map directly. A vowel needs a stress digit 0–2 as its third character: "AH0" gives ə
// with stress 0, "EY1" gives eɪ with stress 1. Anything else, including a vowel with no digit,
// gives nothing.
std::optional<Phone> phone(const QString& symbol) {
    static const QHash<QString, QString> vowels{
        {"AA", "ɑ"},  {"AE", "æ"},  {"AO", "ɔ"}, {"AW", "aʊ"}, {"AY", "aɪ"},
        {"EH", "ɛ"},  {"EY", "eɪ"}, {"IH", "ɪ"}, {"IY", "i"},  {"OW", "oʊ"},
        {"OY", "ɔɪ"}, {"UH", "ʊ"},  {"UW", "u"}};
    static const QHash<QString, QString> consonants{
        {"B", "b"},  {"CH", "t͡ʃ"}, {"D", "d"}, {"DH", "ð"}, {"F", "f"},  {"G", "ɡ"},
        {"HH", "h"}, {"JH", "d͡ʒ"}, {"K", "k"}, {"L", "l"},  {"M", "m"},  {"N", "n"},
        {"NG", "ŋ"}, {"P", "p"},   {"R", "ɹ"}, {"S", "s"},  {"SH", "ʃ"}, {"T", "t"},
        {"TH", "θ"}, {"V", "v"},   {"W", "w"}, {"Y", "j"},  {"Z", "z"},  {"ZH", "ʒ"}};
    if (const auto consonant = consonants.constFind(symbol); consonant != consonants.cend())
        return Phone{*consonant, false, -1, symbol};
    if (symbol.size() != 3 || symbol[2] < u'0' || symbol[2] > u'2')
        return std::nullopt;
    const QString base = symbol.left(2);
    const int stress = symbol[2].digitValue();
    // The unstressed ones are the weak vowels of "about" and "butter".
    if (base == "AH")
        return Phone{stress == 0 ? "ə" : "ʌ", true, stress, base};
    if (base == "ER")
        return Phone{stress == 0 ? "ɚ" : "ɝ", true, stress, base};
    if (const auto vowel = vowels.constFind(base); vowel != vowels.cend())
        return Phone{*vowel, true, stress, base};
    return std::nullopt;
}

// Consonants that can begin an English syllable together: a stress mark goes
// before them ("ˈkʌntɹi", "ɪnˈstɛd").
bool isOnset(const QList<Phone>& phones, qsizetype from, qsizetype to) {
    // An empty range is always an onset, so toIpa's search stops at the vowel itself at the
    // latest. A lone consonant is an onset unless it is NG; longer runs must match a cluster in
    // the list exactly.
    QStringList symbols;
    for (qsizetype i = from; i < to; ++i)
        symbols << phones[i].arpabet;
    if (symbols.size() <= 1)
        return symbols.isEmpty() || symbols.first() != "NG";
    static const QStringList clusters{
        "P R", "B R",  "T R",   "D R",   "K R",   "G R",   "F R",   "TH R",  "SH R", "P L", "B L",
        "K L", "G L",  "F L",   "S L",   "S P",   "S T",   "S K",   "S M",   "S N",  "S F", "S W",
        "T W", "D W",  "K W",   "G W",   "TH W",  "P Y",   "B Y",   "F Y",   "V Y",  "K Y", "G Y",
        "M Y", "HH Y", "S P R", "S T R", "S K R", "S P L", "S K W", "S K Y", "S P Y"};
    return clusters.contains(symbols.join(u' '));
}

} // namespace

void CmuDictionary::read(QTextStream& lines) {
    // Lines look like "word": "PHONES", inside a JSON object; any other line, such as a brace, is
    // skipped.
    static const QRegularExpression entry(R"re(^\s*"([^"]+)":\s*"([A-Z0-9 ]+)",?\s*$)re");
    static const QRegularExpression numbered(R"(\(\d+\)$)");
    while (!lines.atEnd()) {
        const QRegularExpressionMatch match = entry.match(lines.readLine());
        if (!match.hasMatch())
            continue;
        QString word = match.captured(1).toLower();
        // Variants such as "read(2)" are stored under "read", in file order.
        word.remove(numbered);
        m_readings[word] << match.captured(2).simplified();
    }
}

namespace {
bool stressed(const QString& arpabet) {
    return arpabet.contains(u'1');
}
} // namespace

// Returns up to two IPA forms: first the first reading with a primary stress (or the first reading
// when none has one), then the first listed. Duplicates and readings with unknown symbols drop
// out, so an entry whose first reading is stressed yields one form.
QStringList CmuDictionary::readings(const QString& word) const {
    const QStringList all = m_readings.value(word.toLower());
    if (all.isEmpty())
        return {};
    const auto citation = std::ranges::find_if(all, stressed);
    QStringList kept;
    for (const QString& arpabet : {citation == all.end() ? all.first() : *citation, all.first()})
        if (const QString ipa = toIpa(arpabet); !ipa.isEmpty() && !kept.contains(ipa))
            kept << ipa;
    return kept;
}

bool CmuDictionary::hasWeakForm(const QString& word) const {
    const QStringList all = m_readings.value(word.toLower());
    // True only for a word listed both with and without a primary stress.
    return std::ranges::any_of(all, stressed) && !std::ranges::all_of(all, stressed);
}

QString CmuDictionary::toIpa(const QString& arpabet) {
    QList<Phone> phones;
    for (const QString& symbol : arpabet.split(u' ', Qt::SkipEmptyParts)) {
        const std::optional<Phone> p = phone(symbol);
        // One unknown symbol makes the whole reading fail with an empty string.
        if (!p)
            return QString();
        phones << *p;
    }
    const qsizetype vowels =
        std::count_if(phones.begin(), phones.end(), [](const Phone& p) { return p.vowel; });
    // Compounds have two ("nearby" "N IH1 R B AY1"): the last leads.
    bool primary = false;
    // Walking backwards, the first 1 met stays primary and every earlier 1 becomes 2: "N IH1 R B
    // AY1" becomes N IH2 R B AY1, written ˌnɪɹˈbaɪ.
    for (auto it = phones.rbegin(); it != phones.rend(); ++it)
        if (it->stress == 1) {
            if (primary)
                it->stress = 2;
            primary = true;
        }
    QString ipa;
    qsizetype written = 0; // phones already in `ipa`
    qsizetype afterVowel = 0;
    for (qsizetype i = 0; i < phones.size(); ++i) {
        if (!phones[i].vowel)
            continue;
        // Words with one vowel get no mark. For a stressed vowel, the onset search starts just
        // after the previous vowel and drops consonants from the front until the rest form a legal
        // onset. In "IH0 N S T EH1 D", N S T fails and S T passes, so ɪn is written, then ˈ,
        // giving ɪnˈstɛd.
        if (vowels > 1 && phones[i].stress > 0) {
            qsizetype onset = afterVowel;
            while (!isOnset(phones, onset, i))
                ++onset;
            for (; written < onset; ++written)
                ipa += phones[written].ipa;
            ipa += phones[i].stress == 1 ? u'ˈ' : u'ˌ';
        }
        afterVowel = i + 1;
    }
    // Writes whatever follows the last mark; with no marks this writes every phone.
    for (; written < phones.size(); ++written)
        ipa += phones[written].ipa;
    return ipa;
}
