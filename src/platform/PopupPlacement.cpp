/*
 * Positions a popup next to an anchor widget. The pure function beside() picks the preferred side
 * when the popup fits there, else the other side, else centers it on the anchor vertically, then
 * clamps it into the available rectangle. placeWithin() maps the anchor to global coordinates,
 * chooses the screen's work area or the window's visible client area as the bounds, and adds the
 * popup's window frame so that the whole frame fits.
 */
#include "platform/PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect PopupPlacement::beside(const QRect& anchor, const QSize& size, const QRect& available,
                             Side preferred) {
    // Shrinking to the available size first keeps the clamp bounds below in order, since the
    // maximum can then never fall below the minimum.
    const QSize fitted = available.isValid() ? size.boundedTo(available.size()) : size;
    // bottom() is y + height - 1, so an anchor at y 50 and 20 high puts the popup's top at 70.
    const int below = anchor.bottom() + 1;
    const int above = anchor.top() - fitted.height();
    const bool fitsBelow =
        !available.isValid() || below + fitted.height() <= available.bottom() + 1;
    const bool fitsAbove = !available.isValid() || above >= available.top();
    int top;
    if (preferred == Side::Below ? fitsBelow : fitsAbove)
        top = preferred == Side::Below ? below : above;
    else if (preferred == Side::Below ? fitsAbove : fitsBelow)
        top = preferred == Side::Below ? above : below;
    else
        top = anchor.y() + (anchor.height() - fitted.height()) / 2;
    // Horizontally centered on the anchor: an anchor at x 100 and 80 wide with a 200-wide popup
    // gives left 100 + (80 - 200) / 2 = 40.
    int left = anchor.x() + (anchor.width() - fitted.width()) / 2;
    if (available.isValid()) {
        // An invalid available rectangle means no bounds, and the position is left unclamped.
        left = std::clamp(left, available.left(), available.right() - fitted.width() + 1);
        top = std::clamp(top, available.top(), available.bottom() - fitted.height() + 1);
    }
    return QRect(QPoint(left, top), fitted);
}

void PopupPlacement::place(QWidget* popup, const QWidget* anchor, Side preferred,
                           const QRect& rect) {
    placeWithin(popup, anchor, preferred, rect, false);
}

void PopupPlacement::placeInWindow(QWidget* popup, const QWidget* anchor, Side preferred,
                                   const QRect& rect) {
    placeWithin(popup, anchor, preferred, rect, true);
}

void PopupPlacement::placeWithin(QWidget* popup, const QWidget* anchor, Side preferred,
                                 const QRect& rect, bool inWindow) {
    if (!popup || !anchor)
        return;
    // An empty rect means the whole anchor.
    const QRect local = rect.isEmpty() ? anchor->rect() : rect;
    const QRect global(anchor->mapToGlobal(local.topLeft()), local.size());
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    QRect available = screen ? screen->availableGeometry() : QRect();
    if (inWindow) {
        const QWidget* window = anchor->window();
        const QRect client(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QRect shown = available.isValid() ? client.intersected(available) : client;
        // When the anchor's center lies outside the part of the window on screen, the whole client
        // area is used instead.
        available = shown.contains(global.center()) ? shown : client;
    }
    // A window's frame (title bar, borders) is part of what must fit.
    const QSize frame = popup->frameGeometry().size() - popup->size();
    const QRect placed = beside(global, popup->size() + frame, available, preferred);
    // The size chosen includes the frame, so the frame is taken off for resize, while move places
    // the frame's top-left corner.
    popup->resize(placed.size() - frame);
    popup->move(placed.topLeft());
}
