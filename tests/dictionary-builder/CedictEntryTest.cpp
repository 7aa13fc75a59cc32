/*
 * Checks the CC-CEDICT reader and the helpers that turn its glosses into English headwords and its
 * pinyin into tone marks. parseAll reads the npm package's data script into entries, or returns
 * nothing and fills the error string. CedictGlossPart::reduce turns one gloss part into a
 * lower-cased headword, a verb flag for a leading "to", and a penalty above zero when notes
 * qualify it; split cuts a gloss into such parts. pinyinWithToneMarks turns numbered syllables
 * into marked, joined pinyin.
 */
#include "CedictEntry.h"

#include <gtest/gtest.h>

TEST(CedictEntry, ReadsTheDataScriptOfTheNpmPackage) {
    // Five rows, of which only two are kept: the third has an empty simplified form, the fourth no
    // glosses, the fifth too few fields.
    const QByteArray script =
        QByteArrayLiteral("export default {\"all\":[[\"學習\",\"学习\",\"xue2 xi2\",[\"to "
                          "learn\",\"to study\"],[],[]],"
                          "[\"狼\",\"狼\",\"lang2\",\"wolf\",[],[94]],"
                          "[\"x\",\"\",\"x\",\"no simplified form\",[],[]],"
                          "[\"y\",\"y\",\"y\",[],[],[]],[\"short\"]]};\n");
    QString error;
    const auto entries = CedictEntry::parseAll(script, &error);
    ASSERT_TRUE(entries) << error.toStdString();
    ASSERT_EQ(entries->size(), 2);
    EXPECT_EQ((*entries)[0].simplified, QString::fromUtf8("学习"));
    EXPECT_EQ((*entries)[0].pinyin, "xue2 xi2");
    EXPECT_EQ((*entries)[0].glosses, (QStringList{"to learn", "to study"}));
    // The second row gives its gloss as a bare string, not a list, and still becomes a one-item
    // list.
    EXPECT_EQ((*entries)[1].glosses, QStringList{"wolf"});
}

