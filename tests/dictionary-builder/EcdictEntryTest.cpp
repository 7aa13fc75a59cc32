#include "EcdictEntry.h"

#include <gtest/gtest.h>

namespace {

// A row's fields as ECDICT's columns have them, up to `exchange`.
QList<QByteArray> fields(const char* word, const char* translation, const char* exchange = "",
                         const char* bnc = "0", const char* tag = "", const char* pos = "") {
    return {word, "wɝd",   "n. an English definition", translation, pos, "3", "1", tag, bnc,
            "12", exchange};
}

QStringList lineTexts(const EcdictEntry& entry) {
    QStringList texts;
    for (const EcdictEntry::Line& line : entry.lines)
        texts << (line.domain ? "[domain] " : line.partOfSpeech + " ") + line.words.join(", ");
    return texts;
}

} // namespace

TEST(EcdictEntry, TranslationsBecomeCleanLinesByPartOfSpeech) {
    const struct Case {
        const char* translation;
        QStringList lines;
    } cases[] = {
        // vt. and vi. are one verb line; a. and ad. the adjective and adverb.
        {R"(n. 跑, 赛跑\nvi. 跑, 奔跑\nvt. 经营, 管理\na. 熔化的\nad. 快地)",
         {"n. 跑, 赛跑", "v. 跑, 奔跑, 经营, 管理", "adj. 熔化的", "adv. 快地"}},
        // Subjects' lines come after the parts of speech; notes on a form go.
        {"[网络] 胡德\\nn. 黑人（black的复数）\\nrun的过去式和过去分词\\n[计] 作废字符",
         {"n. 黑人", "[domain] 胡德, 作废字符"}},
        // Bracketed notes go with their commas; repeats and words without a
        // Chinese character too.
        {"n. (地势的)起伏, 使(马,鹰等)戴头罩；起伏; = between, [亦作 tweeny]",
         {"n. 起伏, 使戴头罩"}},
        // A name is no sense of the common word.
        {"n. 星期\\nn. 威克斯（姓氏）\\nn. (Weeks)人名；(英)威克斯", {"n. 星期"}},
        // One spelling of a number, whatever ECDICT writes.
        {"num. 十亿, 十亿个\\ninterj. 哦\\nint. 啊", {"num. 十亿, 十亿个", "int. 哦, 啊"}},
        // A label the dictionaries do not use leaves the line unlabelled.
        {"un. 未知", {" 未知"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translation);
        const auto entry = EcdictEntry::fromFields(fields("run", c.translation));
        ASSERT_TRUE(entry);
        EXPECT_EQ(lineTexts(*entry), c.lines);
    }
}

TEST(EcdictEntry, LongListsAreCapped) {
    const auto entry =
        EcdictEntry::fromFields(fields("set", "v. 一, 二, 三, 四, 五, 六, 七, 八, 九, 十, 十一"));
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->lines.size(), 1);
    EXPECT_EQ(entry->lines[0].words.size(), EcdictEntry::kWordsKept);
    EXPECT_EQ(entry->lines[0].words.first(), QString::fromUtf8("一"));
}

TEST(EcdictEntry, ReadsRanksMarksSharesAndForms) {
    const auto entry = EcdictEntry::fromFields(
        fields("Used", "v. 使用", "0:use/1:pd/p:used/d:used/x", "87", "zk gk", "v:80/j:15/n:5"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->word, "Used");
    EXPECT_EQ(entry->phonetic, QString::fromUtf8("wɝd"));
    EXPECT_EQ(entry->bnc, 87);
    EXPECT_EQ(entry->frq, 12);
    EXPECT_EQ(entry->collins, 3);
    EXPECT_TRUE(entry->oxford);
    EXPECT_EQ(entry->tags, (QStringList{"zk", "gk"}));
    EXPECT_EQ(entry->partOfSpeechShares.value("v."), 80);
    EXPECT_EQ(entry->partOfSpeechShares.value("adj."), 15);
    EXPECT_EQ(entry->partOfSpeechShares.value("n."), 5);
    EXPECT_EQ(entry->lemma(), "use");
    EXPECT_EQ(entry->forms.value(u'1'), "pd");
    EXPECT_EQ(entry->forms.value(u'p'), "used");
    EXPECT_FALSE(entry->forms.contains(u'x'));
    ASSERT_TRUE(entry->line("v."));
    EXPECT_FALSE(entry->line("n."));

    const auto unranked =
        EcdictEntry::fromFields({"zzz", "", "", "n. 鼾声", "", "", "", "", "0", "0", ""});
    ASSERT_TRUE(unranked);
    EXPECT_FALSE(unranked->learnerWord());
    EXPECT_TRUE(entry->learnerWord());
    EXPECT_FALSE(EcdictEntry::fromFields({"short", "row"}));
    EXPECT_FALSE(EcdictEntry::fromFields(fields("", "n. 空")));
}
