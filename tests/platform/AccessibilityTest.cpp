/*
 * Tests the accessibility of the platform widgets. Images resolves names to icons only inside its
 * resources folder. ImageButton takes its accessible name from its title, from an explicit
 * accessible label, or else from its image name. Accessible reports unnamed controls and row
 * titles and walks the accessible tree. The container tests build tab and navigation controllers
 * around logged child controllers, then check that no control is left unnamed and that tab buttons
 * present as checkable page tabs that can be pressed through their accessibility action.
 * ActivityIndicator is checked to stay hidden unless it is both on a bar and animating.
 */
#include "platform/Accessible.h"
#include "platform/ActivityIndicator.h"
#include "platform/ImageButton.h"
#include "platform/Images.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/TabBarItem.h"

#include "support/HookLog.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points the image folder at a temporary one holding "play.svg".
class ImagesFixture : public ::testing::Test {
protected:
    // The previous resources path is saved here and restored in TearDown, because Images holds it
    // in static state shared by every test.
    void SetUp() override {
        saved = Images::resourcesPath();
        ASSERT_TRUE(QDir(dir.path()).mkpath("images"));
        QFile svg(dir.filePath("images/play.svg"));
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
        // A minimal 16 by 16 SVG is enough for the icon to load.
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                  "<rect width='16' height='16'/></svg>");
        svg.close();
        Images::setResourcesPath(dir.path());
    }
    void TearDown() override { Images::setResourcesPath(saved); }

    QTemporaryDir dir;
    QString saved;
};

} // namespace

TEST_F(ImagesFixture, FindsImagesByNameAndNeverLeavesTheFolder) {
    EXPECT_TRUE(Images::exists("play"));
    EXPECT_TRUE(Images::exists("play.svg"));
    EXPECT_FALSE(Images::icon("play").isNull());
    // A missing name, the empty name, relative and absolute paths out of the folder, and a
    // dot-file name all give a null icon.
    for (const char* name : {"pause", "", "../images/play", "/etc/passwd", ".hidden"})
        EXPECT_TRUE(Images::icon(name).isNull()) << name;
}

TEST_F(ImagesFixture, AnImageButtonIsNamedAfterItsTitleOrItsImage) {
    struct Case {
        QString image, title;
        QString accessibleName, text;
        bool hasIcon;
    };
    const std::vector<Case> cases{
        {"play", "", "play", "", true},
        {"play", "Play", "Play", "Play", true},
        {"missing", "", "missing", "missing", false},
        {"missing", "Stop", "Stop", "Stop", false},
    };
    // Without a title, the button shows no text when its image loads, but shows the image name as
    // text when the image is missing. Its accessible name is the title if one is given, otherwise
    // the image name.
    for (const Case& c : cases) {
        ImageButton button(c.image, c.title);
        EXPECT_EQ(button.accessibleName(), c.accessibleName) << c.image.toStdString();
        EXPECT_EQ(button.text(), c.text) << c.image.toStdString();
        EXPECT_EQ(!button.icon().isNull(), c.hasIcon) << c.image.toStdString();
    }
    ImageButton toggle("play");
    // Changing the image renames the button, until an explicit accessible label is set.
    toggle.setImageName("stopDownload");
    EXPECT_EQ(toggle.accessibleName(), "stopDownload") << "the name follows the image";
    toggle.setAccessibleLabel("Stop download");
    EXPECT_EQ(toggle.accessibleName(), "Stop download");
}

TEST(Accessibility, EveryControlOfTheContainersIsNamed) {
    HookLog log;
    // The pushed article carries image-only bar buttons, and the settings tab has an image, so
    // their names must come from somewhere other than a title.
    LoggedController home("Home", log), article("Article", log), settings("Settings", log);
    article.navigationItem()->setRightBarButtonItems(
        {BarButtonItem::withImage("download", {}), BarButtonItem::withImage("share", {})});
    settings.tabBarItem()->setImageName("settings");
    NavigationController nav(&home);
    nav.pushViewController(&article);
    NavigationController nav2(&settings);
    TabBarController tabs;
    tabs.setViewControllers({&nav, &nav2});
    tabs.view()->show();
    // unnamedControls lists each control that lacks an accessible name; the whole tab view must
    // yield none.
    EXPECT_EQ(Accessible::unnamedControls(tabs.view()), QStringList());

    QWidget screen;
    auto* unnamed = new QLineEdit(&screen);
    unnamed->setObjectName("searchField");
    // An image-only ImageButton is named after its image, so only the line edit is reported, by
    // its class name and object name.
    new ImageButton("refresh", QString(), &screen);
    EXPECT_EQ(Accessible::unnamedControls(&screen), QStringList{"QLineEdit searchField"});
    unnamed->setAccessibleName("Search");
    EXPECT_TRUE(Accessible::unnamedControls(&screen).isEmpty());
}