TEST(CedictEntry, OtherFilesAreRefused) {
    // Refused in turn: empty input, the JSON without "export default", an unclosed array, an array
    // where the object with "all" belongs, and a CommonJS export; each must also leave an error
    // message.
    for (const char* bad : {"", "{\"all\":[]}", "export default {\"all\": [", "export default [1]",
                            "module.exports = {\"all\":[]}"}) {
        SCOPED_TRACE(bad);
        QString error;
        EXPECT_FALSE(CedictEntry::parseAll(bad, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A leading "to" marks a verb and goes; "a" goes without marking one. Bracketed or "fig." notes go
// but add a penalty, while "(archaic)", "(old)", "lit.", variants, surnames, "abbr.", "see", "used
// in", "CL:", lone placeholders, long descriptions and unbalanced brackets give no headword at
// all.
TEST(CedictGlossPart, GlossesReduceToEnglishHeadwords) {
    struct Case {
        const char* part;
        const char* headword; // "" when the part names no word
        bool verb;
        bool noted;
    } cases[] = {
        {"to study", "study", true, false},
        {"bee", "bee", false, false},
        {"a study", "study", false, false},
        {"Beijing", "beijing", false, false},
        {"to run (a business)", "run", true, true},
        {"(of a vehicle) to run", "run", true, true},
        {"percent (Tw)", "percent", false, true},
        {"(fig.) heart", "heart", false, true},
        {"fig. to swallow", "swallow", true, true},
        {"(of (sth) nested) wolf", "wolf", false, true},
        {"look out", "look out", false, false},
        {"good-looking", "good-looking", false, false},
        {"variant of 於|于[yu2]", "", false, false},
        {"old variant of 五[wu3]", "", false, false},
        {"surname Li", "", false, false},
        {"abbr. for Israel 以色列[Yi3 se4 lie4]", "", false, false},
        {"see 啃書|啃书[ken3 shu1]", "", false, false},
        {"used in 琵琶[pi2 pa2]", "", false, false},
        {"CL:個|个[ge4]", "", false, false},
        {"(archaic) to go", "", false, false},
        {"earldom or countship (old)", "", false, false},
        {"lit. to gnaw a book", "", false, false},
        {"to do sth for sb", "do", true, true},
        {"to let sb do sth", "let", true, true},
        {"what?", "what", false, false},
        {"sb's", "", false, false},
        {"the emergency number for law enforcement", "", false, false},
        {"Harbin, capital of Heilongjiang", "", false, false},
        {"COVID-19", "", false, false},
        {"x", "", false, false},
        {"unbalanced (brackets", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const auto part = CedictGlossPart::reduce(QString::fromUtf8(c.part));
        if (!*c.headword) {
            EXPECT_FALSE(part) << part->headword.toStdString();
            continue;
        }
        ASSERT_TRUE(part);
        EXPECT_EQ(part->headword, c.headword);
        EXPECT_EQ(part->verb, c.verb);
        // Only the sign of the penalty is checked here, so its size can change without breaking
        // these cases.
        EXPECT_EQ(part->penalty > 0, c.noted);
    }
}

// The words before a placeholder name the sense only when nothing but
// placeholders follows: "to love one's country" is patriotism, not love.
TEST(CedictGlossPart, AWordAfterAPlaceholderMakesAnotherSense) {
    const struct {
        const char* part;
        const char* headword;
        bool another;
    } cases[] = {
        {"to let sb do sth", "let", false},
        {"to do sth for sb", "do", false},
        {"to love one's country", "love", true},
        {"to let sth cool down", "let", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const auto part = CedictGlossPart::reduce(c.part);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->headword, c.headword);
        // A penalty of 3 or more is what marks another sense: "to let sb do sth" is noted above
        // yet stays below 3, while "to let sth cool down" reaches it.
        EXPECT_EQ(part->penalty >= 3, c.another) << part->penalty;
    }
}

TEST(CedictGlossPart, ANameIsTheWordsBeforeTheComma) {
    // The second argument allows a name: the words before the comma, lower-cased. Without it the
    // same gloss is refused, and so are a list of names and the TV title.
    EXPECT_EQ(CedictGlossPart::reduce("Salem, capital of Oregon", true)->headword, "salem");
    EXPECT_EQ(CedictGlossPart::reduce("Beijing", true)->headword, "beijing");
    EXPECT_EQ(CedictGlossPart::reduce("Beijing municipality, capital of the People's Republic "
                                      "of China (abbr. to 京[Jing1])",
                                      true)
                  ->headword,
              "beijing");
    EXPECT_FALSE(CedictGlossPart::reduce("Beijing, Shanghai and Guangzhou", true));
    EXPECT_FALSE(CedictGlossPart::reduce("Salem, capital of Oregon", false));
    EXPECT_FALSE(CedictGlossPart::reduce("Dae Jang Geum TV, a 2003 Korean drama", true));
}

TEST(CedictGlossPart, RegionalAndLiteraryNotesWeighMoreThanContext) {
    // A context note such as "(of a vehicle)" is the baseline; a regional "(Tw)" or a "(literary)"
    // note must weigh strictly more.
    const double context = CedictGlossPart::reduce("(of a vehicle) to run")->penalty;
    EXPECT_GT(CedictGlossPart::reduce("(Tw) to run")->penalty, context);
    EXPECT_GT(CedictGlossPart::reduce("(literary) to run")->penalty, context);
}

TEST(CedictGlossPart, SemicolonsOutsideBracketsSplitAGloss) {
    // A semicolon inside brackets does not split, so "(a party; a meeting)" stays with "to hold";
    // a gloss with no semicolon is one part.
    EXPECT_EQ(CedictGlossPart::split("to make; to produce"),
              (QStringList{"to make", "to produce"}));
    EXPECT_EQ(CedictGlossPart::split("to hold (a party; a meeting); to run"),
              (QStringList{"to hold (a party; a meeting)", "to run"}));
    EXPECT_EQ(CedictGlossPart::split("wolf"), QStringList{"wolf"});
}

// Syllables are joined; the mark falls on the vowel that takes it ("gui4" on i, "liu2" on u,
// "gou3" on o); "u:" becomes ü; tone 5 takes no mark; an apostrophe comes before a vowel-led
// syllable after another ("Xi1 an1" gives "Xī'ān"); a capital starts a new word ("Wan1"); text
// without tone digits stays as it is.
TEST(Pinyin, NumberedSyllablesGetToneMarks) {
    struct Case {
        const char* numbered;
        const char* marked;
    } cases[] = {
        {"xue2 xi2", "xuéxí"},
        {"guan3 xian2 yue4 dui4", "guǎnxiányuèduì"},
        {"shi2 hou5", "shíhou"},
        {"lu:4 se4", "lǜsè"},
        {"nu:3 ren2", "nǚrén"},
        {"gou3", "gǒu"},
        {"Xi1 an1", "Xī'ān"},
        {"hai3 ou1", "hǎi'ōu"},
        {"gui4", "guì"},
        {"liu2", "liú"},
        {"Zhong1 guo2", "Zhōngguó"},
        {"Ji3 nei4 ya4 Wan1", "Jǐnèiyà Wān"},
        {"r5", "r"},
        {"xx", "xx"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numbered);
        EXPECT_EQ(pinyinWithToneMarks(QString::fromUtf8(c.numbered)), QString::fromUtf8(c.marked));
    }
}
