/*
 * Checks that a FreeDict article parses into phonetics and a one-line text, and that a
 * tab-separated index line parses into headword, offset and length. The text opens on an
 * abbreviated part of speech and joins senses with "; ", dropping English explanation lines;
 * allSenses and explanations keep what the text drops.
 */
#include "FreeDictEntry.h"

#include <gtest/gtest.h>

TEST(FreeDictEntry, ArticlesBecomePartOfSpeechPhoneticAndSenses) {
    struct Case {
        const char* name;
        const char* article;
        const char* phonetic;
        const char* text;
    } cases[] = {
        {"numbered senses", "study //ˈstʌdi// <n>\n1. 学習, 勉強\nmental effort\n2. 書斎\nroom",
         "ˈstʌdi", "n. 学習, 勉強; 書斎"},
        {"one sense without a number", "health //hɛlθ// /[hɛl̪θ]/ <n>\n健康, 体\nstate of being",
         "hɛlθ", "n. 健康, 体"},
        {"explanation numbers after a sense",
         "stop //stɑp// //stɒp// <v>\n1. 止まる 2.\nnot to continue\n 3.\nto cease\n2. 止める, "
         "止まる\nto cause",
         "stɑp", "v. 止まる; 止める"},
        {"single slashes", "blast /blˈast/ <suffix>\n細胞\nan immature cell", "blˈast",
         "suf. 細胞"},
        {"unknown part of speech", "x //eks// <proverb>\n諺\nsaying", "eks", "諺"},
        {"no translation", "ation //ˈeɪʃən// <suffix>\n \n-ation (suffix)", "ˈeɪʃən", ""},
    };
    // The first phonetic wins where an article gives several, single slashes count when there are
    // no double ones, and a trailing "2." or a line's " 3." numbers explanations, not senses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FreeDictEntry entry = FreeDictEntry::parse(QString::fromUtf8(c.article));
        EXPECT_EQ(entry.phonetics.value(0), QString::fromUtf8(c.phonetic));
        EXPECT_EQ(entry.text(), QString::fromUtf8(c.text));
    }
}

// The Japanese ranking reads each sense whole, with its explanation; IPA is
// written without syllable dots.
TEST(FreeDictEntry, SensesWholeWithTheirExplanations) {
    const FreeDictEntry entry = FreeDictEntry::parse(
        QString::fromUtf8("school //ˈsku.l// <n>\n1. 群れ 2.\na group of fish\n 3.\nof whales\n"
                          "2. 学校, 学派\nfollowers\n3. 学校, 大学\nan institution"));
    EXPECT_EQ(entry.phonetics.value(0), QString::fromUtf8("ˈskul"));
    // 学校 is already shown, so the third sense adds only 大学 to the text while allSenses keeps it
    // whole.
    EXPECT_EQ(entry.text(), QString::fromUtf8("n. 群れ; 学校, 学派; 大学"));
    EXPECT_EQ(entry.allSenses,
              (QStringList{QString::fromUtf8("群れ"), QString::fromUtf8("学校, 学派"),
                           QString::fromUtf8("学校, 大学")}));
    EXPECT_EQ(entry.explanations,
              (QStringList{"a group of fish of whales", "followers", "an institution"}));
}

TEST(FreeDictIndexLine, OffsetsInDictdDigits) {
    const FreeDictIndexLine line = FreeDictIndexLine::parse("study\tLvu9\tCH");
    EXPECT_EQ(line.headword, "study");
    // With A–Z as 0–25, a–z as 26–51 and 0–9 as 52–61, "Lvu9" is 11, 47, 46, 61, read as 3079101;
    // "CH" is 2, 7, so 135.
    EXPECT_EQ(line.offset, ((11 * 64 + 47) * 64 + 46) * 64 + 61);
    EXPECT_EQ(line.length, 2 * 64 + 7);
    for (const char* bad : {"study\tLvu9", "study\tL*u9\tCH", "", "a\t\tCH"}) {
        SCOPED_TRACE(bad);
        const FreeDictIndexLine parsed = FreeDictIndexLine::parse(bad);
        EXPECT_TRUE(parsed.headword.isEmpty() || parsed.offset < 0 || parsed.length < 0);
    }
}
