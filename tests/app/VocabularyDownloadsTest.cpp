#include "app/AppScreens.h"
#include "core/GlobalVariables.h"
#include "core/dictionary/WordDownloads.h"
#include "learn/Translator.h"
#include "learn/VocabularyViewController.h"
#include "platform/ObservingEvent.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The sample server and the shared state on it, without bundled dictionaries.
class VocabularyDownloadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server.start(), 0);
        env.sites = {server.baseUrl()};
        env.device.bundledDictionaries = false;
        globals = &env.startGlobals();
    }

    SampleServer server;
    TestEnvironment env;
    GlobalVariables* globals = nullptr;
};

} // namespace

// The vocabulary screen's translator downloads its dictionary from the
// sample server's archive when it has none, and the list is told to reload.
TEST_F(VocabularyDownloadsTest, TheVocabularyOffersTheDictionaryAndReloadsWithIt) {
    GlobalVariables& g = *globals;
    g.setSettingItemValue("general", "translationLanguage", "", 3);
    g.sites().stringTranslationLanguage = "ja";

    AppScreens screens;
    VocabularyViewController vocabulary;
    screens.wireVocabulary(&vocabulary);
    ASSERT_TRUE(vocabulary.downloadDictionary);
    ASSERT_TRUE(vocabulary.playWordSound);
    EXPECT_FALSE(vocabulary.bTranslatorReady());
    QStringList refreshes;
    QObject::connect(g.observingEvent(), &ObservingEvent::changed,
                     [&](const QString& key, const QString& value, const QString&) {
                         if (key == "onRefreshingVocabulary")
                             refreshes << value;
                     });

    vocabulary.downloadDictionary();
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    EXPECT_EQ(env.alerts().last()->message, "Download Dictionary?");
    RecordingAlertPresenter::tap(env.alerts().last(), 1);
    ASSERT_TRUE(waitFor([&] { return !refreshes.isEmpty(); }));
    EXPECT_EQ(refreshes, QStringList({"onDownloadDictionaryCompleted"}));
    EXPECT_TRUE(vocabulary.bTranslatorReady());
    EXPECT_TRUE(vocabulary.translator().getTranslation("studies").has_value());
    // Downloaded once: no second offer from this screen.
    vocabulary.downloadDictionary();
    EXPECT_EQ(env.alerts().shown.size(), 1u);

    // The speaker offers the word sounds while they are missing.
    vocabulary.playWordSound("Study");
    ASSERT_EQ(env.alerts().shown.size(), 2u);
    EXPECT_EQ(env.alerts().last()->title, "English Speech");
}

// The screen makes a new translator when the language changes: the offer and
// the download serve the language chosen since the screen was wired.
TEST_F(VocabularyDownloadsTest, AfterALanguageChangeTheOfferServesTheNewLanguage) {
    GlobalVariables& g = *globals;
    g.sites().stringTranslationLanguage = "en";

    AppScreens screens;
    VocabularyViewController vocabulary;
    screens.wireVocabulary(&vocabulary);
    vocabulary.beginAppearanceTransition(true, false);
    vocabulary.endAppearanceTransition();
    EXPECT_TRUE(env.alerts().shown.empty()); // English has no dictionary
    vocabulary.beginAppearanceTransition(false, false);
    vocabulary.endAppearanceTransition();

    g.sites().stringTranslationLanguage = "ja";
    vocabulary.beginAppearanceTransition(true, false);
    vocabulary.endAppearanceTransition();
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    EXPECT_EQ(env.alerts().last()->message, "Download Dictionary?");
    RecordingAlertPresenter::tap(env.alerts().last(), 1);
    ASSERT_TRUE(waitFor([&] { return vocabulary.bTranslatorReady(); }));
    EXPECT_TRUE(QFileInfo(vocabulary.translator().dictionaryPath()).isFile());
    EXPECT_TRUE(vocabulary.translator().dictionaryPath().endsWith("/Dictionary/ja.sqlite"));
    EXPECT_TRUE(vocabulary.translator().getTranslation("studies").has_value());
}
