#include "CmuDictionary.h"
#include "PhoneticChoice.h"

#include <gtest/gtest.h>

namespace {

// A few lines in the form the npm package writes them.
CmuDictionary dictionary() {
    QString text = QString::fromUtf8(R"js(export const dictionary = {
  "a.m.": "EY2 EH1 M",
  "am": "AE1 M",
  "am(2)": "EY1 EH1 M",
  "an": "AE1 N",
  "an(2)": "AH0 N",
  "didn't": "D IH1 D AH0 N T",
  "during": "D UH1 R IH0 NG",
  "during(2)": "D Y UH1 R IH0 NG",
  "during(3)": "D ER1 IH0 NG",
  "first": "F ER1 S T",
  "on": "AA1 N",
  "on(2)": "AO1 N",
  "than": "DH AE1 N",
  "than(2)": "DH AH0 N",
  "the": "DH AH0",
  "the(2)": "DH AH1",
  "the(3)": "DH IY0",
  "was": "W AA1 Z",
  "was(2)": "W AH0 Z",
  "zzz": "Z QQ1 Z",
  broken line
}
)js");
    QTextStream lines(&text);
    CmuDictionary cmu;
    cmu.read(lines);
    return cmu;
}

} // namespace

TEST(CmuDictionary, ArpabetIsWrittenInIpaAsFreeDictWritesAmericanReadings) {
    const std::pair<const char*, const char*> cases[] = {
        {"AE1 N", "æn"},
        {"W AA1 Z", "wɑz"},
        {"HH ER1", "hɝ"},                           // one syllable: no stress mark
        {"AH0 B AW1 T", "əˈbaʊt"},                  // the weak vowel
        {"CH IH1 L D R AH0 N", "ˈt͡ʃɪldɹən"},        // tie bars, "ɹ"
        {"B AH1 T ER0", "ˈbʌtɚ"},                   // "ɚ" unstressed, "ɝ" stressed
        {"K AH1 N T R IY0", "ˈkʌntɹi"},             // the mark before the syllable's onset
        {"IH0 N S T EH1 D", "ɪnˈstɛd"},             // "st" begins a syllable, "nst" none
        {"EH1 K S T R AH0", "ˈɛkstɹə"},             // the whole cluster before the first vowel
        {"AH2 N D ER0 S T AE1 N D", "ˌʌndɚˈstænd"}, // secondary stress
        {"N IH1 R B AY1", "ˌnɪɹˈbaɪ"},              // of two primary stresses the last leads
        {"S IH1 NG ER0", "ˈsɪŋɚ"},                  // "ŋ" begins no syllable
        {"Z QQ1 Z", ""},                            // an unknown symbol
    };
    for (const auto& [arpabet, ipa] : cases) {
        SCOPED_TRACE(arpabet);
        EXPECT_EQ(CmuDictionary::toIpa(arpabet), QString::fromUtf8(ipa));
    }
}

