#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A ring drawn round the control that holds the focus of its window, over
// everything else in the window, so that Tab shows where the focus went
// whatever the control draws itself (flat bar buttons, image buttons, tab
// items, lists, the page, a publisher button, a control laid over a video in
// a graphics view of the window). It shows once a key was
// pressed in the window and hides at the next mouse press, as desktops show
// focus to keyboard users. It takes no clicks and no focus.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 2;

    explicit FocusRing(QWidget* window);

    // The control the ring is drawn round, or none.
    QWidget* target() const { return m_target; }
    bool isKeyboardMode() const { return m_keyboard; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(QWidget* widget);
    void place();
    // The part of `target` on show, in the window's coordinates.
    QRect shownRect(QWidget* target) const;

    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_watched; // the target and its parents, whose moves move it
    bool m_keyboard = false;
};
