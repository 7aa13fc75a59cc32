/*
 * Implements the reader module as one Reader, made on the first call of linkedReaderModule and
 * kept for the process. The exported entry returns that same object. The Reader makes the article,
 * about and dictionary screens and the word-sound player, and prepares top-level windows for the
 * web rendering. Because the scheme registration and the rendering choice run in its constructor,
 * they happen exactly once, at the module's first use.
 */
#include "app/ScreenModules.h"

#include "core/GlobalVariables.h"
#include "learn/DictionaryViewController.h"
#include "reader/ArticleSchemes.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebRendering.h"
#include "reader/ArticleWebView.h"
#include "reader/WordSoundPlayer.h"
#include "settings/AboutViewController.h"

namespace {

class Reader : public ReaderModule {
public:
    // The web engine comes after the QApplication: what it needs before its
    // first profile and first view is done here.
    Reader() {
        ArticleSchemes::registerBeforeFirstProfile();
        ArticleWebRendering::applyChoice();
    }

    ViewController* articleScreen(const QString& guid, const QString& publisher,
                                  const QString& channel, const QString& channelName,
                                  const ItemRow& item, const ItemRowList& items, QObject* parent,
                                  std::function<ViewController*(QObject*)> settings) override {
        auto* article =
            new ArticleViewController(guid, publisher, channel, channelName, item, parent);
        article->setItems(items);
        // The settings factory is handed the article itself as the parent for the screen it makes.
        article->openSettingsScreen = [settings, article] { return settings(article); };
        // Each look-up makes a new dictionary page with no parent given here, so the page belongs
        // to whoever shows it.
        article->lookupHooks.dictionaryPage = [](const QString& word) -> ViewController* {
            return new DictionaryViewController(word);
        };
        return article;
    }

    void releaseArticle(QPointer<ViewController>& article) override {
        QPointer<ArticleViewController> shown =
            qobject_cast<ArticleViewController*>(article.data());
        ArticleViewController::releaseFromList(shown);
        // The caller's pointer is cleared, so it no longer names the released screen.
        article = nullptr;
    }

    ViewController* aboutScreen(QObject* parent) override {
        return new AboutViewController(parent);
    }

    std::function<void(const QString&)> wordSoundPlayer(GlobalVariables& gVars,
                                                        QObject* owner) override {
        // The player belongs to owner. The returned function holds only a QPointer, so it can
        // outlive the player, and a call made after the player is deleted does nothing.
        QPointer<WordSoundPlayer> player = new WordSoundPlayer(gVars, owner);
        return [player](const QString& path) {
            if (player)
                player->playSound(path);
        };
    }

    void prepareTopLevel(QWidget* window) override { ArticleWebRendering::prepareTopLevel(window); }
};

} // namespace

ReaderModule& linkedReaderModule() {
    static Reader reader;
    return reader;
}

// The module's entry, found by name when the executable loads it.
extern "C" Q_DECL_EXPORT ReaderModule* quillory_reader_module() {
    return &linkedReaderModule();
}
