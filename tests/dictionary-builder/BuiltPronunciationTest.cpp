// The General American readings of common words in the dictionaries the build
// made: both files carry the same ones, rows made for word forms included.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

// Each word's expected General American reading is compared exactly, stress marks and the tie bar
// in "children" included, so any change in how the build writes IPA shows up here.
TEST(BuiltPronunciation, CommonWordsReadAsInGeneralAmerican) {
    const std::pair<const char*, const char*> words[] = {
        {"is", "ɪz"},      {"was", "wɑz"},      {"an", "æn"},    {"am", "æm"},
        {"has", "hæz"},    {"made", "meɪd"},    {"did", "dɪd"},  {"told", "toʊld"},
        {"came", "keɪm"},  {"got", "ɡɑt"},      {"been", "bɪn"}, {"children", "ˈt͡ʃɪldɹən"},
        {"than", "ðæn"},   {"the", "ðə"},       {"run", "ɹʌn"},  {"first", "fɝst"},
        {"were", "wɝ"},    {"no", "noʊ"},       {"new", "nu"},   {"their", "ðɛɹ"},
        {"into", "ˈɪntu"}, {"didn", "ˈdɪdənt"}, {"year", "jɪɹ"}, {"a", "eɪ"},
    };
    // Each reading must come out the same in both the Japanese and the simplified Chinese file,
    // since the same word list runs against each.
    for (const char* language : {"ja", "zh-hans"}) {
        SQLite::Database db(std::string(QUILLORY_DICTIONARY_DIR "/") + language + ".sqlite",
                            SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "select phonetic from Word where word = ?");
        for (const auto& [word, phonetic] : words) {
            // Failures are labelled with the file and the word, e.g. "ja didn", so one broken word
            // in one file is easy to find.
            SCOPED_TRACE(std::string(language) + " " + word);
            // reset() lets the one prepared statement be bound again for the next word; SQLite
            // refuses to bind a statement that has already stepped.
            query.reset();
            query.bind(1, word);
            // A missing row ends the whole test, since ASSERT returns from the test body.
            ASSERT_TRUE(query.executeStep());
            EXPECT_EQ(query.getColumn(0).getString(), phonetic);
        }
    }
}
