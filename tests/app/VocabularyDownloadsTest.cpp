#include "app/AppScreens.h"
#include "core/GlobalVariables.h"
#include "core/dictionary/WordDownloads.h"
#include "learn/Translator.h"
#include "learn/VocabularyViewController.h"
#include "platform/ObservingEvent.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// The vocabulary screen's translator downloads its dictionary from the
// sample server's archive when it has none, and the list is told to reload.
TEST(VocabularyDownloadsTest, TheVocabularyOffersTheDictionaryAndReloadsWithIt) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    TestEnvironment env;
    env.sites = {server.baseUrl()};
    env.device.bundledDictionaries = false;
    GlobalVariables& g = env.startGlobals();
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
