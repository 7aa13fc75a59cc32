#pragma once

#include <QList>

class QMenu;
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
};
