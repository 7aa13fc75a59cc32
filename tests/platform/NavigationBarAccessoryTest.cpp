/*
 * Checks where a shared ActivityIndicator sits once moved onto a NavigationBar. It should be 20 ×
 * 20 at top 12, no further right than the accessory inset from the bar's right edge, and clear of
 * every right button and of the title. The title stays centred when it fits. A second test moves
 * the indicator to another bar and checks that the first bar's title gets its width back. The
 * helpers from NavigationBarLayout.h fill the right items and lay the bar out at a given width.
 */
#include "platform/ActivityIndicator.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"

#include "NavigationBarLayout.h"

#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// This title is too long to stay centred at 700 or 500 px, so the centring check is skipped for
// it.
const QString kLongTitle = "Libraries Start Reading Clubs for Children in Small Towns and Cities";

} // namespace

// The shared activity indicator on a navigation bar covers none of its
// buttons and no letter of its title, and the title stays in the middle.
TEST(NavigationBarAccessory, TheSpinnerKeepsClearOfTheButtonsAndTheTitle) {
    struct Case {
        const char* name;
        QStringList right;
        QString title;
    };
    const QList<Case> cases{
        {"nothing beside, short title", {}, "Favorites"},
        {"an image-sized item", {"+"}, "Health Report"},
        {"a text item wider than the inset", {"Edit"}, "My Favorites"},
        {"two text items and a long title", {"Edit", "Download All"}, kLongTitle},
        {"a long title alone", {}, kLongTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationBar bar;
        NavigationItem item;
        const QList<BarButtonItem*> right = setRightItems(item, c.right);
        bar.showItem(&item, c.title, "Back");
        ActivityIndicator indicator;
        indicator.moveToBar(&bar);
        indicator.startAnimating();
        // The bar is resized to 700, shown, and given its pending layout requests before geometry
        // is read.
        layOut(bar, 700);

        const QRect spinner = indicator.geometry();
        EXPECT_TRUE(indicator.isVisible());
        EXPECT_EQ(spinner.size(), QSize(20, 20));
        EXPECT_EQ(spinner.top(), 12);
        // At a width of 700, the spinner's left edge may be at most 700 minus the inset.
        EXPECT_LE(spinner.left(), 700 - NavigationBar::kAccessoryInset);
        for (BarButtonItem* button : right)
            EXPECT_FALSE(bar.widgetForItem(button)->geometry().intersects(spinner))
                << button->title().toStdString();
        const QRect title = bar.titleLabel()->geometry();
        EXPECT_LT(title.right(), spinner.left()) << "the title gives way";
        EXPECT_GT(title.left(), bar.backButton()->geometry().right());
        if (c.title != kLongTitle) {
            // Half of 700 is 350, with 2 px allowed for rounding.
            EXPECT_NEAR(title.center().x(), 350, 2);
        }
    }
}

TEST(NavigationBarAccessory, ABarGivesTheRoomBackWhenTheSpinnerMovesOn) {
    NavigationBar first, second;
    NavigationItem item;
    first.showItem(&item, kLongTitle, {});
    layOut(first, 500);
    const int without = first.titleLabel()->width();

    ActivityIndicator indicator;
    indicator.moveToBar(&first);
    // Moving the indicator onto a bar posts a layout request, and flushing it applies the narrower
    // title.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LT(first.titleLabel()->width(), without);
    // 430 is 500 − 70 on this 500 px bar.
    EXPECT_EQ(indicator.pos(), QPoint(430, 12)) << "70 from the right edge where there is room";

    indicator.moveToBar(&second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The first bar drops the accessory and its title regains the original width, while the second
    // bar now holds the indicator.
    EXPECT_EQ(first.accessory(), nullptr);
    EXPECT_EQ(first.titleLabel()->width(), without);
    EXPECT_EQ(second.accessory(), &indicator);
}