TEST(Accessibility, ListRowsExposeTheirTitles) {
    QStandardItemModel model;
    auto* drawn = new QStandardItem;
    // setRowTitle gives a title to an item with no display text; rowTitle returns that title, or a
    // plain item's display text.
    Accessible::setRowTitle(drawn, "Storms in the north");
    model.appendRow(drawn);
    model.appendRow(new QStandardItem("Plain row"));
    EXPECT_EQ(Accessible::rowTitle(model.index(0, 0)), "Storms in the north");
    EXPECT_EQ(Accessible::rowTitle(model.index(1, 0)), "Plain row");
}

TEST(ActivityIndicator, HiddenWhileStoppedAndPlacedOnTheBar) {
    NavigationBar bar, other;
    bar.resize(400, NavigationBar::kHeight);
    bar.show();
    ActivityIndicator indicator;
    // Before it is placed on a bar, starting the animation still leaves it hidden.
    EXPECT_FALSE(indicator.isVisible()) << "never a window of its own";
    indicator.startAnimating();
    EXPECT_FALSE(indicator.isVisible());
    indicator.stopAnimating();
    indicator.moveToBar(&bar);
    EXPECT_EQ(indicator.parentWidget(), &bar);
    // On a 400-pixel bar the 20 by 20 indicator sits 12 down at x 330; at 600 pixels it moves to
    // 530, so it stays 70 pixels from the right edge.
    EXPECT_EQ(indicator.geometry(), QRect(330, 12, 20, 20));
    EXPECT_FALSE(indicator.isVisible()) << "stopped";
    indicator.startAnimating();
    EXPECT_TRUE(indicator.isAnimating());
    EXPECT_TRUE(indicator.isVisible());
    EXPECT_FALSE(indicator.accessibleName().isEmpty());
    bar.resize(600, NavigationBar::kHeight);
    EXPECT_EQ(indicator.pos(), QPoint(530, 12)) << "follows the bar";

    other.resize(300, NavigationBar::kHeight);
    // Once it is on other, resizing the old bar no longer moves it, and it sits at 300 - 70 = 230.
    indicator.moveToBar(&other);
    bar.resize(800, NavigationBar::kHeight);
    EXPECT_EQ(indicator.pos(), QPoint(230, 12)) << "only the bar it is on moves it";
    indicator.stopAnimating();
    EXPECT_TRUE(indicator.isHidden());
}

// A screen reader hears the tab bar's buttons as page tabs with their
// selection, and can press one through its action.
TEST(Accessibility, TabsArePageTabsWithTheirSelection) {
    HookLog log;
    LoggedController first{"Home", log}, second{"Words", log};
    LoggedTabs tabs{"tabs", log};
    tabs.setViewControllers({&first, &second});
    QWidget* view = tabs.view();
    view->resize(400, 300);
    view->show();

    QList<Accessible::Node> pageTabs;
    // Of all the nodes walked under the view, only the page tabs are kept.
    for (const Accessible::Node& node : Accessible::walk(view))
        if (node.role == QAccessible::PageTab)
            pageTabs << node;
    ASSERT_EQ(pageTabs.size(), 2);
    EXPECT_EQ(pageTabs[0].name, "Home");
    EXPECT_TRUE(pageTabs[0].state.checkable);
    EXPECT_TRUE(pageTabs[0].state.checked);
    EXPECT_FALSE(pageTabs[1].state.checked);

    QAccessibleInterface* words = QAccessible::queryAccessibleInterface(pageTabs[1].object);
    ASSERT_NE(words->actionInterface(), nullptr);
    // Pressing through the accessibility action selects the tab just as a click would, and the
    // checked state follows.
    words->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs.selectedViewController(), &second);
    EXPECT_TRUE(words->state().checked);
    EXPECT_TRUE(Accessible::unnamedInTree(view).isEmpty())
        << Accessible::unnamedInTree(view).join(", ").toStdString();
}
