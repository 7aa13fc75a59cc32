/*
 * Covers view-controller containment: navigation stacks, a tab bar controller and the window's
 * root. It checks the order of the will/did appear and disappear hooks that LoggedController,
 * LoggedNavigation and LoggedTabs write into a HookLog, whose take() returns the entries and
 * empties it. Other tests check what the navigation bar and tab bar show and name for screen
 * readers, and titles holding "&". They also check how a covered screen's controls stop answering
 * a screen reader until the screen is back. NavigationFixture starts from the home screen alone on
 * an untitled stack in a shown window; TabFixture starts from two navigation tabs under a tab bar
 * controller that is the window's root.
 */
#include "platform/FullScreenPresentation.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/TabBarItem.h"
#include "platform/Window.h"

#include "support/NavigationWindowFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What a button shows of its text: Qt drops the "&" that marks a shortcut
// and shows "&&" as one "&".
QString shownText(const QString& text) {
    // Walks the text once. An "&" followed by any character is dropped and that character kept, so
    // "A && B" gives "A & B" and "&Open" gives "Open". A trailing "&", as in "Q&", stays.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Single, doubled, repeated and trailing ampersands; each title must show as written, so the
// widgets have to escape them.
const QStringList kAmpersandTitles{"Health & Lifestyle", "R&D", "A && B", "Tom & Jerry & Co", "Q&"};

// The home screen alone on an untitled navigation stack in a shown window.
class NavigationFixture : public NavigationWindowFixture {
protected:
    void SetUp() override {
        // With no stack title, the bar and the window take their titles from the screen on top,
        // which the tests below expect.
        nav.setTitle(QString());
        show({&home});
    }
};

} // namespace

// The root gets its hooks only when its window is shown or hidden, not when it is set.
TEST_F(NavigationFixture, ShowingTheWindowMakesTheRootAppear) {
    HookLog fresh;
    LoggedController root("root", fresh);
    Window other;
    other.setRootViewController(&root);
    EXPECT_TRUE(fresh.entries.isEmpty()) << "nothing appears before the window is shown";
    other.show();
    EXPECT_EQ(fresh.take(), QStringList({"root:will-appear", "root:did-appear"}));
    other.hide();
    EXPECT_EQ(fresh.take(), QStringList({"root:will-disappear", "root:did-disappear"}));
}

TEST_F(NavigationFixture, HooksFireWillThenDidOnStackChanges) {
    struct Case {
        const char* name;
        std::function<void()> act;
        QStringList expected;
    };
    // The cases run in order on one stack, each starting from the stack the previous one left. In
    // each change both will hooks come before both did hooks, the leaving screen first. Replacing
    // the stack with one that keeps the same top fires nothing; popping the root returns null and
    // fires nothing.
    const std::vector<Case> cases{
        {"push",
         [&] { nav.pushViewController(&article); },
         {"home:will-disappear", "article:will-appear", "home:did-disappear",
          "article:did-appear"}},
        {"push second",
         [&] { nav.pushViewController(&settings); },
         {"article:will-disappear", "settings:will-appear", "article:did-disappear",
          "settings:did-appear"}},
        {"pop",
         [&] { nav.popViewController(); },
         {"settings:will-disappear", "article:will-appear", "settings:did-disappear",
          "article:did-appear"}},
        {"push again",
         [&] { nav.pushViewController(&settings); },
         {"article:will-disappear", "settings:will-appear", "article:did-disappear",
          "settings:did-appear"}},
        {"pop to root",
         [&] { nav.popToRootViewController(); },
         {"settings:will-disappear", "home:will-appear", "settings:did-disappear",
          "home:did-appear"}},
        {"replace stack",
         [&] {
             nav.setViewControllers({&home, &settings});
         },
         {"home:will-disappear", "settings:will-appear", "home:did-disappear",
          "settings:did-appear"}},
        {"same top",
         [&] {
             nav.setViewControllers({&article, &settings});
         },
         {}},
        {"pop to article",
         [&] { nav.popToViewController(&article); },
         {"settings:will-disappear", "article:will-appear", "settings:did-disappear",
          "article:did-appear"}},
        {"pop the root", [&] { EXPECT_EQ(nav.popViewController(), nullptr); }, {}},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(log.take(), c.expected) << c.name;
    }
}

