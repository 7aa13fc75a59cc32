#include "settings/SettingOptionList.h"

#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <utility>

SettingOptionList::SettingOptionList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { selectionMoved(selected); });
}

void SettingOptionList::showChosen(std::optional<int> row) {
    m_chosen = row && *row >= 0 && *row < count() ? row : std::nullopt;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    const bool shown =
        m_chosen ? selected.size() == 1 && selected.first().row() == *m_chosen : selected.isEmpty();
    if (shown)
        return;
    const bool wasShowing = std::exchange(m_showing, true);
    if (m_chosen)
        selectionModel()->select(model()->index(*m_chosen, 0), QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
    m_showing = wasShowing;
}

void SettingOptionList::selectionMoved(const QItemSelection& selected) {
    if (m_showing)
        return;
    // Nothing of ours selects but showChosen: a row selected otherwise was
    // pressed by an assistive tool (its action on a row selects it). A list
    // that is not shown, or a covered one, takes no press.
    const QModelIndexList rows = selected.indexes();
    if (!rows.isEmpty() && isVisible() && isEnabled())
        emit rowPressed(rows.first().row());
    showChosen(m_chosen);
}

QItemSelectionModel::SelectionFlags SettingOptionList::selectionCommand(const QModelIndex&,
                                                                        const QEvent*) const {
    // Neither the mouse nor the keys select: what they press is reported,
    // and the selection follows the choice.
    return QItemSelectionModel::NoUpdate;
}

void SettingOptionList::keyboardSearch(const QString& search) {
    // Typing moves the keyboard's row to a matching one; it chooses nothing.
    const bool wasShowing = std::exchange(m_showing, true);
    QListWidget::keyboardSearch(search);
    m_showing = wasShowing;
    showChosen(m_chosen);
}

void SettingOptionList::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return ||
                       key == Qt::Key_Enter;
    if (press && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (currentIndex().isValid())
            emit rowPressed(currentIndex().row());
        event->accept();
        return;
    }
    static const QHash<int, CursorAction> moves{
        {Qt::Key_Up, MoveUp},   {Qt::Key_Down, MoveDown},     {Qt::Key_Home, MoveHome},
        {Qt::Key_End, MoveEnd}, {Qt::Key_PageUp, MovePageUp}, {Qt::Key_PageDown, MovePageDown}};
    const auto move = moves.constFind(key);
    if (move == moves.constEnd()) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // The keyboard's row moves alone: the selection stays on the choice.
    const QModelIndex next = moveCursor(*move, event->modifiers());
    if (next.isValid())
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
    event->accept();
}

void SettingOptionList::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid())
        return;
    // The keyboard's row is framed, as it is not the selected one.
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidth(3);
    painter.setPen(pen);
    painter.drawRect(visualRect(current).adjusted(1, 1, -2, -2));
}
