/*
 * Tests keyboard shortcuts on a navigation stack. Each back key pops only while a back button
 * shows, Backspace in a text field edits the text instead of going back, and a bar item's keys act
 * only while it is shown and enabled. The back button and the bar item list their keys in their
 * tooltips. The fixture shows home as root and waits until the window is active, since the
 * shortcuts are sent to it.
 */
#include "platform/KeyShortcuts.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/Window.h"

#include "support/HookLog.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// An active window with two screens on a navigation stack.
class KeyShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nav.setViewControllers({&home});
        window.setRootViewController(&nav);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The log is declared before the controllers that take a reference to it, so it exists first
    // and is destroyed last.
    HookLog log;
    LoggedController home{"home", log};
    LoggedController article{"article", log};
    LoggedNavigation nav{"nav", log};
    Window window;
};

} // namespace

TEST_F(KeyShortcutsTest, EachBackKeyPopsWhereABackButtonShowsAndOnlyThere) {
    for (const QKeySequence& key : KeyShortcuts::back()) {
        SCOPED_TRACE(key.toString().toStdString());
        nav.pushViewController(&article);
        QTest::keySequence(&window, key);
        // Each pass starts from a fresh push, so every key is checked to pop.
        EXPECT_EQ(nav.topViewController(), &home);
        // On the root there is no back button: the key does nothing.
        QTest::keySequence(&window, key);
        EXPECT_EQ(nav.viewControllers().size(), 1);
    }
    nav.pushViewController(&article);
    // The tooltip names the screen it goes back to, followed by all back keys in order.
    EXPECT_EQ(nav.navigationBar()->backButton()->toolTip(), "home (Alt+Left, Backspace, Esc)");
}

TEST_F(KeyShortcutsTest, BackspaceInATextFieldEditsTheTextAndStaysOnTheScreen) {
    auto* layout = new QVBoxLayout(article.view());
    auto* field = new QLineEdit("word", article.view());
    layout->addWidget(field);
    nav.pushViewController(&article);
    field->setFocus();
    // Puts the cursor at the end, so Backspace removes the final "d".
    field->end(false);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "wor");
    // The field consumes Backspace, so the stack does not pop.
    EXPECT_EQ(nav.topViewController(), &article);
}

TEST_F(KeyShortcutsTest, ABarItemTakesItsKeysWhileShownAndEnabled) {
    int refreshes = 0;
    auto* refresh = BarButtonItem::withImage(
        "refresh", [&] { ++refreshes; }, &article);
    refresh->setAccessibleName("Refresh");
    refresh->setShortcuts(KeyShortcuts::refresh());
    article.navigationItem()->setRightBarButtonItem(refresh);

    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(refreshes, 0) << "the item is not on screen yet";
    nav.pushViewController(&article);
    // Lets the layout show the new button; until then F5 has nothing to reach.
    QCoreApplication::processEvents(); // the layout shows the new button
    QTest::keyClick(&window, Qt::Key_F5);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    // One F5 and one Ctrl+R, each firing once.
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(nav.navigationBar()->widgetForItem(refresh)->toolTip(), "Refresh (F5, Ctrl+R)");
    refresh->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_F5);
    // A disabled item ignores its keys.
    EXPECT_EQ(refreshes, 2);
}
