#include "platform/PopupPlacement.h"
#include "platform/ShareSheet.h"
#include "support/LayoutChecks.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using Side = PopupPlacement::Side;

struct PlacementCase {
    const char* what;
    QRect anchor;
    QSize size;
    Side preferred;
    QRect expected;
};

// A screen of 1280 x 900 whose top 30 pixels a panel takes.
const QRect kAvailable(0, 30, 1280, 870);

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
        EXPECT_TRUE(kAvailable.contains(placed));
    }
}

// The about page shares from its whole view: the sheet must not go below
// the window's edge, off the screen.
TEST(DialogShareSheetPlacement, AnAnchorFillingTheScreenKeepsTheSheetOnIt) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(available);
    window.show();
    DialogShareSheet sheet;
    sheet.show(&window, "Share", {{1, "Sina Weibo"}, {5, "Mail"}, {6, "Copy"}}, {});
    auto* dialog = window.findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(LayoutChecks::inside(dialog->frameGeometry(), available))
        << LayoutChecks::describe(dialog).toStdString();
    dialog->close();
}

} // namespace