// A refused push returns false and leaves both the stack and the log untouched. Refused are: a
// controller already on this or another stack, null, the stack itself, and the window's root.
// setViewControllers refuses a list that names a controller twice.
TEST_F(NavigationFixture, NeverPushesAControllerAlreadyOnAStack) {
    EXPECT_TRUE(nav.pushViewController(&article));
    log.take();
    EXPECT_FALSE(nav.pushViewController(&article)) << "already on top";
    EXPECT_FALSE(nav.pushViewController(&home)) << "already below";
    EXPECT_FALSE(nav.pushViewController(nullptr));
    EXPECT_FALSE(nav.pushViewController(&nav)) << "itself";
    NavigationController other(nullptr);
    EXPECT_FALSE(other.pushViewController(&article)) << "held by another stack";
    EXPECT_FALSE(other.pushViewController(&nav)) << "the window's root";
    EXPECT_EQ(nav.viewControllers(), QList<ViewController*>({&home, &article}));
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_FALSE(nav.setViewControllers({&home, &article, &home})) << "named twice";
    EXPECT_EQ(nav.viewControllers(), QList<ViewController*>({&home, &article}));
}

// Popping detaches the controller and unparents its view without deleting it, so a later push
// shows the same view again.
TEST_F(NavigationFixture, APoppedControllerCanBePushedAgainAndKeepsItsView) {
    nav.pushViewController(&article);
    QWidget* view = article.view();
    EXPECT_EQ(nav.popViewController(), &article);
    EXPECT_EQ(article.parentViewController(), nullptr);
    EXPECT_EQ(article.navigationController(), nullptr);
    EXPECT_EQ(view->parent(), nullptr) << "a popped view leaves the stack";
    EXPECT_TRUE(nav.pushViewController(&article));
    EXPECT_EQ(article.view(), view);
    EXPECT_EQ(article.navigationController(), &nav);
    EXPECT_TRUE(view->isVisible());
}

// Destroying the top controller takes it off the stack; the one beneath gets its appear hooks and
// gives the window its title.
TEST_F(NavigationFixture, ADestroyedControllerLeavesTheStackAndTheNextOneAppears) {
    auto temporary = std::make_unique<LoggedController>("temporary", log);
    nav.pushViewController(temporary.get());
    log.take();
    temporary.reset();
    EXPECT_EQ(nav.viewControllers(), QList<ViewController*>({&home}));
    EXPECT_EQ(log.take(), QStringList({"home:will-appear", "home:did-appear"}));
    EXPECT_EQ(window.screenTitle(), "home");
}

// The push made inside viewDidAppear starts only after the first push has finished, so its hooks
// follow pusher:did-appear rather than nesting inside the first change.
TEST_F(NavigationFixture, HooksThatPushDoNotBreakTheOrder) {
    // Pushes `settings` from its own viewDidAppear.
    struct SelfPusher : LoggedController {
        SelfPusher(HookLog& l, ViewController* target) : LoggedController("pusher", l), t(target) {}
        ViewController* t;
        void viewDidAppear(bool animated) override {
            LoggedController::viewDidAppear(animated);
            // std::exchange clears the target, so only the first appearance pushes.
            if (t)
                navigationController()->pushViewController(std::exchange(t, nullptr));
        }
    };
    SelfPusher pusher(log, &settings);
    nav.pushViewController(&pusher);
    EXPECT_EQ(log.take(),
              QStringList({"home:will-disappear", "pusher:will-appear", "home:did-disappear",
                           "pusher:did-appear", "pusher:will-disappear", "settings:will-appear",
                           "pusher:did-disappear", "settings:did-appear"}));
    EXPECT_EQ(nav.topViewController(), &settings);
}

