/*
 * Checks how CC-CEDICT entries, a Chinese word-frequency list and English word facts become rows
 * keyed by English headword. readWordList reads "word count tag" lines into ChineseWordFacts;
 * build reduces each entry's glosses to headwords, ranks each headword's Chinese words, groups
 * them by part of speech where the English facts allow, and writes each word with its tone-marked
 * pinyin after a no-break space. The helpers build entries, read a word list from a string and
 * spell expected lines with "_" for that space.
 */
#include "EnglishChineseTable.h"

#include <gtest/gtest.h>

namespace {

// Aggregate initialisation in member order: simplified, pinyin, glosses; any later members are
// value-initialised.
CedictEntry entry(const char* simplified, const char* pinyin, QStringList glosses) {
    return CedictEntry{QString::fromUtf8(simplified), pinyin, glosses};
}

QHash<QString, ChineseWordFacts> wordList(const char* text) {
    // The stream reads the QString in place, so data must outlive it; both are locals and
    // readWordList returns before either goes.
    QString data = QString::fromUtf8(text);
    QTextStream lines(&data);
    return EnglishChineseTable::readWordList(lines);
}

// "_" stands for the no-break space between a word and its pinyin.
QString zh(const char* text) {
    return QString::fromUtf8(text).replace(u'_', QChar(0xa0));
}

QString translation(const QMap<QString, EnglishChineseTable::Row>& rows, const char* word) {
    // value() yields a default Row for a missing headword, so an absent word reads as an empty
    // translation instead of failing.
    return rows.value(word).translation;
}

} // namespace

TEST(EnglishChineseTable, TheWordListGivesCountsAndTags) {
    // Of these lines, "broken line" and "数 x n" have no numeric count and the empty line holds
    // nothing, so three words remain; "跑 11414" has no tag and is still kept.
    const auto words = wordList("学习 13482 v\n狼 2679 n\n跑 11414\nbroken line\n数 x n\n\n"
                                "跑 20 v\n");
    EXPECT_EQ(words.size(), 3);
    EXPECT_EQ(words.value(QString::fromUtf8("学习")).count, 13482);
    EXPECT_EQ(words.value(QString::fromUtf8("学习")).tag, "v");
    // The larger count of a word listed twice.
    EXPECT_EQ(words.value(QString::fromUtf8("跑")).count, 11414);
}

// The ranking on a few entries as CC-CEDICT has them: the common word
// first, whatever order the entries come in.
TEST(EnglishChineseTable, TheCommonWordComesFirst) {
    const QList<CedictEntry> entries{
        entry("经营", "jing1 ying2", {"to engage in (business etc); to run; to operate"}),
        entry("奔跑", "ben1 pao3", {"to run"}),
        entry("跑", "pao3",
              {"to run", "to run away", "to escape", "to run around (on errands etc)",
               "(of a gas or liquid) to leak or evaporate", "(verb complement) away", "off"}),
        entry("蜂", "feng1", {"bee", "wasp"}),
        entry("蜜蜂", "mi4 feng1", {"bee", "honeybee"}),
        entry("去", "qu4", {"to go", "to go to (a place)", "to leave"}),
        entry("于", "yu2", {"to go", "to take", "sentence-final interrogative particle"}),
        entry("往", "wang3", {"(literary) to go (in a direction)", "towards"}),
        entry("中心", "zhong1 xin1", {"center; heart; core"}),
        entry("心", "xin1", {"heart", "mind", "intention", "center", "core"}),
        entry("心田", "xin1 tian2", {"heart (one's innermost being)"}),
    };
    // Count alone does not decide the leader: 蜂 counts 1266 against 蜜蜂's 360, yet 蜜蜂 must lead
    // "bee".
    const auto words = wordList("经营 7456 vn\n奔跑 616 v\n跑 11414 v\n蜂 1266 n\n蜜蜂 360 n\n"
                                "去 40000 v\n于 106176 p\n往 20000 p\n中心 23969 n\n"
                                "心 25236 n\n心田 100 n\n");
    const auto rows = EnglishChineseTable::build(entries, words, {});
    // With no English facts given, "run" still gets "v." from its "to" glosses while "bee" gets no
    // label, so either form of the leader is accepted.
    for (const auto& [word, first] : {std::pair{"run", "跑"}, std::pair{"bee", "蜜蜂"},
                                      std::pair{"go", "去"}, std::pair{"heart", "心"}}) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(translation(rows, word).startsWith(QString("v. ") + QString::fromUtf8(first)) ||
                    translation(rows, word).startsWith(QString::fromUtf8(first)))
            << translation(rows, word).toStdString();
    }
    // Traced: 跑 11414, then 经营 7456, then 奔跑 616, with "jing1 ying2" written as jīngyíng.
    EXPECT_EQ(translation(rows, "run"), zh("v. 跑_pǎo, 经营_jīngyíng, 奔跑_bēnpǎo"));
    EXPECT_EQ(translation(rows, "bee"), zh("蜜蜂_mìfēng, 蜂_fēng"));
    // "wasp" only appears among 蜂's glosses, so 蜂 is its one word.
    EXPECT_EQ(translation(rows, "wasp"), zh("蜂_fēng"));
}

