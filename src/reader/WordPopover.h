#pragma once

#include "reader/WordSelection.h"

#include <QPointer>
#include <QWidget>

class ImageButton;
class QLabel;

// The lookup popover of the article page: a child overlay (it takes no mouse
// grab) with a dark frame and an arrow that points at the selection. Its
// content is the word, its translation (both plain text) and the speaker,
// translate and vocabulary buttons, which act on press.
class WordPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 240;
    static constexpr int kContentHeight = 100;
    static constexpr int kMargin = 6;
    static constexpr int kArrowHeight = 10;

    explicit WordPopover(QWidget* parent);

    QWidget* dictionaryView() const { return m_dictionaryView; }
    QLabel* labEnglish() const { return m_labEnglish; }
    QLabel* labTranslation() const { return m_labTranslation; }
    ImageButton* buttonPlaySound() const { return m_buttonPlaySound; }
    ImageButton* buttonSearchDictionary() const { return m_buttonSearchDictionary; }
    ImageButton* buttonAddVocabulary() const { return m_buttonAddVocabulary; }

    // Puts the arrow's tip on `anchor` (in `view`'s coordinates), the frame
    // below it for an arrow up and above it for an arrow down, kept inside
    // the parent sideways; then shows the popover over its siblings.
    void presentAt(QWidget* view, QPoint anchor, WordSelection::Arrow arrow);
    WordSelection::Arrow arrow() const { return m_arrow; }
    // The arrow's tip in the parent's coordinates.
    QPoint arrowTip() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_dictionaryView = nullptr;
    QLabel* m_labEnglish = nullptr;
    QLabel* m_labTranslation = nullptr;
    ImageButton* m_buttonPlaySound = nullptr;
    ImageButton* m_buttonSearchDictionary = nullptr;
    ImageButton* m_buttonAddVocabulary = nullptr;
    WordSelection::Arrow m_arrow = WordSelection::Arrow::Up;
    int m_arrowX = 0; // the tip's x in the popover
};
