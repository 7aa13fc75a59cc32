// The ja.sqlite the build made, past the commonest words: what the popover's
// first sense says for words a news reader looks up.
#include <QRegularExpression>
#include <QString>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace {

const std::string kPath = QUILLORY_DICTIONARY_DIR "/ja.sqlite";

// The first sense: the first line up to its first comma or semicolon.
QString firstSense(SQLite::Database& db, const char* word) {
    SQLite::Statement query(db, "select translation from Word where word = ?");
    query.bind(1, word);
    if (!query.executeStep())
        return QString();
    return QString::fromStdString(query.getColumn(0).getString())
        .section("\\n", 0, 0)
        .section(QRegularExpression("[,;]"), 0, 0);
}

} // namespace

TEST(BuiltJapaneseDictionary, TailWordsOpenOnTheOrdinaryWord) {
    SQLite::Database db(kPath, SQLite::OPEN_READONLY);
    const std::pair<const char*, const char*> cases[] = {
        // The ordinary word, not a stiff, humble or rare one.
        {"late", "adj. 遅い"},
        {"tell", "v. 教える"},
        {"told", "v. 教える"},
        {"dictionary", "n. 辞書"},
        {"set", "v. 置く"},
        // WordNet's commonest sense.
        {"interest", "n. 興味"},
        {"reason", "n. 理由"},
        // No Chinese word in a Japanese line.
        {"ignore", "v. 無視"},
        // Adjectives as adjectives.
        {"economic", "adj. 経済的"},
        {"colonial", "adj. 植民地の"},
        {"rhetorical", "adj. 修辞学の"},
        {"major", "adj. 主たる"},
        // Adverbs made of their adjective.
        {"safely", "adv. 安全に"},
        {"sexually", "adv. 性的に"},
        {"notably", "adv. 顕著に"},
        // The adjective of a country.
        {"syrian", "adj. シリアの"},
        // Forms as forms, not their base's noun.
        {"experienced", "n. 経験豊富"},
        {"distinguished", "adj. 高名"},
        // The Chinese learner's order, where both languages agree.
        {"security", "n. 安全"},
        {"policy", "n. 政策"},
        {"china", "n. 中国"},
        {"release", "n. 釈放"},
        // The part of speech ECDICT leads with, where WordNet counts both
        // alike.
        {"plan", "n. 計画"},
        {"witness", "n. 証人"},
        // A word of the language's own stays.
        {"dog", "n. 犬"},
    };
    for (const auto& [word, expected] : cases)
        EXPECT_EQ(firstSense(db, word), QString::fromUtf8(expected)) << word;
}

TEST(BuiltJapaneseDictionary, FormsReadAsFormsNotAsTheirBasesNoun) {
    SQLite::Database db(kPath, SQLite::OPEN_READONLY);
    for (const char* form : {"based", "lifted"}) {
        const QString sense = firstSense(db, form);
        EXPECT_TRUE(sense.startsWith("v. ")) << form << " " << sense.toStdString();
    }
}

TEST(BuiltJapaneseDictionary, NoReadingsAsSensesNorSyllableDots) {
    SQLite::Database db(kPath, SQLite::OPEN_READONLY);
    SQLite::Statement school(db, "select translation from Word where word = 'school'");
    ASSERT_TRUE(school.executeStep());
    EXPECT_FALSE(QString::fromStdString(school.getColumn(0).getString())
                     .contains(QString::fromUtf8("がっこう")));
    EXPECT_EQ(db.execAndGet("select count(*) from Word where phonetic like '%.%'").getInt(), 0);
}
