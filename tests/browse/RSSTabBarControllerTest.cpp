/*
 * Checks the tab bar controller that the app delegate builds once a publisher is entered: its way
 * back to the publishers, tab selection, and the channel list's back button. The fixture launches
 * the delegate, enters "PBS" with no button, and keeps the tab bar controller created by that
 * entry. root() reads the window's root view controller, which the tests compare with the tab bar
 * or the home navigation controller.
 */
#include "browse/RSSTabBarController.h"
#include "app/AppDelegate.h"
#include "browse/CategoryViewController.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Window.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The delegate after launch and one publisher entry.
class RSSTabBarControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        delegate.didFinishLaunching();
        delegate.onSelectEnterChannel("PBS", nullptr);
        tabs = delegate.tabBarMainController();
        ASSERT_NE(tabs, nullptr);
    }

    ViewController* root() const { return delegate.window()->rootViewController(); }

    TestEnvironment env;
    AppDelegate delegate{env.startGlobals()};
    RSSTabBarController* tabs = nullptr;
};

} // namespace

TEST_F(RSSTabBarControllerTest, PassesTheWayBackToTheApplicationOnly) {
    const std::function<void()> back = tabs->backToPublisher;
    ASSERT_TRUE(back);
    tabs->backToPublisher = nullptr;
    // With the callback cleared, the controller switches nothing itself, so the tab bar stays
    // root. The delegate's own callback brings the home navigation back.
    tabs->onSelectBackToPublisher();
    EXPECT_EQ(root(), tabs);

    tabs->backToPublisher = back;
    tabs->onSelectBackToPublisher();
    EXPECT_EQ(root(), delegate.homeNavigationController());
}

TEST_F(RSSTabBarControllerTest, EveryTabCanBeChosen) {
    // Each of the four indexes is selected and read back.
    for (int i : {3, 2, 1, 0}) {
        EXPECT_TRUE(tabs->selectTab(i));
        EXPECT_EQ(tabs->selectedIndex(), i);
    }
}

TEST_F(RSSTabBarControllerTest, ChannelListBackButtonIsNamedAndReturns) {
    BarButtonItem* back = delegate.categoryViewController()->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->accessibleName(), "Publishers");
    // Triggering the named back button swaps the window root back to the home navigation
    // controller.
    back->trigger();
    EXPECT_EQ(root(), delegate.homeNavigationController());
}
