#include "WordForms.h"
#include "PhoneticChoice.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

void read(const char* text, const std::function<void(QTextStream&)>& reader) {
    QString data = QString::fromUtf8(text);
    QTextStream lines(&data);
    reader(lines);
}

HeadwordRow row(const char* phonetic, const QStringList& lines,
                const QStringList& partsOfSpeech = {}) {
    return HeadwordRow{QString::fromUtf8(phonetic), lines, partsOfSpeech};
}

// Small lists in WordNet's forms and a dictionary in the shape both builds give.
struct Fixture {
    WordForms forms;
    HeadwordRows rows;

    Fixture() {
        read("went go\nsaid say\nare be\nwas be\nground grind\nleft leave\nkept keep\n"
             "made make\nstopped stop\nlying lie\nmight may\nled lead\n",
             [&](auto& l) { forms.readExceptions(l, "v."); });
        read("children child\nleaves leaf leave\nmen man\nmedia medium\n",
             [&](auto& l) { forms.readExceptions(l, "n."); });
        read("better good well\nbest good\nworse bad\n",
             [&](auto& l) { forms.readExceptions(l, "adj."); });
        read("say%2:32:00:: 1 1743\nbe%2:42:03:: 1 10000\nground%1:17:00:: 1 90\n"
             "grind%2:35:00:: 1 10\nleave%2:38:00:: 1 417\nleft%5:00:00:right:00 1 78\n"
             "leaf%1:20:00:: 1 20\nbroken line\n",
             [&](auto& l) { forms.readSenseCounts(l); });
        read("colour\ngreater\nseeing\nperfectly\nAnne\nmen's\nfondant\nfond\nwomen\n"
             "wolves\npresidential\nfederal\n",
             [&](auto& l) { forms.readWordList(l); });
        // WordNet's data files point by byte offset: the nouns' offsets are
        // where their lines begin.
        QByteArray nouns = "  1 This software and database is being provided\n";
        const auto noun = [&nouns](const char* rest) {
            const QByteArray offset = QByteArray::number(nouns.size()).rightJustified(8, '0');
            nouns += offset + ' ' + rest + '\n';
            return QString::fromLatin1(offset);
        };
        const QString president = noun("18 n 02 president 0 chief_executive 0 000 | a head");
        const QString government = noun("14 n 01 federal_government 0 000 | a government");
        QString adjectives =
            QString("  1 This software and database is being provided\n"
                    "02984105 01 a 01 presidential 0 002 + %1 n 0103 \\ %1 n 0101 | of a "
                    "president\n"
                    "02725830 01 a 01 federal 2 001 \\ %2 n 0101 | of a federation\n"
                    "00000001 01 a 01 broken 0 001 \\ 99999999 n 0101 | a stray pointer\n")
                .arg(president, government);
        QTextStream adjectiveLines(&adjectives);
        forms.readPertainyms(adjectiveLines, nouns);
        rows = {
            {"go", row("ɡoʊ", {"n. 碁", "v. 行く"}, {"n.", "v."})},
            {"say", row("seɪ", {"v. 言う"}, {"v."})},
            {"said", row("sɛd", {"det. 前記"}, {"det."})},
            {"be", row("bi", {"v. だ"}, {"v."})},
            {"are", row("ɑɹ", {"n. アール"}, {"n."})},
            {"grind", row("ɡɹaɪnd", {"v. 挽く"}, {"v."})},
            {"ground", row("ɡɹaʊnd", {"n. 地面"}, {"n."})},
            {"leave", row("liv", {"v. 去る"}, {"v."})},
            {"left", row("lɛft", {"adj. 左"}, {"adj."})},
            {"leaf", row("lif", {"n. 葉"}, {"n."})},
            {"child", row("tʃaɪld", {"n. 子供"}, {"n."})},
            {"man", row("mæn", {"n. 男"}, {"n."})},
            {"woman", row("ˈwʊmən", {"n. 女"}, {"n."})},
            {"men", row("mɛn", {}, {})},
            {"medium", row("ˈmidiəm", {"n. 霊媒"}, {"n."})},
            {"media", row("ˈmidiə", {"n. メディア"}, {"n."})},
            {"good", row("ɡʊd", {"adj. 良い"}, {"adj."})},
            {"better", row("ˈbɛtəɹ", {"adj. より良い"}, {"adj."})},
            {"bad", row("bæd", {"adj. 悪い"}, {"adj."})},
            {"in", row("ɪn", {"prep. 中"}, {"prep."})},
            {"can", row("kæn", {"n. 缶", "v. できる"}, {"n.", "v."})},
            {"color", row("ˈkʌləɹ", {"n. 色"}, {"n."})},
            {"great", row("ɡɹeɪt", {"adj. 大きい"}, {"adj."})},
            {"see", row("si", {"v. 見る"}, {"v."})},
            {"perfect", row("ˈpɝfɪkt", {"adj. 完全"}, {"adj."})},
            {"wolf", row("wʊlf", {"n. 狼"}, {"n."})},
            {"fondant", row("", {"n. フォンダン"})},
            {"fond of", row("", {"好き"})},
            {"made in china", row("", {"中国製"})},
            {"kept man", row("", {"囲われ者"})},
            {"keep", row("kip", {"v. 保つ"}, {"v."})},
            {"may", row("meɪ", {"n. 五月"}, {"n."})},
            {"might", row("maɪt", {"可能"}, {})},
            {"lead", row("lid", {"n. 率いる"}, {"n."})},
            {"led", row("ˌɛlˌiːˈdiː", {"n. LED"}, {"n."})},
            {"stop", row("stɑp", {"v. 止まる"}, {"v."})},
            {"lie", row("laɪ", {"v. 横たわる"}, {"v."})},
            {"lye", row("laɪ", {"n. 灰汁"}, {"n."})},
            {"bare", row("bɛɹ", {"adj. 裸"}, {"adj."})},
            {"president", row("ˈpɹɛzədənt", {"n. 大統領"}, {"n."})},
        };
    }
};

} // namespace

