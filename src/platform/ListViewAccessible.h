#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QPointer>

class QListView;

// A list view as screen readers meet it: the list, and under it a list item
// for each row of the view's model (its model column), named by the row's
// Qt::AccessibleTextRole, else its Qt::DisplayRole, described by its
// Qt::AccessibleDescriptionRole, checked and selected as the view shows it,
// with the Press action that opens it as Return does (the view's activated,
// the row made current) and the Toggle action that selects it.
//
// Qt 6.4's own rows read their state from the model and their geometry only:
// a row lying within the list's rectangle said it was showing, and the list's
// current row said it had the focus, while the list was hidden (its screen
// covered or on another tab) and wherever the focus was; a screen reader
// walking the window heard the rows of every screen it had left. Here a row
// shows only while its list shows and it lies in the list's viewport, has the
// focus only while its list has it, is disabled with its list, and offers no
// action while its list is hidden or disabled.
//
// A row's interface follows its row when rows are inserted, removed or moved
// before it; the interface of a removed row is deleted.
class ListViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ListViewAccessible(QListView* view);
    ~ListViewAccessible() override;

    // The interface for `widget` when it is a list view that is ours to show:
    // a combo box's popup list is left to Qt, which shows it under its combo box.
    static QAccessibleInterface* create(QWidget* widget);

    QListView* view() const;
    // Whether the list's rows take a screen reader's action: it shows and is enabled.
    bool takesActions() const;
    // The model index of the list's row `row`, or an invalid one.
    QModelIndex rowIndex(int row) const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int rowCount() const override;
    int columnCount() const override;
    QString rowDescription(int row) const override;
    QString columnDescription(int column) const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    // The model's own signals tell of rows that move, also while no screen
    // reader listens and the view sends no such event.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Watches the view's model, whichever it is now, for rows that move.
    void watchModel() const;
    // Re-files the rows' interfaces under the rows they follow now, and
    // deletes those of rows that went.
    void refileRows() const;

    mutable QHash<int, QAccessible::Id> m_rows;
    // Rows were inserted, removed or moved since the interfaces were filed.
    mutable bool m_moved = false;
    mutable QObject m_watcher;
    mutable QPointer<QAbstractItemModel> m_watched;
};
