#pragma once

#include "reader/WordSelection.h"

#include <QPointer>
#include <QWidget>

class ImageButton;
class QLabel;
class QScrollArea;

// The lookup popover of the article page: a child overlay (it takes no mouse
// grab) with a dark frame and an arrow that points at the selection. Its
// content is the word, its translation (both plain text) and the speaker,
// translate and vocabulary buttons, which act on press. The buttons take
// the focus from Tab (which cycles among them), Space and Return press them.
class WordPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 240;
    static constexpr int kContentHeight = 100;
    static constexpr int kMargin = 6;
    static constexpr int kArrowHeight = 10;
    // The translation's box: kMinTranslationHeight tall at least, growing
    // with a long translation up to kMaxTranslationHeight, and scrolled
    // beyond it.
    static constexpr int kTranslationTop = 25;
    static constexpr int kMinTranslationHeight = 72;
    // Where the buttons end: the content is never shorter.
    static constexpr int kButtonsBottom = 94;
    static constexpr int kMaxTranslationHeight = 240;

    explicit WordPopover(QWidget* parent);

    QWidget* dictionaryView() const { return m_dictionaryView; }
    QLabel* labEnglish() const { return m_labEnglish; }
    QLabel* labTranslation() const { return m_labTranslation; }
    QScrollArea* translationArea() const { return m_translationArea; }
    // Shows a (new) translation; a popover in sight grows or shrinks to it
    // and keeps pointing at its word.
    void setTranslation(const QString& text);
    ImageButton* buttonPlaySound() const { return m_buttonPlaySound; }
    ImageButton* buttonSearchDictionary() const { return m_buttonSearchDictionary; }
    ImageButton* buttonAddVocabulary() const { return m_buttonAddVocabulary; }
    // The vocabulary button shows, and is named by, what a press does: add
    // the word, or remove it once it is stored.
    void setVocabularyStored(bool stored);

    // Puts the arrow's tip on `anchor` (in `view`'s coordinates), the frame
    // below it for an arrow up and above it for an arrow down, as tall as
    // its translation needs and the room on that side allows, kept inside
    // the parent; then shows the popover over its siblings.
    void presentAt(QWidget* view, QPoint anchor, WordSelection::Arrow arrow);
    WordSelection::Arrow arrow() const { return m_arrow; }
    // The speaker button takes the focus, as a menu opened from the keys.
    void focusFirstButton();
    bool hasFocusInside() const;
    // The arrow's tip in the parent's coordinates.
    QPoint arrowTip() const;

signals:
    // It was hidden while the focus was on one of its buttons.
    void closedWithFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> buttons() const;

    QWidget* m_dictionaryView = nullptr;
    QLabel* m_labEnglish = nullptr;
    QLabel* m_labTranslation = nullptr;
    QScrollArea* m_translationArea = nullptr;
    QPointer<QWidget> m_anchorView;
    QPoint m_anchor;
    ImageButton* m_buttonPlaySound = nullptr;
    ImageButton* m_buttonSearchDictionary = nullptr;
    ImageButton* m_buttonAddVocabulary = nullptr;
    WordSelection::Arrow m_arrow = WordSelection::Arrow::Up;
    int m_arrowX = 0; // the tip's x in the popover
};
