/*
 * Gives a QListView an accessibility interface that is both a list and a one-column table, with
 * each row a cell offering press and toggle actions. child() makes a ListRowAccessible for a row
 * on first request, registers it with QAccessible and files its id in m_rows under its row number.
 * Rows hold persistent indexes and read everything from the view at call time; when the model
 * changes, as flagged through watchModel's connections, refileRows re-keys the ids by their
 * current rows and deletes the stale ones. The list's destructor deletes every row still
 * registered.
 */
#include "platform/ListViewAccessible.h"

#include "platform/Accessible.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QPersistentModelIndex>
#include <QWindow>

namespace {

// One row of a list: not an object of its own, so the list owns it and
// deletes it with itself or when the row goes.
class ListRowAccessible : public QAccessibleInterface,
                          public QAccessibleTableCellInterface,
                          public QAccessibleActionInterface {
public:
    ListRowAccessible(const ListViewAccessible* list, const QModelIndex& index)
        : m_list(list), m_index(index) {}

    QModelIndex index() const { return m_index; }
    const ListViewAccessible* list() const { return m_list; }

    // A row counts only while its list lives and its index still belongs to the view's current
    // model: after setModel the old rows turn invalid even if their indexes survive.
    bool isValid() const override {
        const QListView* view = m_list->isValid() ? m_list->view() : nullptr;
        return view && m_index.isValid() && m_index.model() == view->model();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list->window(); }
    QAccessibleInterface* parent() const override {
        return const_cast<ListViewAccessible*>(m_list);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return Accessible::rowTitle(m_index);
        if (t == QAccessible::Description)
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        const QListView* view = m_list->view();
        QRect r = view->visualRect(m_index);
        // visualRect is in viewport coordinates; shifting by the viewport's global origin gives
        // screen coordinates, and a null rect stays empty.
        return r.isNull() ? QRect() : r.translated(view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invisible = true;
            return state;
        }
        const QListView* view = m_list->view();
        const QAccessible::State list = m_list->state();
        const QRect viewport(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size());
        // A row scrolled out of the viewport counts as invisible; an empty rect intersects
        // nothing, so a row without a rect does too.
        state.invisible = list.invisible || !viewport.intersects(rect());
        state.disabled = list.disabled;
        state.focused = list.focused && view->currentIndex() == m_index;
        state.selected = isSelected();
        state.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const Qt::ItemFlags flags = m_index.flags();
        // Only selectable rows report themselves focusable and selectable, so rows that cannot be
        // chosen give no selection states.
        if (flags & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
            state.checkable = bool(flags & Qt::ItemIsUserCheckable);
            state.multiSelectable = view->selectionMode() == QAbstractItemView::MultiSelection;
            state.extSelectable = view->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        // The model's flag is not enough: a view with NoEditTriggers never reports an editable
        // row.
        state.editable = (flags & Qt::ItemIsEditable) &&
                         view->editTriggers() != QAbstractItemView::NoEditTriggers;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    int columnExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int rowIndex() const override { return isValid() ? m_index.row() : -1; }
    QAccessibleInterface* table() const override { return parent(); }
    bool isSelected() const override {
        const QItemSelectionModel* selection =
            isValid() ? m_list->view()->selectionModel() : nullptr;
        return selection && selection->isSelected(m_index);
    }

    // A row offers its actions while its list takes actions: a hidden or
    // covered list's rows, which a screen reader may still hold, do nothing.
    // Press comes first: tools that open things by their first action
    // (switch access, voice control) open the row as Return does, on the
    // rows the keyboard reaches.
    QStringList actionNames() const override {
        if (!isValid() || !m_list->takesActions())
            return {};
        // Press needs both flags: a row that is enabled but not selectable offers only toggle.
        constexpr Qt::ItemFlags chosen = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if ((m_index.flags() & chosen) == chosen)
            return {pressAction(), toggleAction()};
        return {toggleAction()};
    }
    void doAction(const QString& name) override {
        // Checking the current action list again means a stale row, or one of a hidden or disabled
        // list, does nothing.
        if (!actionNames().contains(name))
            return;
        auto* list = const_cast<ListViewAccessible*>(m_list);
        if (name == pressAction()) {
            QListView* view = list->view();
            view->setCurrentIndex(m_index);
            // Setting the current row and then emitting activated opens the row the way Return or
            // a click does for the view's listeners.
            emit view->activated(m_index);
            return;
        }
        // Toggling goes through the list so its selection-mode rules apply, including keeping the
        // last row of a single selection.
        if (isSelected())
            list->unselectRow(m_index.row());
        else
            list->selectRow(m_index.row());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const ListViewAccessible* m_list;
    QPersistentModelIndex m_index;
};

// Yields null for a null interface and for interfaces of any other kind.
const ListRowAccessible* asRow(QAccessibleInterface* face) {
    return dynamic_cast<const ListRowAccessible*>(face);
}

} // namespace

ListViewAccessible::ListViewAccessible(QListView* view)
    : QAccessibleWidget(view, QAccessible::List) {}

ListViewAccessible::~ListViewAccessible() {
    // An id whose interface has already been removed from the registry is skipped.
    for (QAccessible::Id id : std::as_const(m_rows))
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* ListViewAccessible::create(QWidget* widget) {
    auto* view = qobject_cast<QListView*>(widget);
    // A list inside a combo box popup gets no interface from here; returning null leaves it to the
    // other factories.
    if (!view || (view->parent() && view->parent()->inherits("QComboBoxPrivateContainer")))
        return nullptr;
    return new ListViewAccessible(view);
}

QListView* ListViewAccessible::view() const {
    return static_cast<QListView*>(widget());
}

bool ListViewAccessible::takesActions() const {
    return isValid() && view()->isVisible() && view()->isEnabled();
}

QModelIndex ListViewAccessible::rowIndex(int row) const {
    const QAbstractItemModel* model = isValid() ? view()->model() : nullptr;
    // The row is taken in the view's model column under its root index; an invalid list or missing
    // model yields an invalid index.
    return model ? model->index(row, view()->modelColumn(), view()->rootIndex()) : QModelIndex();
}

void* ListViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int ListViewAccessible::childCount() const {
    return rowCount();
}

QAccessibleInterface* ListViewAccessible::child(int index) const {
    const QModelIndex at = rowIndex(index);
    if (!at.isValid())
        return nullptr;
    watchModel();
    // Refiling before the lookup keeps ids filed under old row numbers from answering for new
    // rows.
    if (m_moved)
        refileRows();
    if (const auto id = m_rows.constFind(index); id != m_rows.constEnd()) {
        QAccessibleInterface* face = QAccessible::accessibleInterface(*id);
        // A filed id is reused only while its row is valid and still sits at this index; otherwise
        // the ids are refiled and the lookup tried again, since another row's id may now belong
        // here.
        if (const ListRowAccessible* row = asRow(face); row && row->isValid() && row->index() == at)
            return face;
        refileRows();
        if (m_rows.contains(index))
            return QAccessible::accessibleInterface(m_rows.value(index));
    }
    auto* row = new ListRowAccessible(this, at);
    // The registry owns the lookup by id; m_rows keeps only row number to id, and the destructor
    // deletes these.
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int ListViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* row = dynamic_cast<const ListRowAccessible*>(child);
    // Returns -1 for interfaces of other lists, other kinds or stale rows.
    return row && row->list() == this && row->isValid() ? row->index().row() : -1;
}

QAccessibleInterface* ListViewAccessible::childAt(int x, int y) const {
    if (!isValid())
        return nullptr;
    // Accessibility tools pass global coordinates; indexAt expects viewport coordinates.
    const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? child(at.row()) : nullptr;
}

QAccessibleInterface* ListViewAccessible::focusChild() const {
    // The current row is the focus child only while the view holds the focus; otherwise the
    // widget's own answer stands.
    if (isValid() && view()->hasFocus() && view()->currentIndex().isValid())
        return child(view()->currentIndex().row());
    return QAccessibleWidget::focusChild();
}

QAccessibleInterface* ListViewAccessible::cellAt(int row, int column) const {
    return column == 0 ? child(row) : nullptr;
}

int ListViewAccessible::rowCount() const {
    const QAbstractItemModel* model = isValid() ? view()->model() : nullptr;
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

int ListViewAccessible::columnCount() const {
    // An empty list reports no columns, so a table of zero rows is also zero columns wide.
    return rowCount() > 0 ? 1 : 0;
}

QString ListViewAccessible::rowDescription(int row) const {
    const QAbstractItemModel* model = isValid() ? view()->model() : nullptr;
    return model ? model->headerData(row, Qt::Vertical).toString() : QString();
}

QString ListViewAccessible::columnDescription(int column) const {
    const QAbstractItemModel* model = isValid() ? view()->model() : nullptr;
    return model && column == 0
               ? model->headerData(view()->modelColumn(), Qt::Horizontal).toString()
               : QString();
}

int ListViewAccessible::selectedCellCount() const {
    return selectedRowCount();
}

int ListViewAccessible::selectedRowCount() const {
    return int(selectedRows().size());
}

QList<QAccessibleInterface*> ListViewAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows())
        if (QAccessibleInterface* cell = child(row))
            cells << cell;
    return cells;
}

QList<int> ListViewAccessible::selectedRows() const {
    QList<int> rows;
    const QItemSelectionModel* selection = isValid() ? view()->selectionModel() : nullptr;
    if (!selection)
        return rows;
    // Only indexes under the view's root and in its column count as rows; the result is sorted
    // ascending.
    for (const QModelIndex& index : selection->selectedIndexes())
        if (index.parent() == view()->rootIndex() && index.column() == view()->modelColumn())
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool ListViewAccessible::isRowSelected(int row) const {
    const QModelIndex at = rowIndex(row);
    return at.isValid() && view()->selectionModel() && view()->selectionModel()->isSelected(at);
}

bool ListViewAccessible::selectRow(int row) {
    const QModelIndex at = rowIndex(row);
    QItemSelectionModel* selection = at.isValid() ? view()->selectionModel() : nullptr;
    if (!selection || !takesActions())
        return false;
    switch (view()->selectionMode()) {
    case QAbstractItemView::NoSelection:
        return false;
    case QAbstractItemView::SingleSelection:
        selection->select(at, QItemSelectionModel::ClearAndSelect);
        return true;
    // E.g. with rows 2 and 3 selected, selecting 4 extends the selection to 2–4, while selecting 6
    // replaces it with 6 alone.
    case QAbstractItemView::ContiguousSelection:
        // Only a row next to the selection extends it.
        if (!isRowSelected(row - 1) && !isRowSelected(row + 1)) {
            selection->select(at, QItemSelectionModel::ClearAndSelect);
            return true;
        }
        break;
    default:
        break;
    }
    // Multi and extended selections, and a contiguous one beside a neighbour, add the row to what
    // is already selected.
    selection->select(at, QItemSelectionModel::Select);
    return true;
}

bool ListViewAccessible::unselectRow(int row) {
    const QModelIndex at = rowIndex(row);
    QItemSelectionModel* selection = at.isValid() ? view()->selectionModel() : nullptr;
    // Fails without a selection model, on a list that takes no actions, or for a row that is not
    // selected.
    if (!selection || !takesActions() || !selection->isSelected(at))
        return false;
    const QAbstractItemView::SelectionMode mode = view()->selectionMode();
    // In a single or contiguous selection the last selected row stays: a
    // user cannot leave such a list without one either.
    if (mode != QAbstractItemView::MultiSelection && mode != QAbstractItemView::ExtendedSelection &&
        selectedRowCount() <= 1)
        return false;
    selection->select(at, QItemSelectionModel::Deselect);
    return true;
}

void ListViewAccessible::watchModel() const {
    QAbstractItemModel* model = isValid() ? view()->model() : nullptr;
    if (model == m_watched)
        return;
    if (m_watched)
        QObject::disconnect(m_watched, nullptr, &m_watcher, nullptr);
    // Changing models drops the old model's connections, held by m_watcher, and marks the rows for
    // refiling on the next child() call.
    m_watched = model;
    m_moved = true;
    if (!model)
        return;
    // Any insertion, removal, move, layout change or reset only sets the flag; the refiling waits
    // until a row is next asked for.
    const auto moved = [this] { m_moved = true; };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_watcher, moved);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_watcher, moved);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &m_watcher, moved);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_watcher, moved);
    QObject::connect(model, &QAbstractItemModel::modelReset, &m_watcher, moved);
}

void ListViewAccessible::refileRows() const {
    m_moved = false;
    QHash<int, QAccessible::Id> rows;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        QAccessibleInterface* face = QAccessible::accessibleInterface(it.value());
        const ListRowAccessible* row = asRow(face);
        // A row keeps its id only if it is valid and still directly under the view's root; it is
        // then filed under its current row number.
        const int at = row && row->isValid() && row->index().parent() == view()->rootIndex()
                           ? row->index().row()
                           : -1;
        // The first id found for a row wins; duplicates and stale rows are deleted, and ids whose
        // interface is already gone are just dropped.
        if (at >= 0 && !rows.contains(at))
            rows.insert(at, it.value());
        else if (face)
            QAccessible::deleteAccessibleInterface(it.value());
    }
    m_rows = rows;
}
