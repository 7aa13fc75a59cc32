#pragma once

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
class VocabularyViewController : public ViewController {
    Q_OBJECT
public:
    explicit VocabularyViewController(QObject* parent = nullptr);
    ~VocabularyViewController() override;

    // What the dictionary archives give, supplied by the application: the
    // sound of a word, and the offer to download a missing dictionary.
    std::function<void(const QString& word)> playWordSound;
    std::function<void()> downloadDictionary;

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
    void onEventChanged(const QString& key, const QString& newValue);

    GlobalVariables& gVars;
    std::unique_ptr<Translator> m_translator;
    VocabularyListModel* m_model = nullptr;
    VocabularyListView* m_list = nullptr;
    QVBoxLayout* m_index = nullptr;
};
