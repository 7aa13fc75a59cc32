#include "platform/Accessible.h"
#include "support/NavigationWindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A screen holding a field and a list of 40 rows, the second one current
// and selected, in a window a screen reader walks.
class ListScreen : public LoggedController {
public:
    ListScreen(const QString& name, HookLog& log) : LoggedController(name, log) {
        auto* layout = new QVBoxLayout(view());
        field = new QLineEdit(view());
        field->setAccessibleName("Search");
        list = new QListWidget(view());
        for (int i = 0; i < 40; ++i)
            list->addItem(QString("Row %1").arg(i));
        list->setCurrentRow(1);
        layout->addWidget(field);
        layout->addWidget(list);
    }
    QLineEdit* field;
    QListWidget* list;
};

QAccessibleInterface* rowOf(QListWidget* list, int row) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    return face ? face->child(row) : nullptr;
}

struct Heard {
    QList<int> showing, focused, acting;
};

// What a screen reader hears of the list's rows: those showing, those
// focused, those offering an action.
Heard heard(QListWidget* list) {
    Heard h;
    for (int i = 0; i < list->count(); ++i) {
        QAccessibleInterface* row = rowOf(list, i);
        if (!row)
            continue;
        if (!row->state().invisible)
            h.showing << i;
        if (row->state().focused)
            h.focused << i;
        if (row->actionInterface() && !row->actionInterface()->actionNames().isEmpty())
            h.acting << i;
    }
    return h;
}

// The list's screen shown alone on the navigation controller; `article`
// is the screen pushed over it.
class ListRows : public NavigationWindowFixture {
protected:
    void SetUp() override {
        window.resize(400, 500);
        show({&screen});
        QApplication::setActiveWindow(&window);
    }

    ListScreen screen{"list", log};
};

} // namespace

// A list's rows show while their list shows, in its viewport only; the
// current row has the focus only while the list has it; a covered list's
// rows (a screen pushed over it) neither show, nor hold the focus, nor act,
// whatever a screen reader still holds of them.
TEST_F(ListRows, ShowAndHoldTheFocusOnlyWithTheirList) {
    QListWidget* list = screen.list;
    screen.field->setFocus();
    ASSERT_TRUE(screen.field->hasFocus());

    Heard shown = heard(list);
    ASSERT_FALSE(shown.showing.isEmpty());
    EXPECT_EQ(shown.showing.first(), 0);
    EXPECT_LT(shown.showing.size(), 40) << "rows below the viewport do not show";
    EXPECT_TRUE(shown.focused.isEmpty()) << "the focus is in the field";
    EXPECT_EQ(shown.acting.size(), 40);

    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(heard(list).focused, QList<int>{1});

    QAccessibleInterface* held = rowOf(list, 5);
    ASSERT_NE(held, nullptr);
    nav.pushViewController(&article);
    ASSERT_FALSE(list->isVisible());
    const Heard covered = heard(list);
    EXPECT_TRUE(covered.showing.isEmpty()) << "first showing: " << covered.showing.value(0);
    EXPECT_TRUE(covered.focused.isEmpty());
    EXPECT_TRUE(covered.acting.isEmpty());
    EXPECT_TRUE(held->state().disabled);
    held->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_FALSE(list->item(5)->isSelected()) << "a covered row takes no press";

    nav.popViewController();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(heard(list).showing, shown.showing);
    EXPECT_FALSE(held->state().disabled);
    held->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(list->item(5)->isSelected()) << "shown again, it acts";
    EXPECT_FALSE(list->item(1)->isSelected()) << "one row is selected at a time";
}

// A row a screen reader holds stays the same row while rows are inserted,
// removed or moved around it; a removed row's interface is no longer valid;
// the list lists each row once, where its parent says it is.
TEST_F(ListRows, FollowTheirRowsThroughChangesOfTheModel) {
    QListWidget* list = screen.list;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->tableInterface(), nullptr);
    QAccessibleInterface* row3 = face->child(3);
    QAccessibleInterface* row7 = face->child(7);
    ASSERT_TRUE(row3 && row7);
    ASSERT_EQ(row3->text(QAccessible::Name), "Row 3");

    struct Change {
        const char* name;
        std::function<void()> make;
        int row3At, row7At;
    };
    const std::vector<Change> changes{
        {"two rows inserted at the top",
         [&] {
             list->insertItem(0, "New A");
             list->insertItem(0, "New B");
         },
         5, 9},
        {"a row removed between", [&] { delete list->takeItem(6); }, 5, 8},
        {"a row moved from below to the top", [&] { list->insertItem(0, list->takeItem(20)); }, 6,
         9},
        {"sorted", [&] { list->sortItems(Qt::DescendingOrder); }, -1, -1},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        ASSERT_TRUE(row3->isValid() && row7->isValid());
        EXPECT_EQ(row3->text(QAccessible::Name), "Row 3");
        EXPECT_EQ(row7->text(QAccessible::Name), "Row 7");
        const int at3 = change.row3At >= 0
                            ? change.row3At
                            : list->row(list->findItems("Row 3", Qt::MatchExactly).first());
        const int at7 = change.row7At >= 0
                            ? change.row7At
                            : list->row(list->findItems("Row 7", Qt::MatchExactly).first());
        EXPECT_EQ(face->indexOfChild(row3), at3);
        EXPECT_EQ(face->child(at3), row3);
        EXPECT_EQ(face->child(at7), row7);
        EXPECT_EQ(row3->tableCellInterface()->rowIndex(), at3);
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* row = face->child(i);
            ASSERT_NE(row, nullptr) << i;
            EXPECT_EQ(row->text(QAccessible::Name), list->item(i)->text()) << i;
            EXPECT_EQ(face->indexOfChild(row), i);
            EXPECT_EQ(row->parent(), face);
        }
    }

    const QAccessible::Id removed = QAccessible::uniqueId(row3);
    delete list->takeItem(list->row(list->findItems("Row 3", Qt::MatchExactly).first()));
    ASSERT_NE(face->child(0), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(removed), nullptr)
        << "a removed row's interface goes";
    list->clear();
    EXPECT_EQ(face->childCount(), 0);
    EXPECT_EQ(face->child(0), nullptr);
    list->addItem("After");
    ASSERT_NE(face->child(0), nullptr);
    EXPECT_EQ(face->child(0)->text(QAccessible::Name), "After");
}
