/*
 * Tests the keyboard focus order that FocusChain gives a Window, using real widgets and key
 * clicks. Stops follow on-screen position, top to bottom and column by column, whatever the
 * creation order, and leave out disabled, hidden and covered controls. The focus follows pushes,
 * pops, tab switches and root swaps. The fixture shows a Home screen with a Refresh bar button
 * inside a NavigationController as the window's root, then waits until the window is active, since
 * key clicks need that. Later tests cover the FocusRing around a control focused by key and the
 * ScreenMenu built from the shown screen's actions.
 */
#include "platform/FocusChain.h"
#include "platform/BarButtonItem.h"
#include "platform/FocusRing.h"
#include "platform/KeyShortcuts.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ScreenAction.h"
#include "platform/ScreenMenu.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A screen whose view `build` makes.
class Screen : public ViewController {
public:
    // The view is built only when loadView runs, by calling build on a fresh widget, so each
    // test's layout comes from the function it passes.
    Screen(QString title, std::function<void(QWidget*)> build) : m_build(std::move(build)) {
        setTitle(std::move(title));
    }

protected:
    QWidget* loadView() override {
        auto* view = new QWidget;
        m_build(view);
        return view;
    }

private:
    std::function<void(QWidget*)> m_build;
};

// The accessible name is also the label by which tests find widgets and report stops.
QPushButton* button(const QString& name, QWidget* parent) {
    auto* made = new QPushButton(name, parent);
    made->setAccessibleName(name);
    return made;
}

// Two columns, built in the opposite order of their places: the right
// column first, and in the left column the lower button first.
void twoColumns(QWidget* view) {
    auto* layout = new QHBoxLayout(view);
    auto* right = new QListWidget;
    right->setAccessibleName("Articles");
    right->addItems({"one", "two"});
    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    QPushButton* lower = button("Second publisher", left);
    QPushButton* upper = button("First publisher", left);
    column->addWidget(upper);
    column->addWidget(lower);
    column->addStretch(1);
    layout->addWidget(left);
    layout->addWidget(right, 1);
    right->setParent(view); // made first, yet placed right of the column
    // Lowering the left column changes its place among its siblings, so the child order again
    // differs from the left-to-right layout.
    left->lower();
}

// A single list screen.
void oneList(QWidget* view) {
    auto* layout = new QVBoxLayout(view);
    auto* list = new QListWidget(view);
    list->setAccessibleName("Items");
    list->addItems({"a", "b"});
    layout->addWidget(button("Top", view));
    layout->addWidget(list, 1);
}

QString nameOf(const QWidget* widget) {
    return widget ? widget->accessibleName() : QString("<none>");
}

QStringList names(const QList<QWidget*>& widgets) {
    QStringList list;
    for (const QWidget* widget : widgets)
        list << nameOf(widget);
    return list;
}

class FocusChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.navigationItem()->setRightBarButtonItem(new BarButtonItem(
            "Refresh", [this] { ++refreshes; }, &home));
        nav.setViewControllers({&home});
        window.resize(800, 600);
        window.setRootViewController(&nav);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget* focus() const { return QApplication::focusWidget(); }

    // The stops Tab (or Shift+Tab) visits from where the focus is, once
    // round (up to the first one met again), joined for readable failures.
    std::string walk(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QList<QWidget*> visited;
        // The limit of 30 presses guards against a cycle that never returns to the first stop. Tab
        // goes to the window when nothing has the focus.
        for (int i = 0; i < 30; ++i) {
            QTest::keyClick(focus() ? focus() : &window, Qt::Key_Tab, modifiers);
            visited << focus();
            if (visited.size() > 1 && focus() == visited.first())
                break;
        }
        return names(visited).join(", ").toStdString();
    }
    std::string chain() { return names(FocusChain::chain(&window)).join(", ").toStdString(); }
    std::string focused() const { return nameOf(focus()).toStdString(); }

    // Returns the first widget under the window with this accessible name, or nullptr.
    QWidget* named(const QString& name) {
        for (QWidget* widget : window.findChildren<QWidget*>())
            if (widget->accessibleName() == name)
                return widget;
        return nullptr;
    }

    // The controls under `part` that tell screen readers they hold the focus.
    static std::string focusedInTree(QWidget* part) {
        QStringList focused;
        for (QWidget* widget : part->findChildren<QWidget*>()) {
            if (!(widget->focusPolicy() & Qt::TabFocus))
                continue; // parts of a control, such as a list's viewport
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            if (face && face->state().focused)
                focused << nameOf(widget);
        }
        return focused.join(", ").toStdString();
    }

    // Members are destroyed in reverse order, so the window goes before the navigation controller
    // and the screens it shows.
    int refreshes = 0;
    Screen home{"Home", twoColumns};
    Screen items{"Items", oneList};
    NavigationController nav{nullptr};
    Window window;
};