TEST(CmuDictionary, TheCitationFormComesFirstAndOtherWeakFormsAreLeftOut) {
    const CmuDictionary cmu = dictionary();
    const struct Case {
        const char* word;
        QStringList readings;
        bool weakForm;
    } cases[] = {
        {"an", {"æn"}, true},
        {"was", {"wɑz"}, true},
        {"than", {"ðæn"}, true},
        {"the", {"ðʌ", "ðə"}, true}, // the dictionary's first is weak: it counts too
        {"am", {"æm"}, false},       // "a.m." is a headword of its own
        {"a.m.", {"ˌeɪˈɛm"}, false},
        {"during", {"ˈdʊɹɪŋ"}, false}, // rarer readings left out
        {"On", {"ɑn"}, false},
        {"zzz", {}, false},
        {"absent", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(cmu.readings(c.word), c.readings);
        EXPECT_EQ(cmu.hasWeakForm(c.word), c.weakForm);
    }
}

TEST(PhoneticChoice, FreeDictIsKeptWhereTheDictionaryOrEspeakAgrees) {
    const struct Case {
        const char* word;
        QStringList freeDict;
        QStringList dictionary;
        const char* reference; // eSpeak's
        bool weakForm;
        const char* chosen;
    } cases[] = {
        {"run", {"ɹʊn", "ɹʌn"}, {"ɹʌn"}, "ɹˈʌn", false, "ɹʌn"},
        {"the", {"ðeː", "ði", "ðə", "ˈðʌ"}, {"ðʌ", "ðə"}, "ðə", true, "ðə"},
        {"water", {"ˈwɔtər"}, {"ˈwɔtɚ"}, "", false, "ˈwɔtər"}, // "r" and "əɹ" for "ɚ"
        {"little", {"ˈlɪtl̩"}, {"ˈlɪtəl"}, "", false, "ˈlɪtl̩"}, // syllabic "l"
        {"on", {"ɒn", "ɔn"}, {"ɑn"}, "ˈɔn", false, "ɔn"},      // eSpeak agrees
        {"even", {"ˈivən"}, {"ˈivɪn"}, "ˈiːvən", false, "ˈivən"},
        {"am", {"ɐ ˈɛm"}, {"æm"}, "ˈæm", false, "æm"},           // FreeDict's is "a.m."
        {"first", {"fɜːst"}, {"fɝst"}, "fˈɜːst", false, "fɝst"}, // British; eSpeak's r unwritten
        {"their", {"ðɛː(ɹ)"}, {"ðɛɹ"}, "ðˈɛɹ", false, "ðɛɹ"},    // the r may be dropped
        {"than", {"ðən"}, {"ðæn"}, "ðən", true, "ðæn"},          // eSpeak reads it weak
        {"was", {}, {"wɑz"}, "", true, "wɑz"},                   // FreeDict has none
        {"ryokan", {"ɹiˈoʊkən", "ˈɹjoʊkæn"}, {}, "", false, "ɹiˈoʊkən"}, // no dictionary
        {"absent", {}, {}, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(PhoneticChoice::chooseGeneralAmerican(c.freeDict, c.dictionary,
                                                        QString::fromUtf8(c.reference), c.weakForm),
                  QString::fromUtf8(c.chosen));
    }
}

TEST(PhoneticChoice, EveryRowGetsItsOwnWordsReading) {
    HeadwordRows rows{
        {"was", {"", {"v. だ"}, {"v."}}}, // a row made for a form of "be"
        {"am", {"ɐ ˈɛm", {"v. だ", "午前"}, {"v."}}},
        {"didn", {"", {"v. した"}, {}}}, // the page asks it of "didn't"
        {"run", {"", {"v. 走る"}, {"v."}}},
        {"first", {"", {"adj. 最初の"}, {"adj."}}},
        {"ryokan", {"", {"n. 旅館"}, {"n."}}},
        {"made in china", {"", {"中国製"}, {}}},
    };
    const QHash<QString, QStringList> freeDict{
        {"am", {"ɐ ˈɛm"}},
        {"run", {"ɹʌn"}},
        {"first", {"fɜːst"}},
        {"ryokan", {"ɹiˈoʊkən"}},
    };
    QString error;
    ASSERT_TRUE(PhoneticChoice::chooseForRows(&rows, freeDict, dictionary(), "", &error));
    const std::pair<const char*, const char*> expected[] = {
        {"was", "wɑz"},    {"am", "æm"},           {"didn", "ˈdɪdənt"},   {"run", "ɹʌn"},
        {"first", "fɝst"}, {"ryokan", "ɹiˈoʊkən"}, {"made in china", ""},
    };
    for (const auto& [word, phonetic] : expected)
        EXPECT_EQ(rows.value(word).phonetic, QString::fromUtf8(phonetic)) << word;
}

TEST(PhoneticChoice, AFailingEspeakIsAnError) {
    HeadwordRows rows{{"run", {"", {"v. 走る"}, {"v."}}}};
    const QHash<QString, QStringList> freeDict{{"run", {"ɹʊn", "ɹʌn"}}};
    QString error;
    EXPECT_FALSE(PhoneticChoice::chooseForRows(&rows, freeDict, dictionary(),
                                               "/nonexistent/espeak-ng", &error));
    EXPECT_FALSE(error.isEmpty());
}
