#include "platform/LibraryListView.h"
#include "platform/PullToRefresh.h"

#include <QItemSelectionModel>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A list that takes the keyboard's focus shows where it is at once, from its
// first row, and the first Down goes to the second.
TEST(LibraryListView, TheFocusShowsItsRowFromTheFirst) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    PullToRefresh pull;
    auto* before = new QWidget(&window);
    before->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(before);
    auto* list = new LibraryListView(pull, &window);
    QStringListModel rows({"first", "second", "third"});
    list->setModel(&rows);
    layout->addWidget(list);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();

    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_TRUE(list->selectionModel()->isSelected(list->currentIndex())) << "shown, not hidden";
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);

    // Coming back to it keeps its row.
    before->setFocus(Qt::TabFocusReason);
    list->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_TRUE(list->selectionModel()->isSelected(list->currentIndex()));
}
