/*
 * After Accessible::install, a QTimeEdit in "HH:mm" format is offered to screen readers as a spin
 * box whose value is its time text, with a text interface and no value interface. The table reads
 * that text by word, character and line around given offsets. The end checks that selection and
 * cursor calls reach the inner QLineEdit and that character rectangles line up with offsets.
 */
#include "platform/Accessible.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTimeEdit>
#include <gtest/gtest.h>

// A time picker reads as its time: a screen reader reads it whole, by word
// (hours, minutes) and by character, and follows its cursor and selection.
TEST(TimeEditAccessible, ATimePickerReadsAsItsTime) {
    // Called before the interface is queried, so the interface checked below is the one in place
    // after install.
    Accessible::install();
    QTimeEdit edit;
    edit.setDisplayFormat("HH:mm");
    edit.setTime(QTime(21, 5));
    edit.resize(120, 40);
    edit.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&edit);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::SpinBox);
    EXPECT_EQ(face->valueInterface(), nullptr);
    EXPECT_EQ(face->text(QAccessible::Value), "21:05");
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 5);
    EXPECT_EQ(text->text(0, -1), "21:05");

    enum class Where { At, Before, After };
    const struct {
        Where where;
        int offset;
        QAccessible::TextBoundaryType unit;
        const char* read;
        int start;
        int end;
    } cases[] = {
        {Where::At, 0, QAccessible::WordBoundary, "21", 0, 2},
        {Where::At, 1, QAccessible::WordBoundary, "21", 0, 2},
        {Where::At, 4, QAccessible::WordBoundary, "05", 3, 5},
        {Where::At, 3, QAccessible::CharBoundary, "0", 3, 4},
        {Where::At, 2, QAccessible::LineBoundary, "21:05", 0, 5},
        {Where::At, 5, QAccessible::CharBoundary, "", -1, -1},
        {Where::After, 0, QAccessible::WordBoundary, ":", 2, 3},
        {Where::After, 3, QAccessible::WordBoundary, "", -1, -1},
        {Where::Before, 4, QAccessible::WordBoundary, ":", 2, 3},
        {Where::Before, 5, QAccessible::CharBoundary, "5", 4, 5},
        {Where::Before, 0, QAccessible::CharBoundary, "", -1, -1},
    };
    // The colon counts as a word of its own: the word after offset 0 is ":" at 2..3, and so is the
    // word before offset 4, which lies inside "05". Asking past the last word, before the first
    // character, or at offset 5 (the end) gives an empty result with -1 for both bounds.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.where)) + " " + std::to_string(c.offset) + " " +
                     std::to_string(int(c.unit)));
        // Started at 0, so an expected -1 shows that the call wrote the bounds.
        int start = 0, end = 0;
        const QString read =
            c.where == Where::At       ? text->textAtOffset(c.offset, c.unit, &start, &end)
            : c.where == Where::Before ? text->textBeforeOffset(c.offset, c.unit, &start, &end)
                                       : text->textAfterOffset(c.offset, c.unit, &start, &end);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }

    QLineEdit* editor = edit.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Selects offsets 3 to 5, the minutes "05", in the spin box's own line edit.
    text->setSelection(0, 3, 5);
    EXPECT_EQ(editor->selectedText(), "05");
    int start = 0, end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(3, 5));
    EXPECT_EQ(text->selectionCount(), 1);
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    text->setCursorPosition(1);
    EXPECT_EQ(text->cursorPosition(), 1);
    const QRect first = text->characterRect(0);
    const QRect second = text->characterRect(1);
    EXPECT_FALSE(first.isEmpty());
    // QRect::right() is left + width - 1, so two adjacent characters meet when the second starts
    // one pixel after the first ends.
    EXPECT_EQ(second.left(), first.right() + 1);
    EXPECT_EQ(text->offsetAtPoint(second.center()), 1);
}
