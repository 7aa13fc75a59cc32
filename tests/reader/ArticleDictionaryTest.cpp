/*
 * Drives ArticleDictionary against stem fixtures copied from a temporary resources folder and
 * against the sample server's translation endpoint. Lookups go through `show`, which sets the
 * English label and then asks for the translation, as the web view does. The label callbacks let
 * the dictionary rename the word or swap in a later answer. The tests cover which languages get a
 * bundled copy or go online, how text is formatted, the server round trip with its caching in the
 * data folder's copy, and how replies of the wrong type, size or content end as "Translation Not
 * Found!".
 */
#include "reader/ArticleDictionary.h"

#include "core/GlobalVariables.h"
#include "support/DictionaryFixture.h"
#include "support/SampleSiteFixture.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The sample server on 127.0.0.1 answers "queryTranslation"; the popover's
// labels are plain texts here.
class ArticleDictionaryTest : public SampleSiteFixture {
protected:
    // The temporary folder must exist before the fixture runs, because both bundled dictionaries
    // are written into it.
    void SetUp() override {
        ASSERT_TRUE(resources.isValid());
        ASSERT_NO_FATAL_FAILURE(SampleSiteFixture::SetUp());
        // One stem fixture serves as both the Chinese and the Japanese bundled file, so either
        // language finds the same words.
        writeStemFixture(resources.filePath("zh-hans.sqlite"));
        writeStemFixture(resources.filePath("ja.sqlite"));
    }

    // Every setup points at the test's resources folder and the fixture's document path, with a
    // fixed uuid that the server request must echo.
    DictionarySetup setupFor(const QString& language, bool builtIn = true) const {
        DictionarySetup s;
        s.translationLanguage = language;
        s.builtInDictionary = builtIn;
        s.documentPath = g->device().stringDocumentPath;
        s.resourcesPath = resources.path();
        s.quilloryUrl = g->sites().stringQuilloryUrl;
        s.uuid = "test-uuid";
        return s;
    }
    // A dictionary whose labels are `english` and `translation`.
    std::unique_ptr<ArticleDictionary> make(const QString& language) {
        // The labels are the getter and setter of `english` and the setter of `translation`.
        // Renames and late answers therefore land in the fixture's fields, where the tests read
        // them.
        auto d = std::make_unique<ArticleDictionary>(setupFor(language));
        d->setLabels({[this] { return english; }, [this](const QString& t) { english = t; },
                      [this](const QString& t) { translation = t; }});
        return d;
    }
    // What the popover shows for `word`, as the web view does it.
    void show(ArticleDictionary& d, const QString& word) {
        english = word;
        translation = d.getTranslation(english);
    }
    bool waitForTranslation(const QString& text) {
        // Late server answers arrive through the event loop, so this waits for them rather than
        // checking at once.
        return QTest::qWaitFor([&] { return translation == text; }, kPatientWaitMs);
    }

    QTemporaryDir resources;
    QString english;
    QString translation;
};

