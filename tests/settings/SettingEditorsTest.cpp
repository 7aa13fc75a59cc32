/*
 * Tests the list editors that the settings screen pushes for option items: the plain option list,
 * the font and font-size lists, and the player-bar layout list, each on both device idioms through
 * the shared fixture. The helpers open an editor by selecting the row of an item key on the
 * settings screen. They read the list back as plain texts, item check states, the player cells'
 * own checks, and what the accessibility layer reports per row. Tests drive the lists through
 * clicks, keys and screen-reader actions, then compare the in-memory item with the copy saved to
 * disk. Keyboard tests first activate the fixture's window so that focus and key events reach the
 * list.
 */
#include "SettingScreenFixture.h"
#include "core/ArticleFont.h"
#include "settings/PlayerBarViewCell.h"
#include "settings/SettingPlayerViewController.h"
#include "settings/SettingSelectViewController.h"
#include "settings/SettingViewCell.h"

#include <QAccessible>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <functional>

namespace {

class SettingEditorsTest : public SettingScreenTest {
protected:
    // Selecting the item's row pushes its editor. The cast yields null when the top controller is
    // not a list editor, which is why callers assert on the result.
    SettingListViewController* open(const QString& key) {
        screen->didSelectRow(0, rowOf(key));
        return qobject_cast<SettingListViewController*>(navigation->topViewController());
    }

