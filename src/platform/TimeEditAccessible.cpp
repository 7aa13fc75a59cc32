/*
 * Exposes a time-only QDateTimeEdit to screen readers as a spin box whose value and text are the
 * edit's displayed string. Text queries are answered from that string, while cursor, selection and
 * hit testing go to the edit's direct QLineEdit child, falling back to zero, empty or -1 when
 * there is none. All boundary lookups share unitAt, which takes characters one at a time, words
 * from QTextBoundaryFinder, and every other unit as the whole string. The before and after queries
 * step one past a unit's edge and reuse textAtOffset.
 */
#include "platform/TimeEditAccessible.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <algorithm>

TimeEditAccessible::TimeEditAccessible(QDateTimeEdit* edit)
    : QAccessibleWidget(edit, QAccessible::SpinBox) {}

QAccessibleInterface* TimeEditAccessible::create(QWidget* widget) {
    auto* edit = qobject_cast<QDateTimeEdit*>(widget);
    // Only a picker that shows some time section and no date section qualifies; any other widget
    // gets nullptr, so another factory can answer for it.
    if (!edit || !(edit->displayedSections() & QDateTimeEdit::TimeSections_Mask) ||
        (edit->displayedSections() & QDateTimeEdit::DateSections_Mask))
        return nullptr;
    return new TimeEditAccessible(edit);
}

QDateTimeEdit* TimeEditAccessible::edit() const {
    // The static_cast holds because create builds this interface only for a QDateTimeEdit.
    return static_cast<QDateTimeEdit*>(object());
}

QLineEdit* TimeEditAccessible::editor() const {
    // Only a direct child QLineEdit counts; the result may be null, and each caller checks it
    // before use.
    return edit()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

QString TimeEditAccessible::shown() const {
    return edit()->text();
}

void* TimeEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Advertising the text interface is what lets readers ask for the cursor, the selection and
    // character ranges; every other interface stays with the widget base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TimeEditAccessible::text(QAccessible::Text type) const {
    // The value is the displayed time string, not a number; the other text roles come from the
    // widget.
    if (type == QAccessible::Value)
        return shown();
    return QAccessibleWidget::text(type);
}

void TimeEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const QLineEdit* line = editor();
    // A line edit holds at most one selection, so any index other than 0 yields the empty range
    // 0..0.
    if (selectionIndex != 0 || !line || !line->hasSelectedText())
        return;
    *startOffset = line->selectionStart();
    *endOffset = line->selectionEnd();
}

int TimeEditAccessible::selectionCount() const {
    const QLineEdit* line = editor();
    return line && line->hasSelectedText() ? 1 : 0;
}

void TimeEditAccessible::addSelection(int startOffset, int endOffset) {
    // Adding a selection replaces the single one the line edit can hold.
    setSelection(0, startOffset, endOffset);
}

void TimeEditAccessible::removeSelection(int selectionIndex) {
    if (QLineEdit* line = editor(); line && selectionIndex == 0)
        line->deselect();
}

void TimeEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (QLineEdit* line = editor(); line && selectionIndex == 0)
        line->setSelection(startOffset, endOffset - startOffset);
}

int TimeEditAccessible::cursorPosition() const {
    const QLineEdit* line = editor();
    return line ? line->cursorPosition() : 0;
}

void TimeEditAccessible::setCursorPosition(int position) {
    if (QLineEdit* line = editor())
        line->setCursorPosition(position);
}

