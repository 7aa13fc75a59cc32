/*
 * Makes the screens the delegate and other screens open, and wires callbacks into the vocabulary
 * and settings screens. Article, about and radio screens come from the reader and media modules,
 * which are asked for only when such a screen or a word sound is wanted. A WordDownloads object
 * serves the vocabulary screen's word sounds and dictionary downloads, and is told the current
 * translator's dictionary each time the screen replaces its translator.
 */
#include "app/AppScreens.h"

#include "app/ScreenModules.h"
#include "core/GlobalVariables.h"
#include "core/dictionary/WordDownloads.h"
#include "learn/Translator.h"
#include "learn/VocabularyViewController.h"
#include "platform/ObservingEvent.h"
#include "settings/SettingViewController.h"

AppScreens::AppScreens(QObject* parent) : QObject(parent) {}

AppScreens::~AppScreens() = default;

ViewController* AppScreens::articleScreen(const QString& guid, const QString& publisher,
                                          const QString& channel, const QString& channelName,
                                          const ItemRow& item, const ItemRowList& items,
                                          QObject* parent) {
    // Passing settingsScreen lets an article open a settings screen wired the same way as the one
    // in the tab bar.
    return ScreenModules::reader().articleScreen(
        guid, publisher, channel, channelName, item, items, parent,
        [this](QObject* article) { return settingsScreen(article); });
}

void AppScreens::releaseArticle(QPointer<ViewController>& article) {
    // None open: nothing to load the article's module for.
    if (article)
        ScreenModules::reader().releaseArticle(article);
    // The caller's pointer is reset whether or not an article was open.
    article = nullptr;
}

void AppScreens::wireVocabulary(VocabularyViewController* vocabulary) {
    GlobalVariables& gVars = *GlobalVariables::getInstance();
    auto* downloads = new WordDownloads(gVars, vocabulary->view(), vocabulary);
    // The sound output is loaded with the first word played.
    downloads->playFile = [&gVars, vocabulary, play = std::function<void(const QString&)>()](
                              const QString& path) mutable {
        if (!play)
            play = ScreenModules::reader().wordSoundPlayer(gVars, vocabulary);
        play(path);
    };
    // The screen makes its translator anew when the language changes: every
    // use asks the screen for the one it has now.
    const auto supplyDictionary = [vocabulary, downloads] {
        Translator& translator = vocabulary->translator();
        WordDownloads::Dictionary dictionary;
        dictionary.language = translator.language().language;
        dictionary.path = translator.dictionaryPath();
        dictionary.downloadUrl = translator.stringDictionaryDownloadUrl;
        // Close and check go through vocabulary->translator() at call time rather than the
        // translator captured above, so they still reach the current translator after a language
        // change.
        dictionary.close = [vocabulary] { vocabulary->translator().closeDictionary(); };
        dictionary.checkDictionary = [vocabulary] {
            return vocabulary->translator().checkDictionary();
        };
        downloads->setDictionary(std::move(dictionary));
    };
    // Supplied once now and again each time translatorChanged fires.
    supplyDictionary();
    vocabulary->translatorChanged = supplyDictionary;
    downloads->dictionaryCompleted = [&gVars, vocabulary] {
        // The refresh event is posted only when an observing event exists; the dictionary is
        // checked either way.
        if (gVars.observingEvent())
            gVars.observingEvent()->setValue("onRefreshingVocabulary",
                                             "onDownloadDictionaryCompleted");
        vocabulary->translator().checkDictionary();
    };
    vocabulary->playWordSound = [downloads](const QString& word) {
        // Words are lower-cased, so "Study" and "study" play the same file.
        downloads->playWordSound(word.toLower());
    };
    vocabulary->downloadDictionary = [downloads] { downloads->downloadDictionary(); };
}

ViewController* AppScreens::settingsScreen(QObject* parent) {
    auto* settings = new SettingViewController(parent);
    wireSettings(settings);
    return settings;
}

void AppScreens::wireSettings(SettingViewController* settings) {
    // The callback is copied at wiring time, so a later change to shareApp reaches only settings
    // screens wired afterwards.
    settings->shareApp = shareApp;
    settings->makeAboutScreen = [](QObject* parent) {
        return ScreenModules::reader().aboutScreen(parent);
    };
}

ViewController* AppScreens::radioScreen() {
    // Built on the first request with this object as parent, then returned again on every later
    // call.
    if (!m_radio)
        m_radio = ScreenModules::media().radioScreen(*GlobalVariables::getInstance(), this);
    return m_radio;
}
