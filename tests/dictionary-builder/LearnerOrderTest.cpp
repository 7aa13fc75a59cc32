// The order a learner reads a row's senses in, on small fixtures of
// WordNet's sense counts, EDICT's common entries and the first-lines table.
#include "LearnerOrder.h"
#include "JapaneseCommonness.h"
#include "WordNetSenses.h"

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
        // A polite or humble verb comes after the plain ones.
        {"come", {"v. 着く; いらっしゃる, 参る; 来る"}, "v. 来る; 着く; 参る, いらっしゃる"},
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

namespace {

// A lexicon, kanjidic, EDICT and WordNet as small as the Japanese rules need.
struct JapaneseFixture {
    JapaneseCommonness commonness;
    WordNetSenses senses;
    LearnerOrder order;

    JapaneseFixture() {
        QString lexicon =
            "学校,1285,1285,1624,名詞,一般,*,*,*,*,学校,ガッコウ,ガッコー\n"
            "無視,1283,1283,4032,名詞,サ変接続,*,*,*,*,無視,ムシ,ムシ\n"
            "遅い,19,19,4774,形容詞,自立,*,*,形容詞・アウオ段,基本形,遅い,オソイ,オソイ\n"
            "遅れる,619,619,6000,動詞,自立,*,*,一段,基本形,遅れる,オクレル,オクレル\n"
            "安全,1287,1287,3000,名詞,形容動詞語幹,*,*,*,*,安全,アンゼン,アンゼン\n";
        QTextStream lexiconLines(&lexicon);
        commonness.readIpadic(lexiconLines);
        QString kanjidic = "晩 4854 U6669 B72 G6 S12 F1424 N2149 バン {nightfall}\n";
        QTextStream kanjidicLines(&kanjidic);
        commonness.readKanjidic(kanjidicLines);

        // WordNet: "interest" is first curiosity, then a charge for money.
        const QByteArray first = "05682950 09 n 01 interest 0 000 | a sense of concern with and "
                                 "curiosity about someone or something; \"an interest in music\"\n";
        // Syria and the benthos are places (lexicographer file 15).
        const QByteArray data = "  licence\n" + first +
                                "13318584 21 n 01 interest 0 000 | a fixed charge for borrowing "
                                "money\n"
                                "09033333 15 n 01 Syria 0 000 | a republic in the Middle East\n"
                                "09218495 15 n 01 benthos 0 000 | the bottom of a sea or lake\n"
                                "10020890 18 n 03 doctor 0 doc 0 physician 0 000 | a licensed "
                                "medical practitioner\n"
                                "10787470 18 n 02 dame 0 doll 0 000 | informal terms for a "
                                "(young) woman\n"
                                "03219135 06 n 01 doll 0 000 | a small replica of a person\n";
        const qsizetype second = data.indexOf("13318584");
        const auto at = [&data](const char* offset) {
            return QString("%1").arg(data.indexOf(offset), 8, 10, QChar('0'));
        };
        // "doll" is first a toy: no synonym of "dame".
        QString index = QString("interest n 2 0 2 2 %1 %2\nsyria n 1 0 1 0 %3\n"
                                "benthos n 1 0 1 0 %4\ndoc n 1 0 1 0 %5\ndoctor n 1 0 1 0 %5\n"
                                "dr n 1 0 1 0 %5\n"
                                "dame n 1 0 1 0 %6\ndoll n 2 0 2 0 %7 %6\n")
                            .arg(data.indexOf(first), 8, 10, QChar('0'))
                            .arg(second, 8, 10, QChar('0'))
                            .arg(at("09033333"), at("09218495"), at("10020890"), at("10787470"),
                                 at("03219135"));
        QTextStream indexLines(&index);
        senses.read(indexLines, data, "n.");
        QString counts = "interest%1:09:00:: 1 62\ninterest%1:21:00:: 2 14\n"
                         "economic%3:01:00:: 1 70\ncolonial%3:01:00:: 1 5\n"
                         "based%3:00:00:: 1 18\nbase%2:31:00:: 1 75\n"
                         "used%5:00:00:old:00 1 6\nuse%2:34:01:: 1 624\nlift%1:06:00:: 1 9\n";
        QTextStream senseCounts(&counts);
        senses.readSenseCounts(senseCounts);
        QTextStream orderCounts(&counts);
        order.readSenseCounts(orderCounts);

        QString edict =
            "利子 [りし] /(n) interest (on a loan)/(P)/\n"
            "興味 [きょうみ] /(n) interest (in something)/curiosity/zest/(P)/\n"
            "辞書 [じしょ] /(n) (1) dictionary/lexicon/(n) (2) (arch) letter of "
            "resignation/(P)/\n"
            "字引 [じびき] /(n) dictionary/(P)/\n"
            "教える [おしえる] /(v1,vt) (1) to teach/to instruct/(v1,vt) (2) to tell/to "
            "inform/(P)/\n"
            "申し上げる [もうしあげる] /(v1,vt) (1) (hum) to say/to tell/(P)/\n"
            "遅い [おそい] /(adj-i) (1) slow/(adj-i) (2) late (in the day)/(P)/\n"
            "経済的 [けいざいてき] /(adj-na) economic/economical/(P)/\n"
            "土着 [どちゃく] /(n,vs) (1) indigenousness/(adj-no) (2) native/indigenous/\n"
            "基づく [もとづく] /(v5k,vi) to be grounded on/to be based on/(P)/\n"
            "中古 [ちゅうこ] /(adj-no,n) used/second-hand/(P)/\n"
            "持ち上げる [もちあげる] /(v1,vt) to lift/to raise/(P)/\n";
        QTextStream edictLines(&edict);
        order.readEdict(edictLines);
        QString chinese = "忽略 865 v\n关心 5120 v\n";
        QTextStream chineseLines(&chinese);
        order.readChineseWords(chineseLines);
    }

