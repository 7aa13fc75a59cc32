#include "Ecdict.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kHeader = "word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,"
                           "exchange,detail,audio\n";

} // namespace

TEST(Ecdict, ReadsQuotedFieldsAndSkipsBrokenRows) {
    const QByteArray csv =
        kHeader +
        // Quoted commas, doubled quotes and a line break inside quotes.
        "run,rʌn,\"n. a \"\"run\"\"\nv. move fast\",\"n. 跑, 赛跑\\nvi. 跑\",,5,1,zk gk,208,202,"
        "p:ran/i:running/3:runs,,\r\n"
        // Too few fields.
        "broken,row\n"
        // Forms of a learner's word are kept, those of another word not.
        "ran,,,v. 跑(run的过去式),,,,,0,0,0:run/1:p,,\n"
        "snored,,,v. 打鼾,,,,,0,0,0:snore/1:p,,\n"
        "snore,,,v. 打鼾,,,,,0,0,,,\n"
        // A quote left open loses only its own row.
        "open,,\"n. never closed,n. 开,,,,,9,9,,,\n"
        "US,ju:'es,,abbr. 美国,,,,,100,100,,,\n"
        "us,ʌs,,pron. 我们,,5,1,zk,50,40,,,\n"
        "last,lɑ:st,,a. 最后的,,5,1,zk,60,60,,,";
    QString error;
    const auto ecdict = Ecdict::parse(csv, &error);
    ASSERT_TRUE(ecdict) << error.toStdString();
    QStringList words;
    for (const EcdictEntry& entry : ecdict->entries())
        words << entry.word;
    EXPECT_EQ(words, (QStringList{"run", "ran", "US", "us", "last"}));
    EXPECT_EQ(ecdict->skipped(), 2);

    const EcdictEntry* run = ecdict->find("Run");
    ASSERT_TRUE(run);
    ASSERT_EQ(run->lines.size(), 2);
    EXPECT_EQ(run->lines[1].partOfSpeech, "v.");
    EXPECT_EQ(run->frq, 202);
    EXPECT_EQ(ecdict->formsOf("run"), (QStringList{"ran", "running", "runs"}));
    EXPECT_EQ(ecdict->find("ran")->lines[0].words, QStringList{QString::fromUtf8("跑")});
    // The lower-case row answers its word, whatever order the file has.
    ASSERT_TRUE(ecdict->find("us"));
    EXPECT_EQ(ecdict->find("us")->word, "us");
    EXPECT_EQ(ecdict->find("US")->word, "us");
    EXPECT_FALSE(ecdict->find("snore"));
    EXPECT_FALSE(ecdict->find("snored"));
    EXPECT_FALSE(ecdict->find("open"));
    EXPECT_EQ(ecdict->find("last")->lines[0].partOfSpeech, "adj.");
}

TEST(Ecdict, OtherFilesAreRefused) {
    for (const char* bad : {"", "word,definition\nrun,to go fast\n", "\"word\",phonetic"}) {
        SCOPED_TRACE(bad);
        QString error;
        EXPECT_FALSE(Ecdict::parse(bad, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}
