#include "platform/NavigationBar.h"
#include "platform/ActivityIndicator.h"
#include "platform/NavigationItem.h"

#include "NavigationBarLayout.h"

#include <QPushButton>
#include <gtest/gtest.h>

TEST(NavigationBarTitle, SitsInTheMiddleOfTheBarWhateverStandsBesideIt) {
    struct Case {
        const char* name;
        QString back;
        QString left;
        QStringList right;
    };
    const QList<Case> cases{
        {"nothing beside", {}, {}, {}},
        {"a back button", "Quillory Pro", {}, {}},
        {"a long back button", "VOA Special English", {}, {"Download All"}},
        {"a right item", {}, {}, {"Edit"}},
        {"two right items", {}, {}, {"Edit", "Download All"}},
        {"a left item", {}, "Publishers", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationBar bar;
        NavigationItem item;
        if (!c.left.isEmpty())
            item.setLeftBarButtonItem(new BarButtonItem(c.left, {}));
        setRightItems(item, c.right);
        bar.showItem(&item, "My Favorites", c.back);
        layOut(bar, 800);
        EXPECT_NEAR(bar.titleLabel()->geometry().center().x(), 400, 2);
        EXPECT_GE(bar.titleLabel()->width(),
                  bar.titleLabel()->fontMetrics().horizontalAdvance("My Favorites"));
    }
}

// On a narrow window a long back title is cut short so that the screen's
// own title stays whole in the middle; it is whole again on a wide one, and
// its name and tooltip are always whole.
TEST(NavigationBarTitle, ALongBackTitleGivesWayToTheTitleOnANarrowBar) {
    NavigationBar bar;
    NavigationItem item;
    const QString back = "River Cleanup Brings Fish Back";
    bar.showItem(&item, "Setting", back);
    for (int width : {360, 1280, 360}) {
        SCOPED_TRACE(width);
        layOut(bar, width);
        const QRect label = bar.titleLabel()->geometry();
        EXPECT_GE(label.width(), bar.titleLabel()->fontMetrics().horizontalAdvance("Setting"));
        EXPECT_NEAR(label.center().x(), width / 2, 2);
        EXPECT_LE(bar.backButton()->geometry().right(), label.left());
        EXPECT_EQ(bar.backButton()->accessibleName(), back);
        EXPECT_TRUE(bar.backButton()->toolTip().contains(back));
        if (width < 400) {
            EXPECT_TRUE(bar.backButton()->text().endsWith(QChar(0x2026)))
                << bar.backButton()->text().toStdString();
            EXPECT_TRUE(bar.backButton()->text().startsWith("River"));
        } else {
            EXPECT_EQ(bar.backButton()->text(), back);
        }
    }
}

TEST(NavigationBarTitle, ATitleTooLongForTheMiddleStaysClearOfTheButtons) {
    NavigationBar bar;
    NavigationItem item;
    auto* download = new BarButtonItem("Download All", {});
    item.setRightBarButtonItem(download);
    const QString title = "Libraries Start Reading Clubs for Children in Small Towns";
    bar.showItem(&item, title, "VOA Special English Pro Edition");
    layOut(bar, 560);
    const QRect label = bar.titleLabel()->geometry();
    EXPECT_GE(label.left(), bar.backButton()->geometry().right());
    EXPECT_LE(label.right(), bar.widgetForItem(download)->geometry().left());
    EXPECT_EQ(bar.title(), title);
    // Cut short at its end, all of what it shows in sight; its name whole.
    const QString shown = bar.titleLabel()->text();
    EXPECT_TRUE(shown.startsWith("Libraries Start") && shown.endsWith(QChar(0x2026)))
        << shown.toStdString();
    EXPECT_LE(bar.titleLabel()->fontMetrics().horizontalAdvance(shown), label.width());
    EXPECT_EQ(bar.titleLabel()->accessibleName(), title);
    layOut(bar, 1280);
    EXPECT_EQ(bar.titleLabel()->text(), title) << "whole again where it has room";
}

// On the narrowest window a title that cannot sit whole in the middle moves
// aside into the room its neighbours leave, rather than being cut short: the
// back title gives way first. The spinner's place stays clear.
TEST(NavigationBarTitle, ATitleThatFitsBesideTheButtonsReadsWhole) {
    struct Case {
        const char* name;
        QString title;
        QString back;
        QStringList right;
    };
    const QList<Case> cases{
        {"a root screen with Edit", "My Favorites", {}, {"Edit"}},
        {"a pushed list with a long back title",
         "Health Report",
         "VOA Special English",
         {"Download All"}},
        {"a long back title and Edit", "Vocabulary", "VOA Standard English", {"Edit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationBar bar;
        NavigationItem item;
        const QList<BarButtonItem*> right = setRightItems(item, c.right);
        bar.showItem(&item, c.title, c.back);
        ActivityIndicator indicator;
        indicator.moveToBar(&bar);
        layOut(bar, 360);
        const QRect label = bar.titleLabel()->geometry();
        EXPECT_EQ(bar.titleLabel()->text(), c.title);
        EXPECT_GE(label.width(), bar.titleLabel()->fontMetrics().horizontalAdvance(c.title));
        EXPECT_LT(label.right(), indicator.geometry().left());
        for (BarButtonItem* button : right)
            EXPECT_LT(label.right(), bar.widgetForItem(button)->geometry().left())
                << button->title().toStdString();
        if (!c.back.isEmpty()) {
            EXPECT_LE(bar.backButton()->geometry().right(), label.left());
            EXPECT_TRUE(bar.backButton()->text().startsWith(c.back.left(3)));
        }
        // Whole and in the middle again where the bar has room.
        layOut(bar, 1280);
        EXPECT_NEAR(bar.titleLabel()->geometry().center().x(), 640, 2);
    }
}