TEST(EnglishChineseTable, VariantsSurnamesAndArchaicSensesGiveNoWord) {
    const QList<CedictEntry> entries{
        entry("五", "wu3", {"five"}),
        entry("㐅", "wu3", {"old variant of 五[wu3]"}),
        entry("李", "Li3", {"surname Li"}),
        entry("古", "gu3", {"(archaic) five"}),
        entry("3D打印", "san1 D da3 yin4", {"to 3D print; 3D printing", "five"}),
    };
    const auto rows = EnglishChineseTable::build(entries, {}, {});
    // Only "five" gets a row: the variant, the surname and the archaic sense give no headword, and
    // 3D打印, though one gloss is "five", is not among five's words either.
    EXPECT_EQ(rows.keys(), QStringList{"five"});
    EXPECT_EQ(translation(rows, "five"), zh("五_wǔ"));
}

TEST(EnglishChineseTable, PartsOfSpeechGroupTheWordsAndFreeDictGivesThePhonetic) {
    const QList<CedictEntry> entries{
        entry("学习", "xue2 xi2", {"to learn", "to study"}),
        entry("书房", "shu1 fang2", {"study (room)", "studio"}),
        entry("研究", "yan2 jiu1", {"research", "a study", "to research", "to look into"}),
        entry("容易", "rong2 yi4", {"easy; straightforward", "likely; liable to; apt to"}),
        entry("狼", "lang2", {"wolf"}),
        entry("甲", "jia3", {"one", "two", "three", "four", "five"}),
        entry("乙", "yi3", {"five"}),
        entry("丙", "bing3", {"five"}),
        entry("丁", "ding1", {"five"}),
    };
    const auto words = wordList("学习 13482 v\n书房 500 n\n研究 35029 vn\n容易 8676 a\n甲 10 n\n"
                                "乙 9 n\n丙 8 n\n丁 7 n\n");
    // The English facts give the phonetic and the parts of speech the headword takes; "wolf" lists
    // the noun twice.
    const QHash<QString, EnglishWordFacts> english{{"study", {"ˈstʌdi", {"n.", "v."}}},
                                                   {"easy", {"ˈizi", {"adj.", "adv."}}},
                                                   {"wolf", {"wʊlf", {"n.", "n."}}}};
    const auto rows = EnglishChineseTable::build(entries, words, english);
    EXPECT_EQ(rows.value("study").phonetic, QString::fromUtf8("ˈstʌdi"));
    // 研究 ("a study") and 书房 ("study (room)") fill the noun line and 学习 ("to study") the verb line;
    // lines are joined by a literal backslash-n.
    EXPECT_EQ(translation(rows, "study"), zh("n. 研究_yánjiū, 书房_shūfáng\\nv. 学习_xuéxí"));
    // Two parts of speech known: the Chinese word's tag chooses.
    EXPECT_EQ(translation(rows, "easy"), zh("adj. 容易_róngyì"));
    EXPECT_EQ(translation(rows, "wolf"), zh("n. 狼_láng"));
    // Unknown to FreeDict: no phonetic, no part of speech; at most three words.
    EXPECT_TRUE(rows.value("five").phonetic.isEmpty());
    // 甲 is left out despite its count of 10, while 乙 9, 丙 8 and 丁 7 follow in count order with no
    // label.
    EXPECT_EQ(translation(rows, "five"), zh("乙_yǐ, 丙_bǐng, 丁_dīng"));
}

// The popover's label shows four lines of 200 pixels, the pronunciation
// taking one: long words with their pinyin leave room for fewer of them.
TEST(EnglishChineseTable, WordsThePopoverCannotShowAreLeftOut) {
    // Six syllables of pinyin make each long word wide enough that the line has room for only one.
    const char* pinyin = "zhuang1 zhuang1 zhuang1 zhuang1 zhuang1 zhuang1";
    const QList<CedictEntry> entries{
        entry("甲甲甲甲甲甲", pinyin, {"long"}), entry("乙乙乙乙乙乙", pinyin, {"long"}),
        entry("丙丙丙丙丙丙", pinyin, {"long"}), entry("丁", "ding1", {"short"}),
        entry("戊", "wu4", {"short"}),           entry("己", "ji3", {"short"})};
    const auto rows = EnglishChineseTable::build(entries, {}, {});
    // No comma means a single word was kept for "long".
    EXPECT_EQ(translation(rows, "long").count(u','), 0) << translation(rows, "long").toStdString();
    // All three short words fit; they come out as 丁, 己, 戊.
    EXPECT_EQ(translation(rows, "short"), zh("丁_dīng, 己_jǐ, 戊_wù"));
}