    void measure(const QHash<QString, QList<LearnerOrder::SenseNote>>& notes) {
        order.setJapaneseMeasures(&commonness, &senses, notes);
    }
};

} // namespace

TEST(LearnerOrder, JapaneseLinesLeadWithTheOrdinaryWordOfTheCommonestSense) {
    JapaneseFixture f;
    const QString interest = "n. 利子, 利息; 興味, 関心";
    f.measure({{"interest\t" + interest,
                {{"利子, 利息", "finance: price of credit"},
                 {"興味, 関心", "great attention and concern from someone"}}}});
    const struct Case {
        const char* word;
        QString line;
        const char* first;
    } cases[] = {
        // WordNet's commonest sense, where EDICT glosses both alike.
        {"interest", interest, "n. 興味, 関心; 利子, 利息"},
        // A shorter gloss list in EDICT weighs less than FreeDict's order.
        {"dictionary", "n. 辞書, 辞典, 字典, 字書, 字引", "n. 辞書, 字引, 辞典, 字典, 字書"},
        // No humble verb first.
        {"tell", "v. 申し上げる, 教える", "v. 教える, 申し上げる"},
        // A verb leads no adjective's line, nor a word IPADIC does not know:
        // EDICT's adjective does.
        {"late", "adj. 晩い, 遅れる", "adj. 遅い; 晩い, 遅れる"},
        // No reading of another word, no Chinese word.
        {"school", "n. 学校, がっこう", "n. 学校"},
        {"ignore", "v. 忽略, 無視", "v. 無視"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        HeadwordRows rows{{c.word, HeadwordRow{{}, {c.line}, {}}}};
        f.order.orderJapanese(&rows);
        EXPECT_EQ(rows[c.word].translations.first(), QString::fromUtf8(c.first));
    }
}

TEST(LearnerOrder, JapaneseRowsForAdverbsAdjectivesAndRareWords) {
    JapaneseFixture f;
    f.measure({});
    HeadwordRows rows{
        {"safe", HeadwordRow{{}, {"adj. 安全な; 無事"}, {}}},
        {"slow", HeadwordRow{{}, {"v. 遅れる", "adj. 遅い"}, {}}},
        {"sexual", HeadwordRow{{}, {"adj. 性的"}, {}}},
        {"school", HeadwordRow{{}, {"n. 学校"}, {}}},
        {"economic", HeadwordRow{{}, {"n. 経済学"}, {}}},
        {"colonial", HeadwordRow{{}, {"n. 植民地"}, {}}},
        {"rhetorical", HeadwordRow{{}, {"n. 修辞学"}, {}}},
        {"three", HeadwordRow{{}, {"n. 三", "num. 三"}, {}}},
    };
    EXPECT_EQ(
        f.order.leadWithAdjectives(&rows, {{"colonial", {"colony"}}, {"rhetorical", {"rhetoric"}}}),
        3);
    EXPECT_EQ(rows["economic"].translations.first(), QString::fromUtf8("adj. 経済的"));
    EXPECT_EQ(rows["colonial"].translations.first(), QString::fromUtf8("adj. 植民地の"));
    // WordNet's texts never had "rhetorical"; it pertains to a noun all the same.
    EXPECT_EQ(rows["rhetorical"].translations.first(), QString::fromUtf8("adj. 修辞学の"));
    EXPECT_EQ(rows["three"].translations.first(), QString::fromUtf8("n. 三"));

    EXPECT_EQ(
        f.order.addAdverbRows(&rows, {"safely", "slowly", "sexually", "schoolly", "economically"}),
        4);
    const std::pair<const char*, const char*> adverbs[] = {{"safely", "adv. 安全に"},
                                                           {"slowly", "adv. 遅く"},
                                                           {"sexually", "adv. 性的に"},
                                                           {"economically", "adv. 経済的に"}};
    for (const auto& [word, line] : adverbs)
        EXPECT_EQ(rows[word].translations, QStringList{QString::fromUtf8(line)}) << word;
    EXPECT_FALSE(rows.contains("schoolly"));

    // The adjective of a country and its people, not of any place.
    rows.insert("syria", HeadwordRow{{}, {"n. シリア"}, {}});
    rows.insert("benthos", HeadwordRow{{}, {"n. ベントス"}, {}});
    EXPECT_EQ(f.order.addDemonymRows(&rows, {{"syrian", {"syria"}}, {"benthic", {"benthos"}}}), 1);
    EXPECT_EQ(rows["syrian"].translations,
              (QStringList{QString::fromUtf8("adj. シリアの"), QString::fromUtf8("n. シリア人")}));
    EXPECT_FALSE(rows.contains("benthic"));

    // A word WordNet knows reads as another word of its commonest sense; a
    // word of two letters is left alone.
    rows.insert("doctor", HeadwordRow{{}, {"v. 治療する", "n. 医者"}, {}});
    rows.insert("doll", HeadwordRow{{}, {"n. 人形"}, {}});
    EXPECT_EQ(f.order.addSynonymRows(&rows, {"doc", "dame", "dr"}), 1);
    EXPECT_EQ(rows["doc"].translations, QStringList{QString::fromUtf8("n. 医者")});
    EXPECT_FALSE(rows.contains("dame"));

    EXPECT_EQ(f.order.addRareEdictRows(&rows, {"indigenous", "safe"}), 1);
    EXPECT_TRUE(rows["indigenous"].translations.join("\n").contains(QString::fromUtf8("土着")));
}

// A form in "-ed" reads as a form: its own sense where WordNet sees it as an
// adjective and EDICT glosses it, else a verb, never its base's noun.
TEST(LearnerOrder, JapaneseFormsLeadWithTheirOwnSenseOrAVerb) {
    JapaneseFixture f;
    f.measure({});
    HeadwordRows rows{{"base", HeadwordRow{{}, {"n. 塩基; 基地"}, {}}},
                      {"use", HeadwordRow{{}, {"v. 使う"}, {}}},
                      {"lift", HeadwordRow{{}, {"n. エレベーター"}, {}}}};
    EXPECT_EQ(f.order.leadFormsWithVerbs(&rows, {"lifted"}), 1);
    EXPECT_EQ(rows["lifted"].translations.first(), QString::fromUtf8("v. 持ち上げる"));
    // "used" is far more often the verb's than the adjective "second-hand".
    EXPECT_EQ(f.order.leadFormsWithTheirOwnSense(&rows, {"based", "used"}), 1);
    EXPECT_EQ(rows["based"].translations,
              (QStringList{QString::fromUtf8("v. 基づく"), QString::fromUtf8("n. 塩基; 基地")}));
    EXPECT_FALSE(rows.contains("used"));
}
