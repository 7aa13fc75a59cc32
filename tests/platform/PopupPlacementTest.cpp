/*
 * PopupPlacement::beside and DialogShareSheet both place a popup next to what it was opened from,
 * without leaving the space allowed. The first test runs a table of anchors, popup sizes and
 * preferred sides through beside, then checks the exact rectangle and that it lies in kAvailable.
 * The second builds windows of several sizes holding a bar button and a page, and opens a sheet
 * from three kinds of anchor. It finds the dialog as the window's QDialog child and checks that
 * its frame lies inside the window and touches the anchor's rectangle in global coordinates.
 */
#include "platform/PopupPlacement.h"
#include "platform/ShareSheet.h"
#include "support/LayoutChecks.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Side = PopupPlacement::Side;

// One row of the table: a label for the trace, the anchor rectangle, the popup's size, the side
// asked for, and the rectangle beside must return, all in screen coordinates.
struct PlacementCase {
    const char* what;
    QRect anchor;
    QSize size;
    Side preferred;
    QRect expected;
};

// A screen of 1280 x 900 whose top 30 pixels a panel takes.
const QRect kAvailable(0, 30, 1280, 870);

// The popup is centred on the anchor's middle and clamped into kAvailable. In "no room below" the
// anchor ends at 860, and 860 + 100 passes 900, so the popup goes above at 820 - 100 = 720, with x
// at 200 - 50 = 150. When neither side fits, as with the full-screen anchor, the popup is centred
// on the anchor: 640 - 150 = 490 and 465 - 100 = 365. "Near the left edge" wants x = -20 - 100 =
// -120 and is clamped to 0.
TEST(PopupPlacement, PreferredSideThenTheOtherThenOverTheAnchorAlwaysOnTheScreen) {
    const PlacementCase cases[] = {
        {"below fits", {100, 100, 200, 40}, {100, 50}, Side::Below, {150, 140, 100, 50}},
        {"above fits", {100, 500, 200, 40}, {100, 50}, Side::Above, {150, 450, 100, 50}},
        {"no room below: above",
         {100, 820, 200, 40},
         {100, 100},
         Side::Below,
         {150, 720, 100, 100}},
        {"no room above: below", {100, 60, 200, 40}, {100, 100}, Side::Above, {150, 100, 100, 100}},
        {"anchor as large as the screen: over its middle",
         {0, 30, 1280, 870},
         {300, 200},
         Side::Below,
         {490, 365, 300, 200}},
        {"anchor running off the screen's foot: above it",
         {0, 500, 1280, 800},
         {300, 200},
         Side::Below,
         {490, 300, 300, 200}},
        {"near the left edge", {-50, 300, 60, 20}, {200, 100}, Side::Below, {0, 320, 200, 100}},
        {"near the right edge",
         {1250, 300, 60, 20},
         {200, 100},
         Side::Above,
         {1080, 200, 200, 100}},
        {"larger than the screen", {0, 0, 10, 10}, {2000, 1000}, Side::Below, {0, 30, 1280, 870}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = PopupPlacement::beside(c.anchor, c.size, kAvailable, c.preferred);
        EXPECT_EQ(placed, c.expected);
        // Checked apart from the expected rectangle, so every row must also keep the popup on the
        // screen.
        EXPECT_TRUE(kAvailable.contains(placed));
    }
}

// A sheet opens at the control it was asked from and inside the window, at
// the window's smallest sizes and at large ones alike: under a bar button at
// the top, above a selection at the foot of a page, over a whole view.
TEST(DialogShareSheetPlacement, TheSheetOpensAtItsControlInsideTheWindow) {
    const std::vector<ShareSheetEntry> entries{{1, "Sina Weibo"}, {11, "Twitter"}, {10, "Facebook"},
                                               {6, "Qzone"},      {42, "Line"},    {18, "Mail"},
                                               {21, "Copy"}};
    for (const QSize size :
         {QSize(360, 600), QSize(480, 800), QSize(800, 600), QSize(1280, 900), QSize(1024, 768)}) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        QWidget window;
        window.setGeometry(QRect(QPoint(0, 0), size));
        auto* barButton = new QWidget(&window);
        barButton->setGeometry(size.width() - 80, 4, 36, 36);
        auto* page = new QWidget(&window);
        // The page sits under a 44-pixel bar and leaves 70 pixels at the foot. At 360 x 600 it is
        // 360 x 486, so the selection below is 40 x 20 at (160, 456) in page coordinates.
        page->setGeometry(0, 44, size.width(), size.height() - 44 - 70);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect selection(page->width() / 2 - 20, page->height() - 30, 40, 20);
        const struct {
            const char* what;
            QWidget* anchor;
            QRect rect;
        } cases[] = {{"a bar button", barButton, QRect()},
                     {"a selection at the foot of the page", page, selection},
                     {"a whole view", page, QRect()}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            DialogShareSheet sheet;
            sheet.show(c.anchor, c.rect, "Share with friends", entries, {});
            auto* dialog = window.findChild<QDialog*>();
            ASSERT_NE(dialog, nullptr);
            const QRect shown = dialog->frameGeometry();
            EXPECT_TRUE(LayoutChecks::inside(shown, window.geometry()))
                << LayoutChecks::describe(dialog).toStdString();
            // An empty rect means the anchor widget as a whole.
            const QRect local = c.rect.isEmpty() ? c.anchor->rect() : c.rect;
            const QRect control(c.anchor->mapToGlobal(local.topLeft()), local.size());
            // Widened by one pixel so that a dialog which only abuts its control edge to edge
            // still counts, since QRect::intersects needs an overlap.
            EXPECT_TRUE(shown.adjusted(-1, -1, 1, 1).intersects(control))
                << "away from its control " << LayoutChecks::describe(dialog).toStdString();
            // Deleted so that the next case's findChild cannot return this dialog.
            delete dialog;
        }
    }
}

} // namespace