TEST_F(ArticleDictionaryTest, DictionaryCopiedIntoTheDataFolderOnlyWhenSwitchedOn) {
    struct Case {
        const char* language;
        bool builtIn;
        const char* file; // empty: no dictionary
        bool online;
    } cases[] = {
        {"ja", true, "ja.sqlite", false},
        {"zh-hant", true, "zh-hans.sqlite", true},
        {"zh-hans", false, "", true},
        {"en", true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ArticleDictionary d(setupFor(c.language, c.builtIn));
        EXPECT_EQ(d.bOnlineTranslation, c.online);
        if (!*c.file) {
            EXPECT_FALSE(d.hasDictionary());
            EXPECT_FALSE(d.checkDictionary());
            continue;
        }
        EXPECT_EQ(d.stringDictionary, g->device().stringDocumentPath + "Dictionary/" + c.file);
        EXPECT_TRUE(QFileInfo(d.stringDictionary).isFile());
        EXPECT_TRUE(d.checkDictionary());
        // The download address swaps the extension, for example ".../download/ja.zip" for
        // ja.sqlite.
        EXPECT_EQ(d.stringDictionaryDownloadUrl, g->sites().stringQuilloryUrl + "/download/" +
                                                     QString(c.file).replace(".sqlite", ".zip"));
    }
}

TEST_F(ArticleDictionaryTest, DisplayTextPutsThePhoneticFirstAndBreaksLines) {
    EXPECT_EQ(ArticleDictionary::displayText("ˈstʌdi", "n. 学習\\nv. 勉強"),
              "[ˈstʌdi]\nn. 学習\nv. 勉強");
    EXPECT_EQ(ArticleDictionary::displayText("", "first\\nsecond"), "first\nsecond");
    EXPECT_EQ(ArticleDictionary::displayText("", ""), "");
    // Only the pair stands for a line break.
    EXPECT_EQ(ArticleDictionary::displayText("", "a\\b\\\\nc"), "a\\b\\\nc");
}

TEST_F(ArticleDictionaryTest, StemHitsRenameTheWordPrefixHitsKeepIt) {
    auto d = make("ja");
    ASSERT_TRUE(d->checkDictionary());
    // A stem hit rewrites the English label to the stem: "studies" shows as "study". A prefix hit
    // ("wol" finding wolf) leaves the typed word in place.
    show(*d, "studies");
    EXPECT_EQ(english, "study");
    EXPECT_EQ(translation, "[ˈstʌdi]\nstudy-translation");
    show(*d, "wol");
    EXPECT_EQ(english, "wol");
    EXPECT_EQ(translation, "[wʊlf]\nwolf-translation");
    show(*d, "hello");
    EXPECT_EQ(translation, "first\nsecond");
    show(*d, "zebra");
    EXPECT_EQ(translation, "Translation Not Found!");
    // Japanese is answered from the local file alone, so no request reaches the translation
    // endpoint, not even for a miss.
    EXPECT_FALSE(server.lastRequest("/quillory/queryTranslation.php"));
}

TEST_F(ArticleDictionaryTest, ChineseAsksTheServerAndCachesTheAnswerOnce) {
    auto d = make("zh-hant");
    ASSERT_TRUE(d->checkDictionary());
    // The first lookup shows the placeholder at once, and the server's answer replaces it later.
    show(*d, "telescope");
    EXPECT_EQ(translation, "Translating from the Internet!");
    ASSERT_TRUE(waitForTranslation("[ˈtelɪskoʊp]\nn. 望遠鏡"));
    const auto sent = server.lastRequest("/quillory/queryTranslation.php");
    ASSERT_TRUE(sent);
    // The request is form-encoded and carries the requested language (zh-hant), not the file's
    // name.
    EXPECT_EQ(sent->body, "word=telescope&language=zh-hant&uuid=test-uuid&format=json");

    // The next lookup finds the cached row: its phonetic shows once.
    show(*d, "telescope");
    EXPECT_EQ(translation, "[ˈtelɪskoʊp]\nn. 望遠鏡");
    // Stored in the data folder's copy only, the bare text as answered.
    SQLite::Database copy(d->stringDictionary.toStdString());
    SQLite::Statement row(copy, "select phonetic, translation from Word where word='telescope'");
    ASSERT_TRUE(row.executeStep());
    EXPECT_EQ(row.getColumn(0).getString(), "ˈtelɪskoʊp");
    EXPECT_EQ(row.getColumn(1).getString(), "n. 望遠鏡");
    SQLite::Database bundled(resources.filePath("zh-hans.sqlite").toStdString());
    EXPECT_EQ(bundled.execAndGet("select count(*) from Word where word='telescope'").getInt(), 0);
}

TEST_F(ArticleDictionaryTest, AnAnswerForAnotherWordChangesNothing) {
    auto d = make("zh-hans");
    ASSERT_TRUE(d->checkDictionary());
    // The answer, once read, is checked against the word the popover shows.
    bool answered = false;
    // The getter sets `answered` when it is read, which marks the moment the answer has been
    // handled.
    d->setLabels({[&] {
                      answered = true;
                      return english;
                  },
                  [&](const QString& t) { english = t; },
                  [&](const QString& t) { translation = t; }});
    show(*d, "pollen");
    // The label no longer matches the word that was asked. The answer must be dropped: the
    // placeholder stays and no row is cached.
    english = "pollination"; // the reader moved on before the answer came
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kPatientWaitMs));
    EXPECT_EQ(translation, "Translating from the Internet!");
    SQLite::Database copy(d->stringDictionary.toStdString());
    EXPECT_EQ(copy.execAndGet("select count(*) from Word where word='pollen'").getInt(), 0);
}

TEST_F(ArticleDictionaryTest, UnknownWordOrFailedServiceEndsAsNotFound) {
    auto d = make("zh-hans");
    ASSERT_TRUE(d->checkDictionary());
    // A word the server does not know first shows the placeholder, then ends as not found.
    show(*d, "zzyzx");
    EXPECT_EQ(translation, "Translating from the Internet!");
    EXPECT_TRUE(waitForTranslation("Translation Not Found!"));
}