TEST_F(FocusChainTest, TabWalksTheScreenTopToBottomAndColumnByColumn) {
    // Refresh and Menu come before the screen's content. First publisher precedes Second publisher
    // though made later, and Articles comes last though made first.
    EXPECT_EQ(chain(), "Refresh, Menu, First publisher, Second publisher, Articles");
    // The screen that appeared holds the focus, on its first control.
    EXPECT_EQ(focused(), "First publisher");
    // Each walk wraps round and ends on the stop it started from: forward from Articles back to
    // Refresh, and with Shift in the opposite order.
    EXPECT_EQ(walk(), "Second publisher, Articles, Refresh, Menu, First publisher, "
                      "Second publisher");
    EXPECT_EQ(walk(Qt::ShiftModifier),
              "First publisher, Menu, Refresh, Articles, Second publisher, First publisher");
}

TEST_F(FocusChainTest, DisabledAndHiddenControlsAreNoStops) {
    named("Second publisher")->setEnabled(false);
    named("First publisher")->hide();
    EXPECT_EQ(chain(), "Refresh, Menu, Articles");
}

TEST_F(FocusChainTest, ACoveredScreenHoldsNoFocusAndTakesNoneWithTab) {
    // An overlay laid over the whole navigation, as the first-run instruction is.
    auto* overlay = new QWidget(nav.view());
    // The overlay covers the whole navigation view, bar included. Only its own button is a stop,
    // and Tab keeps returning to it.
    overlay->setGeometry(nav.view()->rect());
    QPushButton* start = button("Start", overlay);
    overlay->show();
    overlay->raise();
    EXPECT_TRUE(FocusChain::isCovered(nav.navigationBar(), &window));
    EXPECT_EQ(chain(), "Start");
    EXPECT_EQ(walk(), "Start, Start");
    EXPECT_EQ(focus(), start);
    // Gone, the screen under it is walked again.
    delete overlay;
    EXPECT_EQ(chain(), "Refresh, Menu, First publisher, Second publisher, Articles");
}

TEST_F(FocusChainTest, FocusMovesToTheNewScreenAndComesBackWhenItIsPopped) {
    // Focus is put on Articles so the pop below can be checked to restore it, rather than the
    // screen's first control.
    named("Articles")->setFocus(Qt::TabFocusReason);

    nav.pushViewController(&items);
    EXPECT_EQ(focused(), "Top");
    EXPECT_EQ(focusedInTree(items.view()), "Top");
    EXPECT_EQ(focusedInTree(home.view()), "");
    // Nothing of the covered screen is a stop, nor is the focus there.
    for (QWidget* stop : FocusChain::chain(&window))
        EXPECT_FALSE(home.view()->isAncestorOf(stop)) << nameOf(stop).toStdString();
    // The first stop is named after the covered screen's title, ahead of Menu.
    EXPECT_EQ(chain(), "Home, Menu, Top, Items");

    nav.popViewController();
    EXPECT_EQ(focused(), "Articles");
    EXPECT_EQ(focusedInTree(home.view()), "Articles");
}

