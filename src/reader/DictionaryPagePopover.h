#pragma once

#include <QPointer>
#include <QWidget>

// The tablet's popover of a word's dictionary page: a framed child overlay
// of the article screen's view, 500 x 400 points of content (less when the
// view is smaller), with an arrow at the selection. It closes, and deletes
// itself, when the user presses anywhere outside it.
class DictionaryPagePopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentWidth = 500;
    static constexpr int kContentHeight = 400;
    static constexpr int kMargin = 6;
    static constexpr int kArrowHeight = 12;

    DictionaryPagePopover(QWidget* content, QWidget* parent);
    ~DictionaryPagePopover() override;

    // Shows the popover at `rect` (in the parent's coordinates): below it
    // with the arrow up, or above it with the arrow down.
    void presentFromRect(const QRect& rect, bool arrowUp);
    bool arrowUp() const { return m_arrowUp; }
    QWidget* content() const { return m_content; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_content;
    bool m_arrowUp = true;
    int m_arrowX = 0;
};
