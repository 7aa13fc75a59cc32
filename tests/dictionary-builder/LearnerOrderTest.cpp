// The order a learner reads a row's senses in, on small fixtures of
// WordNet's sense counts, EDICT's common entries and the first-lines table.
#include "LearnerOrder.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

LearnerOrder fixture() {
    LearnerOrder order;
    QString counts = "school%1:14:00:: 1 148\nschool%2:41:00:: 2 2\n"
                     "design%1:09:00:: 1 32\ndesign%2:36:00:: 2 86\n"
                     "very%4:02:00:: 1 300\nvery%5:00:00:same:00 1 9\n"
                     "learn%2:31:00:: 1 154\nlearned%5:00:00:scholarly:00 1 7\n"
                     "help%2:41:00:: 1 80\n";
    QTextStream countLines(&counts);
    order.readSenseCounts(countLines);
    QString edict = "学校 [がっこう] /(n) school/(P)/\n"
                    "会社 [かいしゃ] /(n) (1) company/corporation/(n) (2) workplace/(P)/\n"
                    "仲間 [なかま] /(n) (1) company/fellow/colleague/associate/comrade/(P)/\n"
                    "来る [くる] /(vk,vi) (1) to come (spatially or temporally)/to approach/(P)/\n"
                    "いらっしゃる /(v5aru,vi) (hon) to come/to go/to be/(P)/\n"
                    "世界 [せかい] /(n) (1) the world/society/the universe/(P)/\n"
                    "ワールド /(n) world/(P)/\n"
                    "単に [たんに] /(adv) simply/merely/only/solely/(P)/\n"
                    "只管 [ひたすら] /(adv) simply/earnestly/\n"
                    "設計 [せっけい] /(n,vs) (1) plan/design/layout/(P)/\n"
                    "学校 [がっこう] /(n,vs) school/(P)/\n";
    QTextStream edictLines(&edict);
    order.readEdict(edictLines);
    QString table = "# comment\ncan\tv. ～できる\tv. 能 néng, 可以 kěyǐ\n";
    QTextStream tableLines(&table);
    order.readFirstLines(tableLines, 1);
    return order;
}

} // namespace

TEST(LearnerOrder, JapaneseRowsLeadWithTheCommonestPartOfSpeechAndACommonWord) {
    const LearnerOrder order = fixture();
    const struct Case {
        const char* word;
        QStringList lines;
        const char* first;
    } cases[] = {
        {"school", {"n. 群れ, 魚群; 学派, 学校; 大学"}, "n. 学校, 学派; 群れ, 魚群; 大学"},
        {"company", {"n. 仲間; 会社, 企業; 中隊"}, "n. 会社, 企業; 仲間; 中隊"},
        {"come", {"v. 着く; いらっしゃる, 参る; 来る"}, "v. 来る; いらっしゃる, 参る; 着く"},
        {"world", {"n. ワールド; 世界, 世"}, "n. 世界, 世; ワールド"},
        // WordNet counts "very" an adverb far more often than an adjective.
        {"very", {"adj. 正しく, 正に", "adv. とても, かなり"}, "adv. とても, かなり"},
        {"design", {"n. デザイン", "v. 設計する"}, "v. 設計する"},
        // Interjections go after the parts WordNet counts, affixes last;
        // an interjection comes before a noun WordNet never saw ("oh": 〇,
        // the digit).
        {"help", {"int. 助けて", "v. 手伝う"}, "v. 手伝う"},
        {"oh", {"n. 〇", "int. あ, ああ"}, "int. あ, ああ"},
        {"zyzzyva", {"suf. い", "n. ゾウムシ"}, "n. ゾウムシ"},
        // No counts, no common word: FreeDict's order stays.
        {"zyzzyva", {"n. ゾウムシ", "n. 虫"}, "n. ゾウムシ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        HeadwordRows rows{{c.word, HeadwordRow{{}, c.lines, {}}}};
        order.orderJapanese(&rows);
        EXPECT_EQ(rows[c.word].translations.first(), QString::fromUtf8(c.first));
    }
}

TEST(LearnerOrder, VerbFormsLeadWithTheVerbUnlessTheyAreWordsOfTheirOwn) {
    const LearnerOrder order = fixture();
    HeadwordRows rows{
        {"design", HeadwordRow{"dɪˈzaɪn", {"n. デザイン", "v. 設計する"}, {}}},
        {"learn", HeadwordRow{{}, {"v. 学ぶ, 習う"}, {}}},
        {"learned", HeadwordRow{{}, {"adj. 博学"}, {}}},
        {"meet", HeadwordRow{{}, {"n. 大会", "v. 会う"}, {}}},
        {"meeting", HeadwordRow{{}, {"n. 会議"}, {}}},
        {"test", HeadwordRow{{}, {"v. 試す", "n. 試験"}, {}}},
    };
    order.leadFormsWithVerbs(&rows, {"designed", "designing", "learned", "meeting", "tested"});
    EXPECT_EQ(rows["designed"].translations, QStringList{"v. 設計する"});
    EXPECT_EQ(rows["designing"].translations, QStringList{"v. 設計する"});
    EXPECT_EQ(rows["learned"].translations, (QStringList{"v. 学ぶ, 習う", "adj. 博学"}));
    EXPECT_EQ(rows["meeting"].translations, QStringList{"n. 会議"});
    // The lookup finds "test" and shows its verb first already.
    EXPECT_FALSE(rows.contains("tested"));
}

// A verb that FreeDict gives only as a noun leads its forms with EDICT's
// verb made of one of the row's words; a word WordNet sees mostly as a noun
// gets none.
TEST(LearnerOrder, VerbFormsOfANounOnlyRowLeadWithEdictsVerb) {
    const LearnerOrder order = fixture();
    HeadwordRows rows{{"design", HeadwordRow{"dɪˈzaɪn", {"n. 設計; デザイン"}, {}}},
                      {"school", HeadwordRow{{}, {"n. 学校"}, {}}}};
    EXPECT_EQ(order.leadFormsWithVerbs(&rows, {"designed", "designing", "schooled"}), 2);
    ASSERT_TRUE(rows.contains("designed") && rows.contains("designing"));
    EXPECT_EQ(rows["designed"].translations, (QStringList{"v. 設計する", "n. 設計; デザイン"}));
    EXPECT_EQ(rows["designing"].translations.first(), QString::fromUtf8("v. 設計する"));
    EXPECT_FALSE(rows.contains("schooled"));
}

TEST(LearnerOrder, WordsNoSourceHasGetACommonEdictWordAndTheTableLeads) {
    const LearnerOrder order = fixture();
    HeadwordRows rows{{"can", HeadwordRow{"kæn", {"n. 缶", "v. できる"}, {}}},
                      {"simple", HeadwordRow{{}, {"adj. 簡単"}, {}}}};
    EXPECT_EQ(order.addEdictRows(&rows, {"simply", "simples", "can"}), 1);
    EXPECT_EQ(rows["simply"].translations, QStringList{"adv. 単に"});
    // "simples" reaches "simple" by a stem rule: no row of its own.
    EXPECT_FALSE(rows.contains("simples"));
    order.applyFirstLines(&rows, {});
    EXPECT_EQ(rows["can"].translations,
              (QStringList{QString::fromUtf8("v. ～できる"), "n. 缶", "v. できる"}));
    EXPECT_EQ(rows["can"].phonetic, "kæn");
}