// The bar shows the top screen's title, and a back button only above the root. The back button is
// named after the screen below unless that screen sets a back item. Changes to an item reach its
// button, and the top screen's title names both the bar and the window. The back button pops,
// taking the popped screen's items off the bar.
TEST_F(NavigationFixture, TheBarShowsTitleBackButtonAndItems) {
    NavigationBar* bar = nav.navigationBar();
    EXPECT_EQ(bar->title(), "home");
    EXPECT_FALSE(bar->backButton()->isVisibleTo(bar)) << "no back button on the root";

    int refreshes = 0;
    auto* refresh = BarButtonItem::withImage("refresh", [&] { ++refreshes; });
    article.navigationItem()->setRightBarButtonItem(refresh);
    nav.pushViewController(&article);
    EXPECT_EQ(bar->title(), "article");
    EXPECT_TRUE(bar->backButton()->isVisibleTo(bar));
    EXPECT_EQ(bar->backButton()->text(), "home") << "titled after the screen below";
    EXPECT_EQ(bar->backButton()->accessibleName(), "home");

    auto* button = qobject_cast<QPushButton*>(bar->widgetForItem(refresh));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "refresh") << "an image-only item takes its image name";
    button->click();
    EXPECT_EQ(refreshes, 1);
    refresh->setTitle("Refresh now");
    EXPECT_EQ(button->accessibleName(), "Refresh now") << "item changes reach the button";

    article.navigationItem()->setTitle("Reading");
    EXPECT_EQ(bar->title(), "Reading");
    EXPECT_EQ(window.screenTitle(), "Reading") << "the window names the screen shown";
    EXPECT_EQ(window.windowTitle(), "Reading — " + QGuiApplication::applicationDisplayName());

    // The back item belongs to the screen below, here home, not to the screen that shows it.
    home.navigationItem()->setBackBarButtonItem(new BarButtonItem("Library", {}));
    EXPECT_EQ(bar->backButton()->text(), "Library");

    bar->backButton()->click();
    EXPECT_EQ(nav.topViewController(), &home);
    EXPECT_EQ(bar->widgetForItem(refresh), nullptr) << "the popped screen's items leave the bar";
    EXPECT_EQ(window.screenTitle(), "home");
}

TEST_F(NavigationFixture, TitlesWithAnAmpersandShowItAndMakeNoShortcut) {
    NavigationBar* bar = nav.navigationBar();
    auto* item = new BarButtonItem("x", {});
    article.navigationItem()->setRightBarButtonItem(item);
    nav.pushViewController(&article);
    auto* itemButton = qobject_cast<QPushButton*>(bar->widgetForItem(item));
    ASSERT_NE(itemButton, nullptr);
    for (const QString& title : kAmpersandTitles) {
        SCOPED_TRACE(title.toStdString());
        // Popping and pushing again rebuilds the back button from home's new title. The item's
        // button is fetched again, since the bar may have made a new one.
        home.setTitle(title);
        nav.popViewController(false);
        nav.pushViewController(&article);
        itemButton = qobject_cast<QPushButton*>(bar->widgetForItem(item));
        ASSERT_NE(itemButton, nullptr);
        item->setTitle(title);
        for (QPushButton* button : {bar->backButton(), itemButton}) {
            EXPECT_EQ(shownText(button->text()), title);
            // An empty mnemonic means the title set up no keyboard shortcut.
            EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
            EXPECT_EQ(button->accessibleName(), title);
        }
    }
}

// Clicking "Edit" replaces the very items it belongs to while its own click is running. Posted
// deferred deletes are delivered at once, so the old button is really gone before the checks. A
// custom view is shown as itself in the bar. Taken off the bar, it stays alive without a parent
// and is deleted only with its item, as the QPointer shows.
TEST_F(NavigationFixture, AnItemMayReplaceTheItemsFromItsOwnClick) {
    NavigationBar* bar = nav.navigationBar();
    QPointer<QLineEdit> field = new QLineEdit;
    field->setAccessibleName("Search");
    auto* search = BarButtonItem::withCustomView(field);
    auto* edit = new BarButtonItem("Edit", [&] {
        home.navigationItem()->setRightBarButtonItems({new BarButtonItem("Done", {}), search});
    });
    home.navigationItem()->setRightBarButtonItem(edit);
    auto* button = qobject_cast<QPushButton*>(bar->widgetForItem(edit));
    ASSERT_NE(button, nullptr);
    button->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bar->widgetForItem(edit), nullptr);
    EXPECT_EQ(field->parentWidget(), bar) << "a custom view is shown as it is";
    EXPECT_TRUE(field->isVisibleTo(bar));

    home.navigationItem()->setRightBarButtonItems({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(field.isNull()) << "the item keeps its custom view";
    EXPECT_EQ(field->parentWidget(), nullptr);
    delete search;
    EXPECT_TRUE(field.isNull());
}

// A left item hides the back button, and its click runs its own handler instead of popping.
TEST_F(NavigationFixture, ALeftItemReplacesTheBackButton) {
    int backs = 0;
    article.navigationItem()->setLeftBarButtonItem(
        new BarButtonItem("Publishers", [&] { ++backs; }));
    nav.pushViewController(&article);
    NavigationBar* bar = nav.navigationBar();
    EXPECT_FALSE(bar->backButton()->isVisibleTo(bar));
    auto* left = qobject_cast<QAbstractButton*>(
        bar->widgetForItem(article.navigationItem()->leftBarButtonItem()));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->accessibleName(), "Publishers");
    left->click();
    EXPECT_EQ(backs, 1);
}

