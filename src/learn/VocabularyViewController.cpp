/*
 * Runs the vocabulary tab. It owns the translator and the list model; the model's lookup always
 * goes through the current translator. It builds the list with a letter index beside it, and turns
 * the list's delete and speaker signals into store changes and play-sound events. A sound travels
 * through the shared observing-event value: playSound sets it, and onEventChanged hands it to
 * playWordSound and removes it. Each appearance and each refresh event first lets the follower
 * remake or reopen the translator, then reloads the model and the index.
 */
#include "learn/VocabularyViewController.h"

#include "core/GlobalVariables.h"
#include "core/SocialHelper.h"
#include "core/dictionary/DictionarySetup.h"
#include "core/library/VocabularyStore.h"
#include "learn/Translator.h"
#include "learn/VocabularyListModel.h"
#include "learn/VocabularyListView.h"
#include "platform/Localization.h"
#include "platform/ObservingEvent.h"
#include "platform/TabBarItem.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr const char* kPageView = "Vocabulary";
constexpr const char* kPlaySoundKey = "onPlaySoundChanged";
constexpr const char* kRefreshingKey = "onRefreshingVocabulary";
} // namespace

// gVars is declared before m_follower, so it is bound before the follower reads the globals.
VocabularyViewController::VocabularyViewController(QObject* parent)
    : ViewController(parent), gVars(*GlobalVariables::getInstance()),
      m_follower(DictionarySetup::fromGlobals(gVars)) {
    setTitle(localized("My Vocabulary"));
    tabBarItem()->setTitle(localized("Vocabulary"));
    tabBarItem()->setImageName("vocabulary");
    // The translator starts from the follower's own setup, so follow() later compares against the
    // settings the translator was made with.
    m_translator = std::make_unique<Translator>(m_follower.setup());
    m_model = new VocabularyListModel(
        gVars.vocabularyStore(),
        [this](const QString& word) -> std::optional<VocabularyListModel::Lookup> {
            const auto record = m_translator->getTranslation(word, false);
            if (!record)
                return std::nullopt;
            return VocabularyListModel::Lookup{record->word, record->phonetic, record->translation};
        },
        this);
    // Without an observing event there is neither sound playback nor refresh handling.
    if (gVars.observingEvent())
        connect(gVars.observingEvent(), &ObservingEvent::changed, this,
                [this](const QString& key, const QString& newValue, const QString&) {
                    onEventChanged(key, newValue);
                });
}

VocabularyViewController::~VocabularyViewController() = default;

bool VocabularyViewController::bTranslatorReady() const {
    return m_translator->bTranslatorReady;
}

QWidget* VocabularyViewController::loadView() {
    auto* view = new QWidget;
    view->setAutoFillBackground(true);
    view->setAccessibleName(title());
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_list = new VocabularyListView(view);
    m_list->setModel(m_model);
    layout->addWidget(m_list, 1);
    auto* index = new QWidget(view);
    index->setAccessibleName(localized("Section index"));
    m_index = new QVBoxLayout(index);
    m_index->setContentsMargins(2, 2, 2, 2);
    m_index->setSpacing(0);
    layout->addWidget(index);
    connect(m_list, &VocabularyListView::deleteRequested, this,
            &VocabularyViewController::commitDelete);
    connect(m_list, &VocabularyListView::playSoundRequested, this,
            &VocabularyViewController::playSound);
    return view;
}

void VocabularyViewController::reload() {
    m_model->reload();
    // The index layout exists only after loadView, so before that only the model is reloaded.
    if (isViewLoaded())
        rebuildIndex();
}

void VocabularyViewController::rebuildIndex() {
    // Takes items until the layout is empty. This deletes each letter button and the trailing
    // stretch, whose widget() is null.
    while (QLayoutItem* item = m_index->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& letter : m_model->sectionLetters()) {
        auto* button = new QToolButton;
        button->setText(letter);
        button->setAutoRaise(true);
        button->setAccessibleName(LocalizedFormat("Words under %@", letter));
        // The letter is captured by value and its header row is looked up at click time, so a
        // later reload still finds the current row.
        connect(button, &QToolButton::clicked, this, [this, letter] {
            const int row = m_model->headerRow(letter);
            if (row >= 0)
                m_list->scrollTo(m_model->index(row), QAbstractItemView::PositionAtTop);
        });
        m_index->addWidget(button);
    }
    m_index->addStretch(1);
}

void VocabularyViewController::commitDelete(int row) {
    const QModelIndex index = m_model->index(row);
    // Headers and row numbers past the end are ignored.
    if (!index.isValid() || index.data(VocabularyListModel::IsHeaderRole).toBool())
        return;
    if (VocabularyStore* store = gVars.vocabularyStore())
        store->markDeleted(index.data(VocabularyListModel::StoredWordRole).toString());
    // The reload rebuilds every row from the store, so any row number taken before it no longer
    // applies.
    reload();
}

void VocabularyViewController::playSound(int row) {
    // Asking for the matched word starts the row's lookup if it has not run yet. Without a match
    // this is the stored word.
    const QString word = m_model->index(row).data(VocabularyListModel::MatchedWordRole).toString();
    if (!word.isEmpty() && gVars.observingEvent())
        gVars.observingEvent()->setValue(kPlaySoundKey, word);
}

void VocabularyViewController::onEventChanged(const QString& key, const QString& newValue) {
    if (key == kPlaySoundKey) {
        // An empty value plays nothing.
        if (newValue.isEmpty())
            return;
        if (playWordSound)
            playWordSound(newValue);
        // The key is removed once played, so the next request starts from no value.
        gVars.observingEvent()->removeValue(kPlaySoundKey);
    } else if (key == kRefreshingKey) {
        followDictionary();
        reload();
    }
}

void VocabularyViewController::followDictionary() {
    // The follower gets four callbacks: remake the translator, report its file, close it, and run
    // its ready test. It returns whether the translator was remade.
    const bool remade = m_follower.follow(DictionarySetup::fromGlobals(gVars),
                                          {[this](const DictionarySetup& setup) {
                                               m_translator = std::make_unique<Translator>(setup);
                                           },
                                           [this] { return m_translator->dictionaryPath(); },
                                           [this] { m_translator->closeDictionary(); },
                                           [this] { m_translator->checkDictionary(); }});
    // Only a remade translator is announced. A reopened one keeps its identity.
    if (remade && translatorChanged)
        translatorChanged();
}

void VocabularyViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Following comes before reload, so the rows cached by reload are looked up through the
    // updated translator.
    followDictionary();
    reload();
    SocialHelper::beginLogPageView(kPageView);
}

void VocabularyViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The download offer comes only once the screen is shown, after viewWillAppear has run the
    // ready test.
    if (downloadDictionary)
        downloadDictionary();
}

void VocabularyViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    SocialHelper::endLogPageView(kPageView);
}
