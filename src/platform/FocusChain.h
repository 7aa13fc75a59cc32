#pragma once

#include <QList>

class QWidget;

// The order in which Tab walks a window: the controls a person sees, top to
// bottom and left to right. Each container orders its children by place
// (rows first, then left to right within a row; a widget laid over part of
// a sibling comes before it), and the walk goes depth first, so a column
// is walked to its end before the column to its right. Hidden and disabled
// controls are left out, and so is whatever lies under an overlay that
// covers it (an instruction or a page laid over a screen).
class FocusChain {
public:
    // The controls under `root` that Tab stops at, in order.
    static QList<QWidget*> chain(QWidget* root);
    // Every shown widget under `root`, in the same order (root excluded).
    static QList<QWidget*> readingOrder(QWidget* root);
    // Whether `widget` is a stop of the chain of `root`.
    static bool isStop(QWidget* widget, QWidget* root);
    // Whether an overlay of `root` covers `widget`.
    static bool isCovered(const QWidget* widget, const QWidget* root);
    // The first stop of `root`'s chain inside `part`, or none.
    static QWidget* firstIn(QWidget* part, QWidget* root);
    // Moves the focus to the next (or previous) stop of `root`'s chain after
    // the one that holds the focus, round the end; the first (or last) stop
    // when none holds it. False when the chain is empty.
    static bool move(QWidget* root, bool next);
    // Moves the focus from `current` to the next (or previous) of `stops`,
    // round the end; the first (or last) when `current` is none of them.
    // False when `stops` is empty.
    static bool moveAmong(const QList<QWidget*>& stops, const QWidget* current, bool next);
    // The control that holds the focus when `focus` has it: `focus` itself,
    // or for a graphics view the widget of its scene that has the scene's
    // focus (a control laid over a video), which Qt does not report as the
    // application's focus widget.
    static QWidget* focusedControl(QWidget* focus);
};