namespace {

// Two navigation tabs in a tab bar controller that is the window's root.
class TabFixture : public ::testing::Test {
protected:
    // Runs after the constructor has filled the tabs; the log is emptied so that each test sees
    // only its own hooks.
    void SetUp() override {
        tabs.setViewControllers({&nav1, &nav2});
        window.setRootViewController(&tabs);
        window.show();
        log.take();
    }

    // Declared before the controllers that write into it, so it is destroyed after them.
    HookLog log;
    LoggedController channels{"channels", log};
    LoggedController favorites{"favorites", log};
    LoggedController article{"article", log};
    LoggedNavigation nav1{"nav1", log};
    LoggedNavigation nav2{"nav2", log};
    LoggedTabs tabs{"tabs", log};
    Window window;

    // Each tab's root is pushed and the stack titles are cleared, so the tabs and the window are
    // named after the screens.
    TabFixture() {
        nav1.setTitle(QString());
        nav2.setTitle(QString());
        nav1.pushViewController(&channels);
        nav2.pushViewController(&favorites);
    }
};

} // namespace

// Container hooks wrap their children's. The tab controller, the selected stack and its top each
// get will-appear, then did-appear in the same order, while the second tab gets nothing.
TEST_F(TabFixture, TheFirstShowReachesTheSelectedTabOnly) {
    HookLog fresh;
    LoggedController a("a", fresh), b("b", fresh);
    LoggedNavigation n1("n1", fresh), n2("n2", fresh);
    n1.pushViewController(&a);
    n2.pushViewController(&b);
    LoggedTabs t("t", fresh);
    t.setViewControllers({&n1, &n2});
    Window w;
    w.setRootViewController(&t);
    w.show();
    EXPECT_EQ(fresh.take(), QStringList({"t:will-appear", "n1:will-appear", "a:will-appear",
                                         "t:did-appear", "n1:did-appear", "a:did-appear"}));
}

// Switching hides the old tab's stack and top and shows the new tab's, with all will hooks before
// the did hooks. Selecting the selected tab changes nothing, and an index with no tab, such as 7,
// is ignored.
TEST_F(TabFixture, SwitchingTabsFiresBothTabsWillThenDid) {
    tabs.setSelectedIndex(1);
    EXPECT_EQ(log.take(),
              QStringList({"nav1:will-disappear", "channels:will-disappear", "nav2:will-appear",
                           "favorites:will-appear", "nav1:did-disappear", "channels:did-disappear",
                           "nav2:did-appear", "favorites:did-appear"}));
    EXPECT_EQ(tabs.selectedIndex(), 1);
    EXPECT_EQ(window.screenTitle(), "favorites");
    tabs.setSelectedIndex(1);
    EXPECT_TRUE(log.entries.isEmpty()) << "selecting the selected tab fires nothing";
    tabs.setSelectedIndex(7);
    EXPECT_EQ(tabs.selectedIndex(), 1);
}

// The hidden tab's push fires nothing; once selected, the tab shows its new top, article, not
// favorites.
TEST_F(TabFixture, PushesInAHiddenTabFireNothingUntilItIsShown) {
    nav2.pushViewController(&article);
    EXPECT_TRUE(log.entries.isEmpty());
    tabs.setSelectedIndex(1);
    EXPECT_EQ(log.take(),
              QStringList({"nav1:will-disappear", "channels:will-disappear", "nav2:will-appear",
                           "article:will-appear", "nav1:did-disappear", "channels:did-disappear",
                           "nav2:did-appear", "article:did-appear"}));
}

