#include "platform/LibraryListView.h"
#include "platform/Accessible.h"
#include "platform/PullToRefresh.h"

#include <QAccessible>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Rows whose first one cannot be chosen, as the home list's publishers row.
class HeadedRows : public QStringListModel {
public:
    using QStringListModel::QStringListModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.row() == 0 ? Qt::ItemIsEnabled : QStringListModel::flags(index);
    }
};

// A list under a control that holds the focus first, in an active window.
class LibraryListViewTest : public ::testing::Test {
protected:
    void show(QAbstractItemModel* rows) {
        auto* layout = new QVBoxLayout(&window);
        before = new QWidget(&window);
        before->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(before);
        list = new LibraryListView(pull, &window);
        list->setModel(rows);
        layout->addWidget(list);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
    }
    bool currentShows() const { return list->selectionModel()->isSelected(list->currentIndex()); }

    QWidget window;
    PullToRefresh pull;
    QWidget* before = nullptr;
    LibraryListView* list = nullptr;
};

} // namespace

// A list that takes the keyboard's focus shows where it is at once, from its
// first row, and the first Down goes to the second.
TEST_F(LibraryListViewTest, TheFocusShowsItsRowFromTheFirst) {
    QStringListModel rows({"first", "second", "third"});
    show(&rows);
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_TRUE(currentShows()) << "shown, not hidden";
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);

    // Coming back to it keeps its row.
    before->setFocus(Qt::TabFocusReason);
    list->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_TRUE(currentShows());
}

// A row that cannot be chosen is passed over.
TEST_F(LibraryListViewTest, TheFocusStartsOnTheFirstRowThatCanBeChosen) {
    HeadedRows rows({"publishers", "first article", "second article"});
    show(&rows);
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_TRUE(currentShows());
}

// Rows read again (a screen coming back reloads its list) keep the row the
// keyboard shows, by its place, so that Return opens it at once; a list the
// keyboard has not shown a row of starts at its first row.
TEST_F(LibraryListViewTest, AReloadKeepsTheRowTheKeyboardShows) {
    struct Case {
        const char* name;
        QStringList after;
        bool focused;
        int opened;
    };
    const Case cases[] = {
        {"the same rows, focused", {"a", "b", "c"}, true, 2},
        {"fewer rows, focused", {"a", "b"}, true, 1},
        {"the same rows, focus elsewhere", {"a", "b", "c"}, false, 2},
    };
    QStringListModel rows;
    show(&rows);
    QSignalSpy opened(list, &LibraryListView::rowOpened);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.setStringList({"a", "b", "c"});
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex().row(), 2);
        if (!c.focused)
            before->setFocus(Qt::TabFocusReason);
        rows.setStringList(c.after);
        if (!c.focused)
            list->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(list->currentIndex().row(), c.opened);
        EXPECT_TRUE(currentShows());
        opened.clear();
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.at(0).at(0).toInt(), c.opened);
        before->setFocus(Qt::TabFocusReason);
        list->selectionModel()->clear();
    }

    // Never shown: the first row, also when the rows come while the list
    // holds the focus.
    rows.setStringList({"x", "y"});
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), 0);
    rows.setStringList({});
    rows.setStringList({"x", "y"});
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_TRUE(currentShows());
}

// A row's first action opens it as Return does, so that a tool that opens
// things by their action (switch access, voice control) opens an article or
// a channel; its Toggle still only selects it, and a row Return never
// reaches or a list in its editing mode opens nothing.
TEST_F(LibraryListViewTest, ARowsFirstActionOpensItAsReturnDoes) {
    Accessible::install();
    HeadedRows rows({"publishers", "first", "second"});
    show(&rows);
    QSignalSpy opened(list, &LibraryListView::rowOpened);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(face, nullptr);
    QAccessibleInterface* row = face->child(2);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->actionInterface(), nullptr);
    const QStringList actions = row->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.first(), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(actions.contains(QAccessibleActionInterface::toggleAction()));

    row->actionInterface()->doAction(actions.first());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toInt(), 2);
    EXPECT_EQ(list->currentIndex().row(), 2) << "Return would open it again";

    face->child(1)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(opened.size(), 1) << "Toggle selects only";
    // A row the keyboard never reaches (the publishers) is not opened either.
    EXPECT_FALSE(face->child(0)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    list->setEditing(true);
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened.size(), 1) << "editing: rows do not open";
}
