// The zh-hans.sqlite the build made from CC-CEDICT, as the application and
// the dictionary archive carry it.
#include <QFileInfo>
#include <QRegularExpression>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace {

const std::string kPath = QUILLORY_DICTIONARY_DIR "/zh-hans.sqlite";

QString firstChineseWord(const QString& translation) {
    static const QRegularExpression chinese("[\\x{3400}-\\x{9fff}]+");
    return chinese.match(translation).captured();
}

} // namespace

TEST(BuiltChineseDictionary, CommonWordsHaveTheUsualTranslationFirst) {
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(kPath)));
    SQLite::Database db(kPath, SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "select phonetic, translation from Word where word = ?");
    const std::pair<const char*, QStringList> cases[] = {
        {"study", {"学习", "研究"}}, {"bee", {"蜜蜂"}},         {"orchestra", {"管弦乐队"}},
        {"heart", {"心", "心脏"}},   {"count", {"数", "计算"}}, {"easy", {"容易"}},
        {"scientist", {"科学家"}},   {"wolf", {"狼"}},          {"run", {"跑"}},
        {"make", {"做", "制造"}},
    };
    for (const auto& [word, expected] : cases) {
        SCOPED_TRACE(word);
        query.bind(1, word);
        ASSERT_TRUE(query.executeStep());
        const QString translation = QString::fromStdString(query.getColumn(1).getString());
        EXPECT_TRUE(expected.contains(firstChineseWord(translation))) << translation.toStdString();
        query.reset();
    }
}

TEST(BuiltChineseDictionary, RowsCarryPinyinAndFreeDictPronunciations) {
    SQLite::Database db(kPath, SQLite::OPEN_READONLY);
    EXPECT_GT(db.execAndGet("select count(*) from Word").getInt(), 50000);
    SQLite::Statement row(db, "select phonetic, translation from Word where word = 'scientist'");
    ASSERT_TRUE(row.executeStep());
    EXPECT_FALSE(row.getColumn(0).getString().empty());
    EXPECT_EQ(QString::fromStdString(row.getColumn(1).getString()),
              QString::fromUtf8("n. 科学家") + QChar(0xa0) + "kēxuéjiā");
}

// A downloaded dictionary is checked before it is installed; the built one
// is the same file, so it holds the plain table only.
TEST(BuiltChineseDictionary, HoldsOnlyThePlainWordTable) {
    SQLite::Database db(kPath, SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("select group_concat(type || ' ' || name) from sqlite_master "
                            "where type in ('table', 'view', 'trigger')")
                  .getString(),
              "table Word");
    SQLite::Statement columns(db, "select name from pragma_table_info('Word') order by cid");
    std::vector<std::string> names;
    while (columns.executeStep())
        names.push_back(columns.getColumn(0).getString());
    EXPECT_EQ(names, (std::vector<std::string>{"word", "phonetic", "translation"}));
    EXPECT_EQ(db.execAndGet("pragma integrity_check").getString(), "ok");
    EXPECT_EQ(db.execAndGet("select max(length(word)) <= 64 from Word").getInt(), 1);
}