// The lookup tries "cities" before "city": a plural FreeDict does not know
// gives its words to the singular.
TEST(EnglishChineseTable, PluralsJoinTheirSingular) {
    const QList<CedictEntry> entries{
        entry("城市", "cheng2 shi4", {"city"}),   entry("城邑", "cheng2 yi4", {"cities"}),
        entry("狼群", "lang2 qun2", {"wolves"}),  entry("狼", "lang2", {"wolf"}),
        entry("新闻", "xin1 wen2", {"news"}),     entry("新", "xin1", {"new"}),
        entry("眼镜", "yan3 jing4", {"glasses"}), entry("玻璃", "bo1 li5", {"glass"}),
        entry("草地", "cao3 di4", {"grass"}),
    };
    const auto words = wordList("城市 30000 n\n城邑 1000 n\n狼 2000 n\n狼群 100 n\n");
    const QHash<QString, EnglishWordFacts> english{{"city", {}}, {"wolf", {}},  {"news", {}},
                                                   {"new", {}},  {"glass", {}}, {"grass", {}}};
    // "cities", "wolves" and "glasses" get no rows of their own; "news" is known to the English
    // facts, so it stays its own headword rather than joining "new".
    const auto rows = EnglishChineseTable::build(entries, words, english);
    EXPECT_EQ(rows.keys(), (QStringList{"city", "glass", "grass", "new", "news", "wolf"}));
    // The singular's word leads and the plural's follows: 城市 30000, then 城邑 1000; for "glass", 玻璃
    // and then 眼镜 from "glasses", none going to "grass".
    EXPECT_EQ(translation(rows, "city"), zh("城市_chéngshì, 城邑_chéngyì"));
    EXPECT_EQ(translation(rows, "wolf"), zh("狼_láng, 狼群_lángqún"));
    EXPECT_EQ(translation(rows, "news"), zh("新闻_xīnwén"));
    EXPECT_EQ(translation(rows, "glass"), zh("玻璃_bōli, 眼镜_yǎnjìng"));
}

// The word list counts a character over all its readings: a rare reading
// ("没" mò, to end; "页" xié, head) keeps only the part the words holding it
// give that reading, so the common word comes first.
TEST(EnglishChineseTable, ARareReadingOfACharacterDoesNotTakeItsCount) {
    const QList<CedictEntry> entries{
        entry("没", "mei2", {"(negative prefix for verbs) have not; not"}),
        entry("没", "mo4", {"drowned", "to end", "to die", "to inundate"}),
        entry("没有", "mei2 you3", {"haven't; hasn't; doesn't exist", "to not have"}),
        entry("淹没", "yan1 mo4", {"to submerge; to drown; to flood"}),
        entry("截止", "jie2 zhi3", {"to end; to close", "(electricity) cut-off"}),
        entry("页", "xie2", {"head"}),
        entry("页", "ye4", {"page", "leaf"}),
        entry("网页", "wang3 ye4", {"web page"}),
        entry("头", "tou2",
              {"head", "hair style", "the top", "end", "beginning or end", "a stub", "remnant",
               "chief", "boss", "side", "aspect", "first", "leading",
               "classifier for pigs or livestock"}),
        entry("头", "tou5", {"suffix for nouns"}),
        entry("头发", "tou2 fa5", {"hair (on the head)"}),
        entry("石头", "shi2 tou5", {"stone"}),
        // One reading only: its count stays whole.
        entry("跑", "pao3", {"to run"}),
        entry("奔跑", "ben1 pao3", {"to run"}),
    };
    // Holding 没 with mò, only 淹没 524 exists against 没有 87597 with méi, so 没 mò keeps only a small
    // share of 52407 and 截止 2547 leads "end".
    const auto words = wordList("没 52407 v\n没有 87597 v\n淹没 524 v\n截止 2547 v\n页 4911 m\n"
                                "网页 3066 n\n头 28177 n\n头发 5000 n\n石头 3000 n\n跑 11414 v\n"
                                "奔跑 616 v\n");
    const auto rows = EnglishChineseTable::build(entries, words, {});
    EXPECT_TRUE(translation(rows, "end").startsWith(zh("v. 截止_jiézhǐ")))
        << translation(rows, "end").toStdString();
    // 页 xié gets only a small share for the same reason, so 头 tóu leads "head".
    EXPECT_TRUE(translation(rows, "head").startsWith(zh("头_tóu")))
        << translation(rows, "head").toStdString();
    EXPECT_EQ(translation(rows, "page"), zh("页_yè"));
    // 跑 has one reading, so its 11414 stays whole and it leads 奔跑 616.
    EXPECT_EQ(translation(rows, "run"), zh("v. 跑_pǎo, 奔跑_bēnpǎo"));
}