QString TimeEditAccessible::text(int startOffset, int endOffset) const {
    const QString text = shown();
    // A negative or oversized end means the end of the text, and the start is then clamped into
    // 0..end: for "21:05", text(3, -1) gives "05".
    if (endOffset < 0 || endOffset > text.size())
        endOffset = int(text.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return text.mid(startOffset, endOffset - startOffset);
}

std::pair<int, int> TimeEditAccessible::unitAt(int offset,
                                               QAccessible::TextBoundaryType type) const {
    const QString text = shown();
    const int size = int(text.size());
    if (type == QAccessible::CharBoundary)
        return {offset, std::min(offset + 1, size)};
    if (type != QAccessible::WordBoundary)
        return {0, size}; // one line, one sentence: the time
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(offset);
    // An offset already on a word boundary starts the unit; otherwise the unit starts at the
    // previous boundary.
    const int start = finder.isAtBoundary() ? offset : int(finder.toPreviousBoundary());
    // The position is set again because toPreviousBoundary moved the finder.
    finder.setPosition(offset);
    const int end = int(finder.toNextBoundary());
    // The finder returns -1 when there is no boundary in that direction; the start is floored at 0
    // and a missing end becomes the text's size.
    return {std::max(start, 0), end < 0 ? size : end};
}

QString TimeEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    const int size = int(shown().size());
    // At offset == size no character or word follows, so only the whole-text units answer there;
    // outside 0..size nothing answers and both offsets stay -1.
    if (offset < 0 || offset > size ||
        (offset == size && boundaryType != QAccessible::NoBoundary &&
         boundaryType != QAccessible::LineBoundary &&
         boundaryType != QAccessible::SentenceBoundary &&
         boundaryType != QAccessible::ParagraphBoundary))
        return QString();
    // For "21:05" at offset 2 with a character unit this gives 2..3 and ":".
    const auto [start, end] = unitAt(offset, boundaryType);
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString TimeEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    const int size = int(shown().size());
    if (offset <= 0 || offset > size)
        return QString();
    // At the very end, the unit before is the one ending there; otherwise it is the unit holding
    // the character just before this unit's start. For "21:05" by character at offset 3, start is
    // 3, so the result is ":" at 2..3.
    const int start = offset == size ? size : unitAt(offset, boundaryType).first;
    // Nothing comes before a unit that starts at 0, so both offsets stay -1.
    if (start <= 0)
        return QString();
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString TimeEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    const int size = int(shown().size());
    if (offset < 0 || offset >= size)
        return QString();
    // The next unit starts where the unit holding offset ends: for "21:05" by character at offset
    // 2, end is 3 and the result is "0" at 3..4. There is none when that end reaches the size.
    const int end = unitAt(offset, boundaryType).second;
    if (end >= size)
        return QString();
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int TimeEditAccessible::characterCount() const {
    return int(shown().size());
}

QRect TimeEditAccessible::characterRect(int offset) const {
    const QLineEdit* line = editor();
    const QString text = shown();
    if (!line || offset < 0 || offset >= text.size())
        return QRect();
    // Where the editor draws its text: inside its frame and margins, by its
    // alignment, wholly (a time never needs scrolling).
    constexpr int kEditorMargin = 2;
    const QFontMetrics metrics = line->fontMetrics();
    // The room is the content rect minus the text margins, narrowed on each side by kEditorMargin.
    const QRect room = line->contentsRect()
                           .marginsRemoved(line->textMargins())
                           .adjusted(kEditorMargin, 0, -kEditorMargin, 0);
    // visualAlignment turns leading or trailing alignment into left or right for the layout
    // direction, and then a box the size of the whole text is aligned inside the room.
    const QRect whole =
        QStyle::alignedRect(line->layoutDirection(),
                            QStyle::visualAlignment(line->layoutDirection(), line->alignment()),
                            QSize(metrics.horizontalAdvance(text), metrics.height()), room);
    // The character's box starts after the advance of the text before it and is as wide as the
    // character itself: at offset 2 of "21:05" it starts after the width of "21" and is as wide as
    // ":".
    const QRect local(whole.left() + metrics.horizontalAdvance(text.left(offset)), whole.top(),
                      metrics.horizontalAdvance(text.mid(offset, 1)), whole.height());
    // The character rectangle is given in screen coordinates, so its local top-left is mapped to
    // global.
    return QRect(line->mapToGlobal(local.topLeft()), local.size());
}

int TimeEditAccessible::offsetAtPoint(const QPoint& point) const {
    QLineEdit* line = editor();
    if (!line)
        return -1;
    const QPoint local = line->mapFromGlobal(point);
    // A point outside the line edit's rectangle gives -1; a point inside is resolved by the line
    // edit's own hit test.
    return line->rect().contains(local) ? line->cursorPositionAt(local) : -1;
}

void TimeEditAccessible::scrollToSubstring(int, int) {
    // the whole time always shows
}

QString TimeEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    Q_UNUSED(offset);
    return QString();
}
