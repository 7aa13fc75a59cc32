#include "app/AppScreens.h"

#include "core/GlobalVariables.h"
#include "learn/DictionaryViewController.h"
#include "radio/RadioViewController.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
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
