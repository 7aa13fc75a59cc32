#pragma once

#include <QList>

class QMenu;
class QPoint;
class QWidget;
class ScreenAction;

// The window's menu: the actions of what the window shows (ScreenAction),
// in the order of their controls on screen, those of the window itself
// last, each with its keys. An entry runs the same path as its control, is
// enabled as its action is (ScreenAction::isEnabled) and is checked as its
// control when that is a toggle.
class ScreenMenu {
public:
    static constexpr const char* kButtonName = "screenMenuButton";

    // The listed actions of `window`, in menu order, one per text.
    static QList<ScreenAction*> actions(QWidget* window);
    // Fills `menu` with them (done each time the menu is about to show).
    static void fill(QMenu* menu, QWidget* window);
    // Shows `menu` at `at` (global) with its first enabled entry active, as a
    // menu opened from the keyboard does: Return runs it and screen readers
    // start there.
    static void popup(QMenu* menu, const QPoint& at);
};