TEST_F(FocusChainTest, EveryTabIsAStopAndATabShownTakesTheFocus) {
    // The root is cleared before nav moves into the tabs, and again at the end, before the local
    // controllers go out of scope.
    window.setRootViewController(nullptr);
    Screen other{"Other", oneList};
    NavigationController second{&other};
    TabBarController tabs;
    tabs.setViewControllers({&nav, &second});
    window.setRootViewController(&tabs);
    EXPECT_EQ(focused(), "First publisher");
    // The tab buttons, named after their screens, come after the selected screen's controls.
    EXPECT_EQ(chain(), "Refresh, Menu, First publisher, Second publisher, Articles, Home, Other");

    tabs.tabButton(1)->setFocus();
    // Space on the focused tab button selects that tab. The new tab's screen takes the focus on
    // its first control, and the buttons' checked states follow.
    QTest::keyClick(focus(), Qt::Key_Space);
    EXPECT_EQ(tabs.selectedViewController(), &second);
    EXPECT_EQ(focused(), "Top");
    EXPECT_TRUE(tabs.tabButton(1)->isChecked());
    EXPECT_FALSE(tabs.tabButton(0)->isChecked());
    for (QWidget* stop : FocusChain::chain(&window))
        EXPECT_FALSE(home.view()->isAncestorOf(stop)) << nameOf(stop).toStdString();

    // Selecting by index moves the focus back to the first tab's first control, and only that
    // screen reports focus.
    tabs.setSelectedIndex(0);
    EXPECT_EQ(focused(), "First publisher");
    EXPECT_EQ(focusedInTree(other.view()), "");
    EXPECT_EQ(focusedInTree(home.view()), "First publisher");
    window.setRootViewController(nullptr);
}

TEST_F(FocusChainTest, ARootSwappedWithAFadeTakesTheFocusOnceTheFadeEnds) {
    NavigationController second{&items};
    window.setTransitionsEnabled(true);
    // With transitions on, the swap runs a transition and the focus waits until finishTransition
    // ends it. The swap back, given no transition, moves the focus as soon as it returns.
    window.setRootViewController(&second, Window::Transition::CurlUp);
    ASSERT_TRUE(window.isTransitionRunning());
    window.finishTransition();
    EXPECT_EQ(focused(), "Top");
    window.setRootViewController(&nav);
    EXPECT_EQ(focused(), "First publisher");
}

