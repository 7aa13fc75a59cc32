#pragma once

#include "core/ScreenFactory.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class SettingViewController;
class VocabularyViewController;

// The application's screens for the screen libraries: articles and settings
// from the reader, the radio screen kept for the run. The article, the radio
// and the about page come from the modules loaded on first use
// (ScreenModules). Main thread only.
class AppScreens : public QObject, public ScreenFactory {
    Q_OBJECT
public:
    explicit AppScreens(QObject* parent = nullptr);
    ~AppScreens() override;

    ViewController* articleScreen(const QString& guid, const QString& publisher,
                                  const QString& channel, const QString& channelName,
                                  const ItemRow& item, const ItemRowList& items,
                                  QObject* parent) override;
    void releaseArticle(QPointer<ViewController>& article) override;
    ViewController* radioScreen() override;

    // Gives the vocabulary screen the dictionary download and the word
    // sounds, with its own overlays on its view.
    void wireVocabulary(VocabularyViewController* vocabulary);

    // A new settings screen.
    ViewController* settingsScreen(QObject* parent);
    // Gives a settings screen the sharing and its about page.
    void wireSettings(SettingViewController* settings);
    // Shares the application from a view; handed to the settings screens'
    // about page.
    std::function<void(QWidget* anchor)> shareApp;

private:
    QPointer<ViewController> m_radio;
};