// Each tap asks shouldSelectViewController with the tab's controller. A refusal keeps tab 0
// selected with its button checked, and didSelectViewController hears only accepted selections. A
// tap on the tab already shown pops its stack to the root.
TEST_F(TabFixture, ATapAsksTheDelegateAndReturnsToTheRootWhenRepeated) {
    QList<ViewController*> asked, told;
    bool allow = false;
    tabs.shouldSelectViewController = [&](ViewController* c) {
        asked << c;
        return allow;
    };
    tabs.didSelectViewController = [&](ViewController* c) { told << c; };
    tabs.tabButton(1)->click();
    EXPECT_EQ(tabs.selectedIndex(), 0) << "refused";
    EXPECT_TRUE(tabs.tabButton(0)->isChecked());
    EXPECT_FALSE(tabs.tabButton(1)->isChecked());
    allow = true;
    tabs.tabButton(1)->click();
    EXPECT_EQ(tabs.selectedIndex(), 1);
    EXPECT_EQ(asked, QList<ViewController*>({&nav2, &nav2}));
    EXPECT_EQ(told, QList<ViewController*>({&nav2}));

    nav2.pushViewController(&article);
    tabs.tabButton(1)->click();
    EXPECT_EQ(nav2.topViewController(), &favorites) << "a tap on the shown tab pops to its root";
}

// A tab's button takes the tab's own tab item title first, then its root screen's tab item title,
// then the root screen's title.
TEST_F(TabFixture, TabButtonsAreNamedAfterTheirScreens) {
    favorites.tabBarItem()->setTitle("Favorites");
    favorites.tabBarItem()->setImageName("favorite");
    EXPECT_EQ(tabs.tabButton(0)->accessibleName(), "channels") << "the root's title";
    EXPECT_EQ(tabs.tabButton(1)->accessibleName(), "Favorites") << "the root's tab item";
    EXPECT_EQ(tabs.tabButton(1)->text(), "Favorites");
    nav1.tabBarItem()->setTitle("Home");
    EXPECT_EQ(tabs.tabButton(0)->accessibleName(), "Home") << "the tab's own item wins";
}

TEST_F(TabFixture, TabTitlesWithAnAmpersandShowIt) {
    for (const QString& title : kAmpersandTitles) {
        favorites.tabBarItem()->setTitle(title);
        EXPECT_EQ(shownText(tabs.tabButton(1)->text()), title);
        EXPECT_TRUE(QKeySequence::mnemonic(tabs.tabButton(1)->text()).isEmpty());
        EXPECT_EQ(tabs.tabButton(1)->accessibleName(), title);
    }
}

TEST_F(TabFixture, TheTabBarHidesWhileAFlaggedScreenIsPushed) {
    QWidget* bar = tabs.tabBar();
    EXPECT_TRUE(bar->isVisible());
    // The list sets the flag just around its push, as our lists do.
    channels.setHidesBottomBarWhenPushed(true);
    // The bar stays hidden although the flag is cleared right after the push, so the flag is read
    // when the push happens.
    nav1.pushViewController(&article);
    channels.setHidesBottomBarWhenPushed(false);
    EXPECT_TRUE(tabs.isTabBarHidden());
    EXPECT_FALSE(bar->isVisible());
    tabs.setSelectedIndex(1);
    EXPECT_TRUE(bar->isVisible()) << "the other tab shows the bar";
    tabs.setSelectedIndex(0);
    EXPECT_FALSE(bar->isVisible());
    // Hiding follows the tab shown: tab 1 shows the bar, tab 0 with article pushed hides it again,
    // and popping back to channels brings it back.
    nav1.popViewController();
    EXPECT_TRUE(bar->isVisible()) << "back on the list the bar returns";

    article.setHidesBottomBarWhenPushed(true);
    nav1.pushViewController(&article);
    EXPECT_FALSE(bar->isVisible()) << "the pushed screen's own flag";
}

