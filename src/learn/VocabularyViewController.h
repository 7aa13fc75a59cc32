#pragma once

#include "core/dictionary/DictionarySetup.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class GlobalVariables;
class Translator;
class VocabularyListModel;
class VocabularyListView;
class VocabularyStore;
class QVBoxLayout;

// "My Vocabulary", third tab of a publisher's tab bar: the words of the
// vocabulary that are not deleted, in sections by initial letter with an
// index, each with its phonetic and translation from the dictionary and a
// speaker. Deleting a row marks the word deleted (the exchange file follows).
// The screen lives from start-up: each time it appears it follows the
// translation language and the dictionary file as they are then.
class VocabularyViewController : public ViewController {
    Q_OBJECT
public:
    explicit VocabularyViewController(QObject* parent = nullptr);
    ~VocabularyViewController() override;

    // What the dictionary archives give, supplied by the application: the
    // sound of a word, and the offer to download a missing dictionary.
    std::function<void(const QString& word)> playWordSound;
    std::function<void()> downloadDictionary;
    // The translator was made anew (another language or site): whoever
    // holds its dictionary's facts takes them again from translator().
    std::function<void()> translatorChanged;

    // Made anew when the language or site changed; ask for it each time.
    Translator& translator() { return *m_translator; }
    VocabularyListModel* model() const { return m_model; }
    VocabularyListView* listView() const { return m_list; }
    bool bTranslatorReady() const;

    // The list's delete of row `row` (context menu and Delete key).
    void commitDelete(int row);
    // The speaker of row `row`.
    void playSound(int row);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    QWidget* loadView() override;

private:
    void reload();
    void rebuildIndex();
    // Makes the translator anew for another language or site, or reopens its
    // dictionary when the file was replaced (a download), then runs its
    // ready test.
    void followDictionary();
    void onEventChanged(const QString& key, const QString& newValue);

    GlobalVariables& gVars;
    std::unique_ptr<Translator> m_translator;
    DictionaryFollower m_follower;
    VocabularyListModel* m_model = nullptr;
    VocabularyListView* m_list = nullptr;
    QVBoxLayout* m_index = nullptr;
};
