#pragma once

#include "platform/Window.h"
#include "support/HookLog.h"

#include <gtest/gtest.h>

// A shown window whose root is a navigation controller over logged screens:
// every appearance hook lands in `log`, which is empty once show() returns.
class NavigationWindowFixture : public ::testing::Test {
protected:
    // Shows the window with `stack` on the navigation controller.
    void show(const QList<ViewController*>& stack) {
        nav.setViewControllers(stack);
        window.setRootViewController(&nav);
        window.show();
        log.take();
    }

    HookLog log;
    LoggedController home{"home", log};
    LoggedController article{"article", log};
    LoggedController settings{"settings", log};
    LoggedController movie{"movie", log};
    LoggedNavigation nav{"nav", log};
    Window window;
};