// The old root's tree gets will-disappear and the new root's tree gets will-appear, then the did
// hooks follow in the same order. The window takes the new top's title, and the old tree leaves
// the window. Setting the same root again returns true and fires nothing; a controller held by a
// container cannot become the root.
TEST(WindowRoot, SwappingTheRootFiresOldAndNewInOrderAndRenamesTheWindow) {
    HookLog log;
    LoggedController home("home", log), channels("channels", log);
    LoggedNavigation homeNav("homeNav", log);
    LoggedTabs tabs("tabs", log);
    homeNav.setTitle(QString());
    tabs.setTitle(QString());
    homeNav.pushViewController(&home);
    LoggedNavigation nav1("nav1", log);
    nav1.setTitle(QString());
    nav1.pushViewController(&channels);
    tabs.setViewControllers({&nav1});
    Window window;
    window.setRootViewController(&homeNav);
    window.show();
    EXPECT_EQ(window.screenTitle(), "home");
    log.take();

    EXPECT_TRUE(window.setRootViewController(&tabs, Window::Transition::CurlUp));
    EXPECT_FALSE(window.isTransitionRunning()) << "no transition under tests";
    EXPECT_EQ(log.take(),
              QStringList({"homeNav:will-disappear", "home:will-disappear", "tabs:will-appear",
                           "nav1:will-appear", "channels:will-appear", "homeNav:did-disappear",
                           "home:did-disappear", "tabs:did-appear", "nav1:did-appear",
                           "channels:did-appear"}));
    EXPECT_EQ(window.screenTitle(), "channels");
    EXPECT_EQ(homeNav.window(), nullptr);
    EXPECT_EQ(channels.window(), &window);

    EXPECT_TRUE(window.setRootViewController(&tabs));
    EXPECT_TRUE(log.entries.isEmpty()) << "the same root again changes nothing";
    EXPECT_FALSE(window.setRootViewController(&channels)) << "held by a container";

    window.setRootViewController(&homeNav, Window::Transition::CurlDown);
    EXPECT_EQ(log.take().first(), "tabs:will-disappear");
    EXPECT_EQ(window.screenTitle(), "home");
}

// With transitions on, the will hooks fire at the swap and the did hooks only at finishTransition.
TEST(WindowRoot, ATransitionDelaysTheDidHooksUntilItEnds) {
    HookLog log;
    LoggedController a("a", log), b("b", log);
    Window window;
    window.setTransitionsEnabled(true);
    window.setRootViewController(&a);
    window.show();
    log.take();
    window.setRootViewController(&b, Window::Transition::CurlUp);
    EXPECT_TRUE(window.isTransitionRunning());
    EXPECT_EQ(log.take(), QStringList({"a:will-disappear", "b:will-appear"}));
    window.finishTransition();
    EXPECT_FALSE(window.isTransitionRunning());
    EXPECT_EQ(log.take(), QStringList({"a:did-disappear", "b:did-appear"}));
    // A swap during a transition ends the running one first.
    window.setRootViewController(&a, Window::Transition::CurlDown);
    window.setRootViewController(&b);
    // The CurlDown swap is still running when the plain swap comes. The plain swap first finishes
    // it, giving b:did-disappear and a:did-appear, then runs its own change in full with no
    // transition.
    EXPECT_EQ(log.take(), QStringList({"b:will-disappear", "a:will-appear", "b:did-disappear",
                                       "a:did-appear", "a:will-disappear", "b:will-appear",
                                       "a:did-disappear", "b:did-appear"}));
}

namespace {

// A screen with one button, as a screen reader reaches it: by its press
// action, which needs no sight of the button.
class ButtonScreen : public LoggedController {
public:
    // The button is a child of the screen's view, so covering the screen covers the button.
    ButtonScreen(const QString& name, HookLog& log) : LoggedController(name, log) {
        button = new QPushButton(name, view());
    }
    // Whether a screen reader's press reached the button: a pressed button
    // shows down at once and is clicked a moment later.
    bool pressFromOutside() const {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        if (!face || !face->actionInterface())
            return false;
        const QStringList actions = face->actionInterface()->actionNames();
        // The press goes through the accessible action interface alone; isDown right after it
        // shows whether the press reached the button.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        const bool pressed = button->isDown();
        // Offering the press action and the press working must agree, so a covered screen has to
        // stop offering the action as well.
        EXPECT_EQ(actions.contains(QAccessibleActionInterface::pressAction()), pressed)
            << "a press that is offered works, and only that";
        // Reset, so the next call starts from a button that is up.
        button->setDown(false);
        return pressed;
    }
    // Whether a screen reader walking the tree meets the button: its screen
    // says it is showing and lists it.
    bool heardFromOutside() {
        QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(view());
        if (!screen || screen->state().invisible)
            return false;
        // Only the view's direct accessible children are searched.
        for (int i = 0; i < screen->childCount(); ++i)
            if (QAccessibleInterface* child = screen->child(i); child && child->object() == button)
                return true;
        return false;
    }
    QPushButton* button;
};

} // namespace

