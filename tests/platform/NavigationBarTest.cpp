#include "platform/NavigationBar.h"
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
}
