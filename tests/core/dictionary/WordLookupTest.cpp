/*
 * Checks how a word is turned into a dictionary hit. WordStems::stems lists candidate stems in a
 * fixed rule order. WordLookup::lookup tries the word itself, then those stems in turn, then a
 * prefix match through DictionaryDatabase::likePattern, and reports which of the three matched.
 */
#include "core/dictionary/WordLookup.h"

#include "core/dictionary/DictionaryDatabase.h"
#include "core/dictionary/WordStems.h"
#include "support/DictionaryFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WordLookupStems, EachRuleInItsOrderOnTheWordItself) {
    // Expected lists are compared whole, so order and duplicates count. "stopped" gives "stoppe"
    // (drop "d"), then "stopp" (drop "ed"), then "stop", and "ted" yields "t" twice.
    struct Case {
        const char* word;
        QStringList stems;
    } cases[] = {
        {"studies", {"studie", "study"}},
        {"stopped", {"stoppe", "stopp", "stop"}},
        {"running", {"run", "runne"}},
        {"making", {"mak", "make"}},
        {"leaves", {"leave", "leaf"}},
        {"wolves", {"wolve", "wolf"}},
        {"ted", {"te", "t", "t"}}, // one character before "ed": not doubled
        {"ding", {"d", "de"}},     // one character before "ing": not doubled
        {"tied", {"tie", "ty"}},   // "ied": rule 2 does not apply
        {"cats", {"cat"}},
        {"STUDIES", {}}, // endings are case-sensitive
        {"is", {}},      // shorter than every rule
        {"sing", {"s", "se"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(WordStems::stems(c.word), c.stems);
    }
}

class WordLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeStemFixture(dir.filePath("ja.sqlite"));
        ASSERT_TRUE(database.checkDictionary());
    }
    QTemporaryDir dir;
    // Declared after dir, so it is built second and takes its path from the live temporary
    // directory. The file at that path is only written in SetUp, and checkDictionary is asserted
    // after that.
    DictionaryDatabase database{dir.filePath("ja.sqlite"), DictionaryDatabase::Access::ReadOnly};
};

TEST_F(WordLookupTest, ExactThenStemsThenPrefix) {
    using M = WordLookup::Match;
    // hitWord is the dictionary word for Exact and Stem, but the query word itself for Prefix and
    // None; translation is empty when nothing matched.
    struct Case {
        const char* word;
        M match;
        const char* hitWord;
        const char* translation;
    } cases[] = {
        {"study", M::Exact, "study", "study-translation"},
        {"studies", M::Stem, "study", "study-translation"},
        {"stopped", M::Stem, "stop", "stop-translation"},
        {"running", M::Stem, "run", "run-translation"},
        {"making", M::Stem, "make", "make-translation"},
        {"leaves", M::Stem, "leave", "leave-translation"}, // rule 1 before the "ves" rule
        {"wolves", M::Stem, "wolf", "wolf-translation"},
        {"stud", M::Prefix, "stud", "student-translation"}, // first in order of word
        {"wol", M::Prefix, "wol", "wolf-translation"},
        {"ted", M::None, "ted", ""},
        {"ding", M::None, "ding", ""},
        {"STUDIES", M::None, "STUDIES", ""},
        {"", M::None, "", ""},
        // LIKE wildcards in the word match only themselves
        {"%", M::None, "%", ""},
        {"s_op", M::None, "s_op", ""},
        {"100%", M::Exact, "100%", "percent"},
        {"100", M::Prefix, "100", "percent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // "leaves" shows that the first stem present in the dictionary wins: "leave" comes before
        // "leaf". "100" reaches the stored "100%" by prefix, while "%" alone matches nothing
        // because its wildcard is escaped.
        const WordLookup::Result result = WordLookup(database).lookup(c.word);
        EXPECT_EQ(result.match, c.match);
        EXPECT_EQ(result.word, c.hitWord);
        EXPECT_EQ(result.row.translation, c.translation);
    }
}

TEST_F(WordLookupTest, RowsReadByColumnNameWithNullAsEmptyAndLineBreaksAsStored) {
    const auto hello = WordLookup(database).tryTranslate("hello");
    ASSERT_TRUE(hello);
    // The expected text holds a backslash and an "n", not a line break, so stored escapes come
    // back unchanged.
    EXPECT_EQ(hello->translation, "first\\nsecond");
    const auto percent = WordLookup(database).tryTranslate("100%");
    ASSERT_TRUE(percent);
    EXPECT_TRUE(percent->phonetic.isEmpty());
    EXPECT_FALSE(WordLookup(database).tryTranslate(QString()));
}

TEST(DictionaryDatabaseLikePattern, EscapesWildcardsAndTheEscapeCharacter) {
    EXPECT_EQ(DictionaryDatabase::likePattern("run"), "run%");
    // In plain characters the input is a%b_c\d. Each "%", "_" and backslash gets a backslash
    // before it, and one "%" is appended for the prefix match.
    EXPECT_EQ(DictionaryDatabase::likePattern("a%b_c\\d"), "a\\%b\\_c\\\\d%");
}
