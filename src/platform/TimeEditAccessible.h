#pragma once

#include <QAccessibleWidget>

class QDateTimeEdit;
class QLineEdit;

// A time picker (a QDateTimeEdit showing a time alone) as screen readers
// meet it: a spin box that reads as the time it shows ("21:05"), as its
// value text and as its text, with the editor's cursor and selection.
//
// Qt 6.4's own spin box interface reads a number from properties that a
// time picker does not have: every time picker read 0 of 0. A time is no
// number, so this one offers no value interface.
class TimeEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TimeEditAccessible(QDateTimeEdit* edit);

    // The interface for `widget` when it is a time picker, else none.
    static QAccessibleInterface* create(QWidget* widget);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QDateTimeEdit* edit() const;
    QLineEdit* editor() const;
    QString shown() const;
    // The unit of `type` that holds `offset`, as [start, end).
    std::pair<int, int> unitAt(int offset, QAccessible::TextBoundaryType type) const;
};