TEST_F(FocusChainTest, TheRingFollowsTheFocusAfterAKeyAndHidesAfterAClick) {
    FocusRing* ring = window.focusRing();
    ASSERT_NE(ring, nullptr);
    // The ring starts hidden and appears only once focus moves by key.
    EXPECT_FALSE(ring->isVisible());
    QTest::keyClick(focus(), Qt::Key_Tab);
    ASSERT_EQ(focused(), "Second publisher");
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->target(), focus());
    const QRect around(focus()->mapTo(&window, QPoint(0, 0)), focus()->size());
    // The ring sits around the target in window coordinates, grown by kWidth on every side. It is
    // the window's last child, so it is painted above the other children.
    EXPECT_EQ(ring->geometry(), around.adjusted(-FocusRing::kWidth, -FocusRing::kWidth,
                                                FocusRing::kWidth, FocusRing::kWidth));
    // Drawn over the whole window's content.
    EXPECT_EQ(window.children().last(), ring);

    QTest::keyClick(focus(), Qt::Key_Tab);
    const QRect next(focus()->mapTo(&window, QPoint(0, 0)), focus()->size());
    // After the next Tab the ring has moved to enclose the new target.
    EXPECT_TRUE(ring->geometry().contains(next));

    // A mouse click on the control hides the ring.
    QTest::mouseClick(focus(), Qt::LeftButton);
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(FocusChainTest, TheMenuHoldsTheShownScreensActionsWithTheirKeys) {
    int backs = 0;
    int plays = 0;
    bool playable = false;
    QPushButton* play = nullptr;
    Screen article{"Article", [&](QWidget* view) {
                       auto* layout = new QVBoxLayout(view);
                       play = button("Play", view);
                       layout->addWidget(play);
                       // Offers Play on Space for this view. As the menu texts below show, it is
                       // enabled only while playable is true and the button is enabled.
                       KeyShortcuts::offer(
                           view, play, [] { return QString("Play"); },
                           {QKeySequence(Qt::Key_Space)}, [&] { ++plays; },
                           [&] { return playable; });
                   }};
    // A window-wide Quit action stays in the menu on every shown screen, after that screen's own
    // entries.
    new ScreenAction(
        &window, &window, [] { return QString("Quit"); }, {QKeySequence(QKeySequence::Quit)},
        [] {});
    QObject::connect(nav.navigationBar(), &NavigationBar::backRequested, [&] { ++backs; });

    // Lists the menu's entries with their enabled state, read afresh on each call, so changes to
    // playable or to the button show up at once.
    auto texts = [this] {
        QStringList list;
        for (ScreenAction* action : ScreenMenu::actions(&window))
            list << action->text() + (action->isEnabled() ? "" : " (off)");
        return list.join(", ").toStdString();
    };
    EXPECT_EQ(texts(), "Refresh, Quit");

    nav.pushViewController(&article);
    // The covered screen's Refresh is gone; Back and Play are this screen's.
    EXPECT_EQ(texts(), "Back, Play (off), Quit");
    playable = true;
    EXPECT_EQ(texts(), "Back, Play, Quit");
    play->setEnabled(false);
    EXPECT_EQ(texts(), "Back, Play (off), Quit");
    play->setEnabled(true);

    // F10 opens it from the bar's menu button; entries show their keys,
    // carry their names for screen readers and run the same path.
    window.openScreenMenu();
    QMenu* menu = nav.navigationBar()->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The menu holds exactly Back, Play and Quit, in that order.
    ASSERT_EQ(menu->actions().size(), 3);
    // Opened from the keyboard, it starts on its first entry: Return runs it.
    EXPECT_EQ(menu->activeAction(), menu->actions()[0]);
    EXPECT_EQ(menu->actions()[0]->shortcut(), KeyShortcuts::back().first());
    EXPECT_EQ(menu->actions()[1]->shortcut(), QKeySequence(Qt::Key_Space));
    QAccessibleInterface* menuFace = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(menuFace, nullptr);
    EXPECT_EQ(menuFace->text(QAccessible::Name).toStdString(), "Menu");
    QStringList entryNames;
    for (int i = 0; i < menuFace->childCount(); ++i)
        entryNames << menuFace->child(i)->text(QAccessible::Name);
    EXPECT_EQ(entryNames.join(", ").toStdString(), "Back, Play, Quit");
    EXPECT_FALSE(menuFace->child(1)->text(QAccessible::Accelerator).isEmpty());
    // Triggering an entry runs the same handler as its key: the play count and the bar's
    // backRequested count each rise.
    menu->actions()[1]->trigger();
    EXPECT_EQ(plays, 1);
    menu->actions()[0]->trigger();
    EXPECT_EQ(backs, 1);
    menu->hide();

    QAbstractButton* menuButton = nav.navigationBar()->menuButton();
    EXPECT_EQ(menuButton->accessibleName().toStdString(), "Menu");
    EXPECT_TRUE(menuButton->toolTip().contains("F10"));
    // Pops the local article screen off nav before it goes out of scope, while the fixture's nav
    // and window still exist.
    nav.popViewController();
}

} // namespace

TEST(ScreenMenuPopup, StartsOnTheFirstEntryThatCanBeChosen) {
    struct Case {
        std::vector<bool> enabled;
        int active; // -1: none
    };
    // Cases: with all entries enabled the menu starts on the first; with the first disabled it
    // starts on the second; with all disabled no entry is active.
    const Case cases[] = {{{true, true}, 0}, {{false, true, true}, 1}, {{false, false}, -1}};
    for (const Case& c : cases) {
        QMenu menu;
        for (size_t i = 0; i < c.enabled.size(); ++i)
            menu.addAction(QString("Entry %1").arg(i))->setEnabled(c.enabled[i]);
        // The active entry is checked right after the menu is exposed, with a fresh menu for each
        // case.
        ScreenMenu::popup(&menu, QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        EXPECT_EQ(menu.activeAction(), c.active < 0 ? nullptr : menu.actions()[c.active]);
        menu.hide();
    }
}
