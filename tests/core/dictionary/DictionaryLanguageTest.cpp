/*
 * Checks DictionaryLanguage::map: both Chinese variants share the "zh-hans" dictionary with online
 * translation, Japanese has its own without it, and other codes, the empty code and upper-case
 * forms get none; it also checks the archive address built from a base URL.
 */
#include "core/dictionary/DictionaryLanguage.h"

#include <gtest/gtest.h>

TEST(DictionaryLanguage, ChineseSharesOneDictionaryWithAnOnlineFallback) {
    struct Case {
        const char* translation;
        const char* dictionary;
        bool online;
    } cases[] = {
        {"zh-hans", "zh-hans", true},
        {"zh-hant", "zh-hans", true},
        {"ja", "ja", false},
        {"en", "", false},
        {"ko", "", false},
        {"", "", false},
        {"ZH-HANS", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.translation);
        const DictionaryLanguage language = DictionaryLanguage::map(c.translation);
        EXPECT_EQ(language.language, c.dictionary);
        EXPECT_EQ(language.hasDictionary(), *c.dictionary != 0);
        EXPECT_EQ(language.bOnlineTranslation, c.online);
    }
    EXPECT_EQ(DictionaryLanguage::archiveAddress("http://h/quillory", "zh-hans"),
              "http://h/quillory/download/zh-hans.zip");
}
