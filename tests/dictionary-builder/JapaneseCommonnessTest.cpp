// How common a Japanese word is, on a small IPADIC lexicon and kanjidic.
#include "JapaneseCommonness.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// Builds one JapaneseCommonness from a small IPADIC lexicon, then kanjidic, so each test below
// sees both sources.
JapaneseCommonness fixture() {
    JapaneseCommonness commonness;
    // Costs count against the median of words of the same left context
    // (1285 nouns, 772 五段 verbs, 619 一段 verbs).
    QString lexicon = "辞書,1285,1285,5535,名詞,一般,*,*,*,*,辞書,ジショ,ジショ\n"
                      "字引,1285,1285,9622,名詞,一般,*,*,*,*,字引,ジビキ,ジビキ\n"
                      "会社,1285,1285,1752,名詞,一般,*,*,*,*,会社,カイシャ,カイシャ\n"
                      "学校,1285,1285,1624,名詞,一般,*,*,*,*,学校,ガッコウ,ガッコー\n"
                      "家,1285,1285,6518,名詞,一般,*,*,*,*,家,イエ,イエ\n"
                      "安全,1287,1287,3000,名詞,形容動詞語幹,*,*,*,*,安全,アンゼン,アンゼン\n"
                      "作る,772,772,7551,動詞,自立,*,*,五段・ラ行,基本形,作る,ツクル,ツクル\n"
                      "作ら,772,772,7551,動詞,自立,*,*,五段・ラ行,未然形,作る,ツクラ,ツクラ\n"
                      "終わる,772,772,7000,動詞,自立,*,*,五段・ラ行,基本形,終わる,オワル,オワル\n"
                      "終わり,780,780,6000,動詞,自立,*,*,五段・ラ行,連用形,終わる,オワリ,オワリ\n"
                      "拵える,619,619,7150,動詞,自立,*,*,一段,基本形,拵える,コシラエル,コシラエル\n"
                      "遅い,19,19,4774,形容詞,自立,*,*,形容詞・アウオ段,基本形,遅い,オソイ,オソイ\n"
                      "田中,1291,1291,3000,名詞,固有名詞,人名,姓,*,*,田中,タナカ,タナカ\n"
                      "broken line\n";
    // The fixture ends on a line with none of the CSV fields, and the tests below still expect
    // every line before it to count.
    QTextStream lexiconLines(&lexicon);
    commonness.readIpadic(lexiconLines);
    // 拵 is the only character line without an F field, and 晩 is a character of a word the lexicon
    // lacks.
    QString kanjidic = "# KANJIDIC\n"
                       "家 3248 U5bb6 B40 G2 S10 F133 N1295 Wka カ いえ {house}\n"
                       "辞 3C2D U8f9e B160 G4 S13 F633 N4582 ジ {resign}\n"
                       "書 3D71 U66f8 B73 G2 S10 F169 N2164 ショ か.く {write}\n"
                       "字 3B7A U5b57 B39 G1 S6 F485 N1271 ジ あざ {character}\n"
                       "引 3075 U5f15 B57 G2 S4 F218 N1545 イン ひ.く {pull}\n"
                       "晩 4854 U6669 B72 G6 S12 F1424 N2149 バン {nightfall}\n"
                       "拵 4D6C U62f5 B64 S9 N1906 ソン こしら.える {make}\n"
                       "作 3A6E U4f5c B9 G2 S7 F103 N381 サク つく.る {make}\n"
                       "遅 4379 U9045 B162 G8 S12 F833 チ おそ.い {slow}\n"
                       "終 3D2A U7d42 B120 G3 S11 F256 シュウ お.わる {end}\n"
                       "会 3271 U4f1a B9 G2 S6 F4 カイ あ.う {meeting}\n"
                       "社 3C52 U793e B113 G2 S7 F21 シャ やしろ {company}\n"
                       "田 4544 U7530 B102 G1 S5 F90 デン た {rice field}\n"
                       "中 4366 U4e2d B2 G1 S4 F11 チュウ なか {in}\n"
                       "安 3042 U5b89 B40 G3 S6 F144 アン やす.い {relax}\n"
                       "全 4134 U5168 B11 G3 S6 F77 ゼン まった.く {whole}\n";
    QTextStream kanjidicLines(&kanjidic);
    commonness.readKanjidic(kanjidicLines);
    return commonness;
}

} // namespace

TEST(JapaneseCommonness, OrdinaryWordsCostLessThanRareOrStiffOnes) {
    const JapaneseCommonness commonness = fixture();
    // Each pair must rank the first below the second: 辞書 costs 5535 against 字引's 9622 in the same
    // 1285 context; 家 is one character, ranked by kanjidic's F133 rather than its cost 6518; 田中 is
    // a 固有名詞; 終わり sits under left context 780, not the 772 of 終わる.
    const std::pair<const char*, const char*> pairs[] = {
        {"辞書", "字引"},     // a costlier word of the same kind
        {"作る", "拵える"},   // a character the newspapers rarely print
        {"遅い", "晩い"},     // a word IPADIC does not know
        {"家", "拵える"},     // one character: kanjidic's rank, not its cost
        {"会社", "田中"},     // names are no words
        {"安全な", "字引"},   // な, する and ～ are not part of the word
        {"～作る", "拵える"}, // …
        {"終わり", "拵える"}, // a verb's 連用形 is its noun
    };
    for (const auto& [common, rare] : pairs) {
        SCOPED_TRACE(std::string(common) + " " + rare);
        EXPECT_LT(commonness.penalty(QString::fromUtf8(common)),
                  commonness.penalty(QString::fromUtf8(rare)));
    }
    // The lexicon's ordinary noun is known, the proper noun 田中 is not.
    EXPECT_TRUE(commonness.knows(QString::fromUtf8("学校")));
    EXPECT_FALSE(commonness.knows(QString::fromUtf8("田中")));
    // The reading is the katakana ガッコウ turned into hiragana, not the pronunciation ガッコー.
    EXPECT_EQ(commonness.readings(QString::fromUtf8("学校")), QStringList{"がっこう"});
}

TEST(JapaneseCommonness, AdverbsAndPartsOfSpeechOfAdjectives) {
    const JapaneseCommonness commonness = fixture();
    // い becomes く for 遅い; に follows the 形容動詞語幹 安全 with or without な, and 性的, which the lexicon
    // lacks; 良い gives よく; a noun and a verb give nothing.
    const std::pair<const char*, const char*> adverbs[] = {
        {"遅い", "遅く"}, {"安全", "安全に"}, {"安全な", "安全に"}, {"性的", "性的に"},
        {"良い", "よく"}, {"会社", ""},       {"作る", ""},
    };
    for (const auto& [adjective, adverb] : adverbs)
        EXPECT_EQ(commonness.adverbOf(QString::fromUtf8(adjective)), QString::fromUtf8(adverb))
            << adjective;
    // 作る, a verb, is foreign to adj. while the noun 会社 is not; 遅い is foreign to v., but 晩い, which
    // the lexicon lacks, is not.
    EXPECT_TRUE(commonness.foreignTo(QString::fromUtf8("作る"), "adj."));
    EXPECT_FALSE(commonness.foreignTo(QString::fromUtf8("遅い"), "adj."));
    EXPECT_FALSE(commonness.foreignTo(QString::fromUtf8("会社"), "adj."));
    EXPECT_TRUE(commonness.foreignTo(QString::fromUtf8("遅い"), "v."));
    EXPECT_FALSE(commonness.foreignTo(QString::fromUtf8("晩い"), "v."));
}
