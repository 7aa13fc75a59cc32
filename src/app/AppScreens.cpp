#include "app/AppScreens.h"

#include "core/GlobalVariables.h"
#include "core/dictionary/WordDownloads.h"
#include "learn/DictionaryViewController.h"
#include "learn/Translator.h"
#include "learn/VocabularyViewController.h"
#include "platform/ObservingEvent.h"
#include "radio/RadioViewController.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "reader/WordSoundPlayer.h"
#include "settings/SettingViewController.h"

AppScreens::AppScreens(QObject* parent) : QObject(parent) {}

AppScreens::~AppScreens() = default;

ViewController* AppScreens::articleScreen(const QString& guid, const QString& publisher,
                                          const QString& channel, const QString& channelName,
                                          const ItemRow& item, const ItemRowList& items,
                                          QObject* parent) {
    auto* article = new ArticleViewController(guid, publisher, channel, channelName, item, parent);
    article->setItems(items);
    article->openSettingsScreen = [this, article] { return settingsScreen(article); };
    article->lookupHooks.dictionaryPage = [](const QString& word) -> ViewController* {
        return new DictionaryViewController(word);
    };
    return article;
}

void AppScreens::releaseArticle(QPointer<ViewController>& article) {
    QPointer<ArticleViewController> shown = qobject_cast<ArticleViewController*>(article.data());
    ArticleViewController::releaseFromList(shown);
    article = nullptr;
}

void AppScreens::wireVocabulary(VocabularyViewController* vocabulary) {
    GlobalVariables& gVars = *GlobalVariables::getInstance();
    auto* player = new WordSoundPlayer(gVars, vocabulary);
    auto* downloads = new WordDownloads(gVars, vocabulary->view(), vocabulary);
    downloads->playFile = [player](const QString& path) { player->playSound(path); };
    // The screen makes its translator anew when the language changes: every
    // use asks the screen for the one it has now.
    const auto supplyDictionary = [vocabulary, downloads] {
        Translator& translator = vocabulary->translator();
        WordDownloads::Dictionary dictionary;
        dictionary.language = translator.language().language;
        dictionary.path = translator.dictionaryPath();
        dictionary.downloadUrl = translator.stringDictionaryDownloadUrl;
        dictionary.close = [vocabulary] { vocabulary->translator().closeDictionary(); };
        dictionary.checkDictionary = [vocabulary] {
            return vocabulary->translator().checkDictionary();
        };
        downloads->setDictionary(std::move(dictionary));
    };
    supplyDictionary();
    vocabulary->translatorChanged = supplyDictionary;
    downloads->dictionaryCompleted = [&gVars, vocabulary] {
        if (gVars.observingEvent())
            gVars.observingEvent()->setValue("onRefreshingVocabulary",
                                             "onDownloadDictionaryCompleted");
        vocabulary->translator().checkDictionary();
    };
    vocabulary->playWordSound = [downloads](const QString& word) {
        downloads->playWordSound(word.toLower());
    };
    vocabulary->downloadDictionary = [downloads] { downloads->downloadDictionary(); };
}

ViewController* AppScreens::settingsScreen(QObject* parent) {
    auto* settings = new SettingViewController(parent);
    settings->shareApp = shareApp;
    return settings;
}

ViewController* AppScreens::radioScreen() {
    if (!m_radio)
        m_radio = new RadioViewController(*GlobalVariables::getInstance(), this);
    return m_radio;
}