// A screen that is covered -- by a pushed screen, another tab, another root
// of the window, with or without its cross-fade -- keeps its controls, but
// they take no press from a screen reader holding them; uncovered, they act
// again, and a view its own screen disabled stays disabled.
TEST(CoveredScreens, ControlsOfACoveredScreenTakeNoPressUntilItIsBack) {
    // A fresh set of screens for each case, since each case's steps leave them in a state of their
    // own; the log comes first so that it outlives them.
    struct Screens {
        HookLog log;
        ButtonScreen a{"a", log};
        ButtonScreen b{"b", log};
        LoggedNavigation nav{"nav", log};
        LoggedTabs tabs{"tabs", log};
        Window window;
    };
    using Step = std::function<void(Screens&)>;
    struct Case {
        const char* name;
        Step show, cover, uncover;
    };
    // Used by "another root" as both its show step and its uncover step, setting a back as the
    // root.
    const Step aAsRoot = [](Screens& s) { s.window.setRootViewController(&s.a); };
    const std::vector<Case> cases{
        {"pushed over",
         [](Screens& s) {
             s.nav.pushViewController(&s.a);
             s.window.setRootViewController(&s.nav);
         },
         [](Screens& s) { s.nav.pushViewController(&s.b); },
         [](Screens& s) { s.nav.popViewController(); }},
        {"another tab",
         [](Screens& s) {
             s.tabs.setViewControllers({&s.a, &s.b});
             s.window.setRootViewController(&s.tabs);
         },
         [](Screens& s) { s.tabs.setSelectedIndex(1); },
         [](Screens& s) { s.tabs.setSelectedIndex(0); }},
        {"another root", aAsRoot, [](Screens& s) { s.window.setRootViewController(&s.b); },
         aAsRoot},
        {"another root, while it fades", aAsRoot,
         [](Screens& s) {
             s.window.setTransitionsEnabled(true);
             s.window.setRootViewController(&s.b, Window::Transition::CurlUp);
             ASSERT_TRUE(s.window.isTransitionRunning());
         },
         [](Screens& s) {
             // The cross-fade is ended first, and transitions are turned off so that the
             // uncovering swap completes at once.
             s.window.finishTransition();
             s.window.setTransitionsEnabled(false);
             s.window.setRootViewController(&s.a);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screens s;
        c.show(s);
        s.window.show();
        ASSERT_TRUE(s.a.pressFromOutside()) << "shown, it acts";
        EXPECT_TRUE(s.a.heardFromOutside());

        c.cover(s);
        EXPECT_FALSE(s.a.pressFromOutside());
        EXPECT_FALSE(s.a.heardFromOutside()) << "nor is it met in the tree";
        EXPECT_TRUE(s.a.button->isVisibleTo(s.a.view())) << "the control itself stays";
        c.uncover(s);
        EXPECT_TRUE(s.a.pressFromOutside());
        EXPECT_TRUE(s.a.heardFromOutside());

        // Disabled before covering, to check that uncovering gives back only what covering took
        // away.
        s.a.view()->setEnabled(false);
        c.cover(s);
        c.uncover(s);
        EXPECT_FALSE(s.a.view()->isEnabled()) << "disabled by its screen, it stays so";
    }
}

// A full-screen presentation over a pushed screen leaves that screen visible underneath, but out
// of the accessible tree and deaf to presses until it is dismissed.
TEST_F(NavigationFixture, AScreenCoveredByAFullScreenOneTakesNoPress) {
    ButtonScreen below("below", log);
    LoggedController movieScreen("movie", log);
    nav.pushViewController(&below);
    ASSERT_TRUE(below.pressFromOutside());
    EXPECT_TRUE(below.heardFromOutside());
    FullScreenPresentation presentation(&below, &movieScreen);
    presentation.present();
    EXPECT_FALSE(below.pressFromOutside());
    EXPECT_TRUE(below.view()->isVisible()) << "it stays under the full-screen one";
    EXPECT_FALSE(below.heardFromOutside()) << "but is not met in the tree";
    presentation.dismiss();
    EXPECT_TRUE(below.pressFromOutside());
    EXPECT_TRUE(below.heardFromOutside());
}