// Each word form as the lookup then finds it: its row's lines, its
// pronunciation; no row at all where the form is left to the lookup's rules.
TEST(WordForms, FormsGetTheirBaseWordsSenses) {
    Fixture f;
    const WordForms::Counts counts = f.forms.apply(&f.rows, f.rows);
    struct Case {
        const char* word;
        QStringList lines; // empty: no row
        const char* phonetic;
    } cases[] = {
        {"went", {"v. 行く", "n. 碁"}, ""},           // the verb's senses first
        {"said", {"v. 言う", "det. 前記"}, "sɛd"},    // base first, own senses after
        {"are", {"v. だ", "n. アール"}, "ɑɹ"},        // "be" before the unit of area
        {"was", {"v. だ"}, ""},                       // no row of its own before
        {"ground", {"n. 地面", "v. 挽く"}, "ɡɹaʊnd"}, // a word more often than a form
        {"left", {"v. 去る", "adj. 左"}, "lɛft"},
        {"leaves", {}, ""}, // rule one of the stems gives "leave"
        {"children", {"n. 子供"}, ""},
        {"men", {"n. 男"}, "mɛn"},
        {"media", {"n. メディア", "n. 霊媒"}, "ˈmidiə"}, // a learned plural of its own leads
        {"kept", {"v. 保つ"}, ""},
        {"might", {"可能", "n. 五月"}, "maɪt"},         // "may" has no verb senses to lead
        {"led", {"n. 率いる", "n. LED"}, "ˌɛlˌiːˈdiː"}, // its own senses are a noun's
        {"stopped", {}, ""},                            // the stem rules reach "stop"
        {"lying", {"v. 横たわる"}, ""},                 // they would reach "lye"
        {"better", {"adj. より良い"}, "ˈbɛtəɹ"},        // a comparison keeps its own row
        {"best", {"adj. 良い"}, ""},                    // and gets one where it has none
        {"worse", {"adj. 悪い"}, ""},
        {"into", {"prep. 中"}, ""},
        {"could", {"v. できる", "n. 缶"}, ""}, // the verb's senses, not the tin
        {"wasn", {"v. だ"}, ""},          // "wasn't" as the page asks it, once "was" has its row
        {"colour", {"n. 色"}, ""},        // British spelling
        {"greater", {"adj. 大きい"}, ""}, // comparative of an adjective
        {"seeing", {"v. 見る"}, ""},      // "-ing" the stem rules miss
        {"wolves", {}, ""},               // the stem rules reach "wolf"
        {"perfectly", {}, ""},            // no rule for "-ly"
        {"anne", {}, ""},                 // names are no forms
        {"fond", {"好き"}, ""},           // glossed as "fond of" only
        {"women", {"n. 女"}, ""},         // "-men" of "-man", as WordNet's own rule has it
        {"kept man", {"囲われ者"}, ""},   // unreachable now that "kept" has a row
        {"made in china", {}, ""},        // "made" has no row: its prefix would reach it
        // The noun a relational adjective pertains to, where it has a row.
        {"presidential", {"n. 大統領"}, ""},
        {"federal", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        if (c.lines.isEmpty()) {
            EXPECT_FALSE(f.rows.contains(c.word));
            continue;
        }
        ASSERT_TRUE(f.rows.contains(c.word));
        EXPECT_EQ(f.rows.value(c.word).translations, c.lines);
        EXPECT_EQ(f.rows.value(c.word).phonetic, QString::fromUtf8(c.phonetic));
    }
    EXPECT_EQ(counts.closedClass, 5); // "into", "could", "couldn", "wasn", "aren"
    EXPECT_EQ(counts.derived, 5);
    EXPECT_EQ(counts.phrasesLeftOut, 1);
}

TEST(WordForms, OneWordIsLettersDigitsAndHyphens) {
    for (const char* word : {"run", "e-mail", "3d", "café", "i-beam"})
        EXPECT_TRUE(WordForms::isSingleWord(QString::fromUtf8(word))) << word;
    for (const char* word : {"made in china", "o'clock", "a.m.", "-ly", "", "well-"})
        EXPECT_FALSE(WordForms::isSingleWord(word)) << word;
}

TEST(PhoneticChoice, TheNearestToTheReferenceWins) {
    struct Case {
        QStringList candidates;
        const char* reference;
        const char* chosen;
    } cases[] = {
        {{"ɹʊn", "ɹʌn"}, "ɹˈʌn", "ɹʌn"},
        {{"jøː", "jɜː", "jɪə", "jɪɹ"}, "jˈɪɹ", "jɪɹ"},
        {{"ɡʊ(d)", "ɡʊd"}, "ɡˈʊd", "ɡʊd"},
        {{"ðeː", "ði", "ðə", "ðɪ", "ˈðiː"}, "ðə", "ðə"},
        {{"ˌaɪtˈiː", "ɘt", "ət", "ɪt"}, "ɪɾ", "ɪt"},
        {{"ˈbɛtə", "ˈbɛtəɹ"}, "bˈɛɾɚ", "ˈbɛtəɹ"},
        {{"ɹʊn", "ɹʌn"}, "", "ɹʊn"}, // no reference: FreeDict's first
        {{}, "ɹˈʌn", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(PhoneticChoice::choose(c.candidates, QString::fromUtf8(c.reference)),
                  QString::fromUtf8(c.chosen));
    }
}
