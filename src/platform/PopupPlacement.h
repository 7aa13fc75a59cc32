#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where a popup window goes beside what it belongs to (both in global
// coordinates): on the preferred side of `anchor` when it fits there, else
// on the other side, else over the anchor's middle; centred on the anchor
// across; and always wholly within `available`, the screen's area that
// panels leave free (a popup larger than that is made smaller).
class PopupPlacement {
public:
    enum class Side { Below, Above };
    static QRect beside(const QRect& anchor, const QSize& size, const QRect& available,
                        Side preferred);
    // The same for `popup` beside `anchor`'s `rect` (in `anchor`'s
    // coordinates, its whole rectangle when empty) on the anchor's screen;
    // `popup` is moved and, where needed, resized.
    static void place(QWidget* popup, const QWidget* anchor, Side preferred,
                      const QRect& rect = QRect());
    // As place(), and inside the anchor's window as well: within the part of
    // it that the screen shows, or the whole window where the anchor lies
    // off the screen.
    static void placeInWindow(QWidget* popup, const QWidget* anchor, Side preferred,
                              const QRect& rect = QRect());

private:
    static void placeWithin(QWidget* popup, const QWidget* anchor, Side preferred,
                            const QRect& rect, bool inWindow);
};