    static QStringList rowTexts(QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Reads each player cell's own check, which the player list shows in place of item check
    // states.
    static QList<int> checkedCells(SettingPlayerViewController* list) {
        QList<int> rows;
        for (int i = 0; i < list->table()->count(); ++i)
            if (list->cellAt(i)->isChecked())
                rows << i;
        return rows;
    }

    // Row `row` of `list` as a screen reader holds it.
    static QAccessibleInterface* rowFace(QListWidget* list, int row) {
        // Returns null when the list has no accessible interface, so callers must check before
        // use.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
        return face ? face->child(row) : nullptr;
    }

    // The rows a screen reader hears as checked, and as selected.
    static std::pair<QList<int>, QList<int>> heardChosen(QListWidget* list) {
        // Rows without an interface are skipped, so they show up as absent from both lists rather
        // than as a crash.
        QList<int> checked, selected;
        for (int i = 0; i < list->count(); ++i) {
            QAccessibleInterface* face = rowFace(list, i);
            if (!face)
                continue;
            if (face->state().checked)
                checked << i;
            if (face->state().selected)
                selected << i;
        }
        return {checked, selected};
    }

    // Moves the keyboard's row to `row` with the arrow keys.
    static void moveKeyboardTo(QListWidget* list, int row) {
        // Home first puts the keyboard's row at 0, whatever it was before, so the number of Down
        // presses equals the target row.
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    }

    // Unlike checkedCells, this reads the Qt check state stored on each list item.
    static QList<int> checkedRows(QListWidget* list) {
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                rows << i;
        return rows;
    }
};

TEST_P(SettingEditorsTest, OptionListChoosesSavesAndMovesTheCheckmark) {
    auto* list = qobject_cast<SettingSelectViewController*>(open("translationLanguage"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), "Translation Language");
    EXPECT_EQ(rowTexts(list->table()),
              (QStringList{"English", "Simplified Chinese", "Traditional Chinese", "Japanese"}));
    // Row 0, English, is checked at the start because it is the value of the default settings.
    EXPECT_EQ(checkedRows(list->table()), QList<int>{0});

    // Emitting itemClicked directly chooses row 3 without a real mouse event.
    list->table()->itemClicked(list->table()->item(3));
    EXPECT_EQ(checkedRows(list->table()), QList<int>{3});
    EXPECT_EQ(savedItem("translationLanguage").value("value").toInt(), 3);
    // Saving derives the addresses again: the next request asks for ja.
    EXPECT_EQ(g->sites().stringTranslationLanguage, "ja");
    // Choosing leaves the list open rather than popping back to the settings screen.
    EXPECT_EQ(navigation->topViewController(), list);

    // Selecting the already chosen row again saves the same value.
    list->didSelectRow(3);
    EXPECT_EQ(savedItem("translationLanguage").value("value").toInt(), 3);

    // After popping, the settings row's detail is its format with the chosen title filled in.
    navigation->popViewController(false);
    EXPECT_EQ(screen->settingCell(0, rowOf("translationLanguage"))->texts().detail,
              "Currently selected Japanese");
}

TEST_P(SettingEditorsTest, ShortAndMalformedListsShowWhatTheyHold) {
    QVariantMap sleep = item("sleepTimer");
    // Two titles against the item's options, and value 40, which names no row.
    sleep.insert("optionsTitle", QVariantList{"Inactive", "10 mins"});
    sleep.insert("value", 40);
    setItem("sleepTimer", sleep);
    auto* list = open("sleepTimer");
    ASSERT_NE(list, nullptr);
    // Because the titles do not match the options one for one, the rows show the raw options, 13
    // of them, from 0 to 480, and value 40 checks none of them.
    ASSERT_EQ(list->table()->count(), 13);
    EXPECT_EQ(list->table()->item(0)->text(), "0");
    EXPECT_EQ(list->table()->item(12)->text(), "480");
    EXPECT_TRUE(checkedRows(list->table()).isEmpty());
    navigation->popViewController(false);

    sleep.insert("optionsTitle", QVariantList());
    // An empty title list, and options holding a string and a number; the number reads as an empty
    // row text.
    sleep.insert("options", QVariantList{"5", 7});
    sleep.insert("value", "x");
    setItem("sleepTimer", sleep);
    list = open("sleepTimer");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTexts(list->table()), (QStringList{"5", ""}));
    // An empty title list reads as no titles at all.
    EXPECT_FALSE(list->optionsTitle().has_value());
    EXPECT_TRUE(checkedRows(list->table()).isEmpty());
    // Row 5 is past the two rows, so choosing it leaves the stored value x untouched.
    list->didSelectRow(5);
    EXPECT_EQ(item("sleepTimer").value("value").toString(), "x");
}

// Each row draws the face the article page gets for it (that face and the
// page's style are tested together with the fonts of this desktop).
TEST_P(SettingEditorsTest, FontListsShowEachFontAndSizeInThePagesFace) {
    auto* fonts = open("font");
    ASSERT_NE(fonts, nullptr);
    ASSERT_EQ(fonts->table()->count(), fonts->options().size());
    for (int row = 0; row < fonts->table()->count(); ++row) {
        const QString option = fonts->options().at(row);
        SCOPED_TRACE(option.toStdString());
        const FontFace page = ArticleFont::faceFor(option);
        const QFontInfo drawn(fonts->table()->item(row)->font());
        // The family Qt resolves may carry a bracketed foundry; section keeps only the text before
        // " [".
        EXPECT_EQ(drawn.family().section(" [", 0, 0), page.family); // without a foundry
        EXPECT_EQ(drawn.bold(), page.bold);
        // Every font row draws at 18 pixels, whatever the option.
        EXPECT_EQ(drawn.pixelSize(), 18);
    }
    // Choosing a bold font here makes the size rows opened next draw in that face.
    fonts->didSelectRow(fonts->options().indexOf("Noteworthy-Bold"));
    navigation->popViewController(false);

    auto* sizes = open("fontSize");
    ASSERT_NE(sizes, nullptr);
    // The size rows run from 14 pixels at row 0 to 36 at row 8, and each row draws at its own
    // size.
    EXPECT_EQ(sizes->table()->item(0)->text(), "14 Pixel Example");
    EXPECT_EQ(sizes->table()->item(0)->font().pixelSize(), 14);
    EXPECT_EQ(sizes->table()->item(8)->font().pixelSize(), 36);
    const QFontInfo drawn(sizes->table()->item(8)->font());
    // The size rows take the family and boldness of the font chosen above.
    EXPECT_EQ(drawn.family().section(" [", 0, 0), ArticleFont::faceFor("Noteworthy-Bold").family);
    EXPECT_TRUE(drawn.bold());
}

TEST_P(SettingEditorsTest, PlayerBarListPreviewsEachLayoutNumberedFromOne) {
    QVariantMap bar = item("playerBar");
    // Value 3 is the fourth layout, which its cell numbers as 4 because the index labels start at
    // one.
    bar.insert("value", 3);
    setItem("playerBar", bar);
    auto* list = qobject_cast<SettingPlayerViewController*>(open("playerBar"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->table()->count(), 12);
    EXPECT_EQ(checkedCells(list), QList<int>{3});
    // Heard as the bar's buttons, the chosen one as selected.
    QAccessibleInterface* chosen = rowFace(list->table(), 3);
    ASSERT_NE(chosen, nullptr);
    // The accessible name is the layout number followed by the readable names of its seven
    // buttons; the description stays empty.
    EXPECT_EQ(chosen->text(QAccessible::Name),
              "Layout 4: Add to favorites, Play video, Next article, Play, Rewind 20 seconds, "
              "Rewind 10 seconds, Rewind 5 seconds");
    EXPECT_TRUE(chosen->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(rowFace(list->table(), 0)->text(QAccessible::Name),
              "Layout 1: Add to favorites, Start of loop, End of loop, Play, Play video, Repeat, "
              "Rewind 5 seconds");
    // The chosen layout is reported as selected, through the selection rather than a check box.
    EXPECT_EQ(heardChosen(list->table()).second, QList<int>{3});
    EXPECT_EQ(list->cellAt(0)->indexLabel()->text(), "1");
    EXPECT_EQ(list->cellAt(11)->indexLabel()->text(), "12");
    // shownButtons lists the internal button names of the layout in slot order.
    EXPECT_EQ(list->cellAt(3)->shownButtons(), (QStringList{"favorite", "video", "next", "play",
                                                            "rewind20", "rewind10", "rewind5"}));

    // Choosing row 7 moves the tick and saves 7. The playerBar text read back is that layout's
    // comma-separated button list.
    list->didSelectRow(7);
    EXPECT_EQ(checkedCells(list), QList<int>{7});
    EXPECT_EQ(savedItem("playerBar").value("value").toInt(), 7);
    EXPECT_EQ(g->getSettingItemValue("general", "playerBar", {}, SettingType::Text).toString(),
              "translate,video,next,play,rewind20,rewind10,rewind5");
}

TEST_P(SettingEditorsTest, PlayerBarListWithFewerLayoutsAndABadValue) {
    QVariantMap bar = item("playerBar");
    // Two layouts, a single title, and the value as the text "3".
    bar.insert("options", QVariantList{"play,next", "nonsense,play,,video,x,y,z,rewind5"});
    bar.insert("optionsTitle", QVariantList{"1"});
    bar.insert("value", "3");
    setItem("playerBar", bar);
    auto* list = qobject_cast<SettingPlayerViewController*>(open("playerBar"));
    ASSERT_NE(list, nullptr);
    // One row is built per layout; the lone title does not change the count.
    ASSERT_EQ(list->table()->count(), 2);
    EXPECT_TRUE(checkedCells(list).isEmpty());
    EXPECT_EQ(list->cellAt(0)->shownButtons(), (QStringList{"play", "next"}));
    // Names that are no button leave their slots empty; at most seven slots.
    EXPECT_EQ(list->cellAt(1)->shownButtons().size(), 7);
}

// The keyboard's row shows as it moves, drawn over the row's own shade;
// Return chooses the row shown.
TEST_P(SettingEditorsTest, PlayerBarListShowsTheKeyboardsRow) {
    auto* list = qobject_cast<SettingPlayerViewController*>(open("playerBar"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->table()->count(), 4);
    // Rows whose left edge is not drawn in their own grey.
    const auto markedCells = [list] {
        // Samples the pixel one in from the left at mid height of each cell's grab, and compares
        // it with the row's stripe grey: 0.7 on even rows and 0.5 on odd rows.
        QList<int> rows;
        for (int i = 0; i < list->table()->count(); ++i) {
            PlayerBarViewCell* cell = list->cellAt(i);
            const double grey = i % 2 ? 0.5 : 0.7;
            const QRgb shade = QColor::fromRgbF(float(grey), float(grey), float(grey)).rgb();
            if (cell->grab().toImage().pixel(1, cell->height() / 2) != shade)
                rows << i;
        }
        return rows;
    };
    // The window must be active for focus to show; clearing the focus first makes setFocus deliver
    // a fresh focus-in.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->table()->clearFocus();
    list->table()->setFocus(Qt::TabFocusReason);
    // On focus, the keyboard's row starts at 0, and only that row is marked.
    EXPECT_EQ(markedCells(), QList<int>{0});
    for (int row = 1; row <= 3; ++row) {
        QTest::keyClick(list->table(), Qt::Key_Down);
        EXPECT_EQ(markedCells(), QList<int>{row});
    }
    // Return chooses row 3, and the mark must stay on row 3 after the cells redraw for the new
    // check.
    QTest::keyClick(list->table(), Qt::Key_Return);
    EXPECT_EQ(checkedCells(list), QList<int>{3});
    EXPECT_EQ(markedCells(), QList<int>{3}) << "the rows drawn anew";
}

// Every way of pressing a row of an option list chooses it and saves it at
// once: a click, Return, Enter or Space on the keyboard's row, and a screen
// reader's action on the row. The chosen row is heard as selected, and as
// checked where it shows a check box.
TEST_P(SettingEditorsTest, EveryWayOfPressingARowChoosesAndSavesIt) {
    // Key presses and accessibility actions need an active window to reach the list.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    using Press = std::function<void(QListWidget*, int)>;
    // Builds a press that first walks the keyboard's row to the target and then sends the key with
    // the given modifiers.
    const auto withKey = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers = {}) -> Press {
        return [=](QListWidget* list, int row) {
            moveKeyboardTo(list, row);
            QTest::keyClick(list, pressed, modifiers);
        };
    };
    const std::vector<std::pair<std::string, Press>> ways{
        {"click",
         [](QListWidget* list, int row) {
             // Scrolling first keeps the row's rectangle inside the viewport so that the click
             // lands on the row.
             list->scrollToItem(list->item(row));
             const QPoint at = list->visualItemRect(list->item(row)).center();
             // Where the row draws a widget of its own, the click lands on it.
             QWidget* target = list->viewport()->childAt(at);
             if (!target)
                 target = list->viewport();
             QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(list->viewport(), at));
         }},
        {"Return", withKey(Qt::Key_Return)},
        {"Enter", withKey(Qt::Key_Enter, Qt::KeypadModifier)},
        {"Space", withKey(Qt::Key_Space)},
        {"screen reader's Toggle",
         [](QListWidget* list, int row) {
             QAccessibleInterface* face = rowFace(list, row);
             ASSERT_NE(face, nullptr);
             ASSERT_NE(face->actionInterface(), nullptr);
             // Each row must offer the toggle action to a screen reader before it is run.
             const QString toggle = QAccessibleActionInterface::toggleAction();
             ASSERT_TRUE(face->actionInterface()->actionNames().contains(toggle));
             face->actionInterface()->doAction(toggle);
         }},
    };
    // Covers the plain list, a list of raw options, the size list and the player list.
    for (const QString key : {"translationLanguage", "sleepTimer", "fontSize", "playerBar"}) {
        SCOPED_TRACE(key.toStdString());
        SettingListViewController* editor = open(key);
        ASSERT_NE(editor, nullptr);
        QListWidget* list = editor->table();
        ASSERT_GE(list->count(), 2);
        for (const auto& [way, press] : ways) {
            SCOPED_TRACE(way);
            const int before = item(key).value("value").toInt();
            // Each press targets the row after the stored value and wraps at the end, so every way
            // changes the choice. With value 3 in a four-row list, the target is row 0.
            const int row = (before + 1) % list->count();
            press(list, row);
            // Both the in-memory item and the file on disk must already hold the row, without
            // leaving the list.
            EXPECT_EQ(item(key).value("value").toInt(), row);
            EXPECT_EQ(savedItem(key).value("value").toInt(), row);
            const auto [checked, selected] = heardChosen(list);
            EXPECT_EQ(selected, QList<int>{row});
            // A player-bar row draws its own tick: it is heard as selected.
            if (key != "playerBar") {
                EXPECT_EQ(checked, QList<int>{row});
            }
            EXPECT_EQ(navigation->topViewController(), editor) << "the list stays open";
        }
        navigation->popViewController(false);
    }
}

// Moving the keyboard's current row must not change the stored choice.
TEST_P(SettingEditorsTest, MovingTheKeyboardsRowChoosesNothing) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SettingListViewController* editor = open("translationLanguage");
    ASSERT_NE(editor, nullptr);
    QListWidget* list = editor->table();
    const QVariant before = item("translationLanguage").value("value");
    struct Move {
        const char* what;
        std::function<void()> keys;
        int row;
    };
    // Starting from English: Down goes to row 1, End to row 3 (the last of the four languages),
    // Home to row 0, and typing J jumps to Japanese at row 3.
    const std::vector<Move> moves{
        {"Down", [&] { moveKeyboardTo(list, 1); }, 1},
        {"End", [&] { QTest::keyClick(list, Qt::Key_End); }, 3},
        {"Home", [&] { QTest::keyClick(list, Qt::Key_Home); }, 0},
        {"a typed letter", [&] { QTest::keyClicks(list, "J"); }, 3},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        move.keys();
        EXPECT_EQ(list->currentRow(), move.row);
        // The value stays as before, and the selection stays on the chosen row while the current
        // row moves.
        EXPECT_EQ(item("translationLanguage").value("value"), before);
        EXPECT_EQ(heardChosen(list).second, QList<int>{before.toInt()})
            << "the selection stays on the choice";
    }
}

TEST(PlayerBarViewCellTest, SlotsFollowTheCellWidth) {
    // On a 320-wide cell the slots are 28-pixel squares 7 down; slot 0 starts at x 3 and slot 7 at
    // x 267.
    EXPECT_EQ(PlayerBarViewCell::slotRect(0, 320), QRect(3, 7, 28, 28));
    EXPECT_EQ(PlayerBarViewCell::slotRect(7, 320), QRect(267, 7, 28, 28));
    EXPECT_EQ(PlayerBarViewCell::buttonImages().size(), 11);
}

// Runs every test of the suite once as Phone and once as Tablet.
SETTINGS_ON_BOTH_IDIOMS(SettingEditorsTest);

} // namespace