TEST_F(ArticleDictionaryTest, AnswersAreTypeChecked) {
    // Wraps a value as the "translation" field of a successful reply, so each case varies only
    // that field or the fields inside it.
    const auto reply = [](const QVariant& value) {
        return std::optional<QVariantMap>(QVariantMap{{"success", "true"}, {"translation", value}});
    };
    const QVariantMap good{
        {"word", "comet"}, {"phonetic", ""}, {"phoneticUS", "us"}, {"zh-hans", "n. 彗星"}};
    const auto with = [&good](const QString& key, const QVariant& value) {
        QVariantMap t = good;
        t.insert(key, value);
        return t;
    };
    const auto without = [&good](const QString& key) {
        QVariantMap t = good;
        t.remove(key);
        return t;
    };
    struct Case {
        const char* name;
        std::optional<QVariantMap> reply;
        bool successed;
        bool found;
    } cases[] = {
        {"good", reply(good), true, true},
        {"no reply", std::nullopt, false, false},
        {"not successed", reply(good), false, false},
        {"translation is text", reply(QString("n. 彗星")), true, false},
        {"translation is a list", reply(QVariantList{good}), true, false},
        {"no translation", QVariantMap{{"success", "true"}}, true, false},
        {"text is a number", reply(with("zh-hans", 5)), true, false},
        {"text is a dictionary", reply(with("zh-hans", good)), true, false},
        {"text is empty", reply(with("zh-hans", "")), true, false},
        {"text is missing", reply(without("zh-hans")), true, false},
        {"word is a number", reply(with("word", 7)), true, false},
        {"phonetic is a list", reply(with("phonetic", QVariantList{1})), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // readAnswer yields a value only for a reply that succeeded, whose translation is a map
        // with a text of the right type, non-empty, under the language key, and with word and
        // phonetic of the right types.
        const auto answer = ArticleDictionary::readAnswer(c.reply, c.successed, "zh-hans");
        EXPECT_EQ(answer.has_value(), c.found);
    }
    const auto answer = ArticleDictionary::readAnswer(reply(good), true, "zh-hans");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->phonetic, "us"); // an empty phonetic falls back to the US one
    EXPECT_EQ(answer->text, "n. 彗星");
}

TEST_F(ArticleDictionaryTest, AMalformedAnswerShowsNotFound) {
    auto d = make("zh-hans");
    english = "comet";
    translation = "Translating from the Internet!";
    // Called directly, without a server round trip. A translation given as plain text instead of a
    // map replaces the placeholder with "Translation Not Found!".
    d->onTranslationCompleted(QVariantMap{{"success", "true"}, {"translation", "x"}}, true);
    EXPECT_EQ(translation, "Translation Not Found!");
}

TEST_F(ArticleDictionaryTest, OnlyAnAnswerOfATranslationsSizeAndShapeIsShownAndKept) {
    const auto answer = [](const QString& text) {
        QJsonObject t{{"word", "comet"}, {"phonetic", "ˈkɑːmɪt"}, {"zh-hans", text}};
        return QJsonDocument(QJsonObject{{"success", "true"}, {"translation", t}})
            .toJson(QJsonDocument::Compact)
            .toStdString();
    };
    struct Case {
        const char* what;
        QString text;
        bool taken;
    };
    // Oversized texts, texts with too many lines, and control characters are refused. A
    // 14,000-character translation ("n. 彗星; " is 7 characters, repeated 2000 times) and a few
    // lines mixing escaped and real breaks are shown and cached.
    const Case cases[] = {
        {"four megabytes", QString(4 << 20, u'x'), false},
        {"just over the cap", QString(ArticleDictionary::kMaxAnswerTextBytes + 1, u'x'), false},
        {"a million line breaks", QString(1000000, u'\n'), false},
        {"too many lines within the cap", QString("a\\n").repeated(2000), false},
        {"a control character", QString("n. ") + QChar(0x1b) + "[2J", false},
        {"a long translation", QString("n. 彗星; ").repeated(2000), true},
        {"a few lines", "n. 彗星\\nv. 飛ぶ\nadj. 明るい", true},
    };
    auto d = make("zh-hans");
    ASSERT_TRUE(d->checkDictionary());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyFault reply;
        reply.status = 200;
        reply.body = answer(c.text);
        reply.contentType = "application/json";
        // The scripted body answers exactly one request, so each case gets its own reply.
        reply.times = 1;
        server.setFault("/quillory/queryTranslation.php", reply);
        show(*d, "comet");
        ASSERT_EQ(translation, "Translating from the Internet!");
        ASSERT_TRUE(QTest::qWaitFor([&] { return translation != "Translating from the Internet!"; },
                                    kPatientWaitMs));
        // An accepted answer shows exactly what displayText builds from the phonetic and text. A
        // refused one shows not found and stores no row.
        EXPECT_EQ(translation, c.taken ? ArticleDictionary::displayText("ˈkɑːmɪt", c.text)
                                       : QString("Translation Not Found!"));
        SQLite::Database copy(d->stringDictionary.toStdString(), SQLite::OPEN_READWRITE);
        EXPECT_EQ(copy.execAndGet("select count(*) from Word where word='comet'").getInt(),
                  c.taken ? 1 : 0);
        // Removing the cached row makes the next case's lookup go to the server again instead of
        // hitting the cache.
        copy.exec("delete from Word where word='comet'");
    }
}
