/*
 * Tests that a Translator built from a DictionarySetup finds a dictionary for the chosen
 * translation language, reduces inflected words to their stem, and returns a record holding the
 * matched word, its phonetic and its translation. The fixture points the resources and documents
 * folders at a temporary directory. A test either writes SQLite fixtures into the resources folder
 * or relies on the dictionary that is available without one. Languages with no dictionary leave
 * the translator unready, with no lookups and no download URL.
 */
#include "learn/Translator.h"

#include "support/DictionaryFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TranslatorTest : public ::testing::Test {
protected:
    // A fatal failure here stops the test before any path is built from an invalid temporary
    // directory.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath("resources"));
        QDir().mkpath(dir.filePath("Documents/Dictionary"));
        setup.resourcesPath = dir.filePath("resources");
        setup.documentPath = dir.filePath("Documents") + "/";
        setup.quilloryUrl = "http://127.0.0.1:1/quillory";
    }
    // Returns a changed copy, so each test picks its language without touching the shared setup.
    DictionarySetup setupFor(const QString& language) const {
        DictionarySetup s = setup;
        s.translationLanguage = language;
        return s;
    }
    QTemporaryDir dir;
    DictionarySetup setup;
};

TEST_F(TranslatorTest, LooksUpTheBuiltJapaneseDictionaryWithStems) {
    // No resource of its own: the dictionary made from FreeDict at build time.
    Translator translator(setupFor("ja"));
    ASSERT_TRUE(translator.bTranslatorReady);
    // The expected URL is quilloryUrl with /download/<language>.zip appended.
    EXPECT_EQ(translator.stringDictionaryDownloadUrl,
              "http://127.0.0.1:1/quillory/download/ja.zip");
    // An inflected form gives the record of its stem: "studies" is looked up and the record's word
    // is "study".
    const auto record = translator.getTranslation("studies");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->word, "study");
    EXPECT_EQ(record->phonetic, "ˈstʌdi");
    EXPECT_TRUE(record->translation.contains("勉強")) << record->translation.toStdString();
    // Parts of speech are kept apart by stored backslash-n pairs.
    EXPECT_TRUE(record->translation.contains("\\nv. ")) << record->translation.toStdString();
    const auto stopped = translator.getTranslation("stopped");
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->word, "stop");
    const auto making = translator.getTranslation("making");
    ASSERT_TRUE(making);
    EXPECT_EQ(making->word, "make");
}

// Both fixture files are written, but zh-hant has no file of its own and is served from the
// zh-hans file, as the last case shows.
TEST_F(TranslatorTest, RecordsForEveryOutcome) {
    writeStemFixture(dir.filePath("resources/ja.sqlite"));
    writeStemFixture(dir.filePath("resources/zh-hans.sqlite"));
    struct Case {
        const char* language;
        const char* word;
        const char* hitWord;
        const char* phonetic;
        const char* translation;
    } cases[] = {
        {"ja", "stopped", "stop", "stɑːp", "stop-translation"},
        {"ja", "wol", "wol", "wʊlf", "wolf-translation"},               // prefix keeps the word
        {"ja", "hello", "hello", "", "first\\nsecond"},                 // stored text unchanged
        {"ja", "zebra", "zebra", "", "Translation Not Found!"},         // no online fallback
        {"zh-hans", "zebra", "zebra", "", ""},                          // left to the server
        {"zh-hant", "studies", "study", "ˈstʌdi", "study-translation"}, // the zh-hans file
    };
    // Each case builds a fresh Translator, so one language's state cannot carry into the next.
    // Found text comes back unchanged, escaped backslash-n pairs included. A miss gives
    // "Translation Not Found!" for ja but an empty translation for zh-hans.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.word);
        Translator translator(setupFor(c.language));
        ASSERT_TRUE(translator.bTranslatorReady);
        const auto record = translator.getTranslation(c.word);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->word, c.hitWord);
        EXPECT_EQ(record->phonetic, c.phonetic);
        EXPECT_EQ(record->translation, c.translation);
    }
}

TEST_F(TranslatorTest, ALanguageWithoutADictionaryIsNeverReady) {
    // An empty language string is handled like any other language without a dictionary.
    for (const char* language : {"en", "ko", ""}) {
        SCOPED_TRACE(language);
        Translator translator(setupFor(language));
        EXPECT_FALSE(translator.bTranslatorReady);
        EXPECT_FALSE(translator.checkDictionary());
        // When the translator is not ready, a lookup yields an empty result rather than a record.
        EXPECT_FALSE(translator.getTranslation("study"));
        EXPECT_TRUE(translator.stringDictionaryDownloadUrl.isEmpty());
    }
}
