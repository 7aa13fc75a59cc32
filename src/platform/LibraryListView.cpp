#include "platform/LibraryListView.h"

#include "platform/Localization.h"
#include "platform/PullToRefresh.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <utility>

namespace {
constexpr int kHeaderHeight = 48;
}

LibraryListView::LibraryListView(PullToRefresh& pull, QWidget* parent)
    : QListView(parent), m_pull(pull), m_header(new QLabel(this)),
      m_wheelRelease(new QTimer(this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One column as wide as the list: nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_header->setAlignment(Qt::AlignCenter);
    m_header->hide();
    // A wheel has no "let go": the pull ends when the wheel rests a moment.
    m_wheelRelease->setSingleShot(true);
    m_wheelRelease->setInterval(300);
    connect(m_wheelRelease, &QTimer::timeout, this, [this] {
        m_wheelPull = 0;
        m_pull.released();
    });
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (!m_editing)
            emit rowOpened(index.row());
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_editing) {
            const QPoint inRow = m_releasePos - visualRect(index).topLeft();
            if (hitsDeleteControl && hitsDeleteControl(index, inRow))
                emit deleteRequested(index.row());
            return;
        }
        // activated() only follows clicks where the style says so.
        if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, this))
            emit rowOpened(index.row());
    });
    connect(&m_pull, &PullToRefresh::changed, this, &LibraryListView::updateHeader);
}

bool LibraryListView::atTop() const {
    return verticalScrollBar()->value() == verticalScrollBar()->minimum();
}

void LibraryListView::updateHeader() {
    const bool shown = m_pull.state() != PullToRefresh::State::Normal;
    QString text = m_pull.text();
    if (m_pull.lastUpdated().isValid())
        text += "\n" + localized("Last Updated:") + " " +
                QLocale().toString(m_pull.lastUpdated(), QLocale::ShortFormat);
    m_header->setText(text);
    const int height = m_pull.state() == PullToRefresh::State::Loading
                           ? kHeaderHeight
                           : qMin(kHeaderHeight, m_pull.distance());
    setViewportMargins(0, shown ? height : 0, 0, 0);
    m_header->setGeometry(0, 0, width(), shown ? height : 0);
    m_header->setVisible(shown && height > 0);
}

void LibraryListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    updateHeader();
}

bool LibraryListView::choosable(const QModelIndex& index) const {
    // A row that cannot be chosen (the home list's publishers, drawn by the
    // buttons over it) is no place for the keyboard.
    return index.isValid() && !isRowHidden(index.row()) &&
           (model()->flags(index) & Qt::ItemIsSelectable);
}

QModelIndex LibraryListView::choosableFrom(QModelIndex index) const {
    for (int row = 0; !choosable(index) && row < model()->rowCount(rootIndex()); ++row)
        index = model()->index(row, 0, rootIndex());
    return choosable(index) ? index : QModelIndex();
}

void LibraryListView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason || !model() || !selectionModel())
        return;
    const QModelIndex current = choosableFrom(currentIndex());
    if (current.isValid() && !selectionModel()->isSelected(current))
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
}

void LibraryListView::setModel(QAbstractItemModel* rows) {
    for (const QMetaObject::Connection& connection : std::as_const(m_resetWatch))
        disconnect(connection);
    m_resetWatch.clear();
    QListView::setModel(rows);
    if (!rows)
        return;
    // Only a row the keyboard shows is kept: another list in the same place
    // starts at its first row.
    m_resetWatch << connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const bool shown = selectionModel() && selectionModel()->isSelected(currentIndex());
        m_rowBeforeReset = shown || hasFocus() ? currentIndex().row() : -1;
    });
    // Made after the base's own, so this runs once the selection has been cleared.
    m_resetWatch << connect(rows, &QAbstractItemModel::modelReset, this,
                            &LibraryListView::keepRowAfterReset);
}

void LibraryListView::keepRowAfterReset() {
    const int before = std::exchange(m_rowBeforeReset, -1);
    const int count = model()->rowCount(rootIndex());
    // A list holding the focus that had no rows yet starts at its first.
    if ((before < 0 && !hasFocus()) || count == 0 || !selectionModel())
        return;
    const QModelIndex current =
        choosableFrom(model()->index(qBound(0, before, count - 1), 0, rootIndex()));
    if (current.isValid())
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
}

void LibraryListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Delete:
        if (current.isValid())
            emit deleteRequested(current.row());
        return;
    case Qt::Key_F5:
        if (m_pullEnabled)
            emit refreshRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The base lets the key go on to the window, which would press the
        // button that the screen opened by this row has just given the focus.
        if (current.isValid())
            emit activated(current);
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void LibraryListView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction(localized("Delete"));
    QAction* refresh = m_pullEnabled ? menu.addAction(localized("Refresh")) : nullptr;
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == remove)
        emit deleteRequested(index.row());
    else if (refresh && chosen == refresh)
        emit refreshRequested();
}

void LibraryListView::mousePressEvent(QMouseEvent* event) {
    m_pressY = atTop() && m_pullEnabled ? int(event->position().y()) : -1;
    m_dragPull = false;
    QListView::mousePressEvent(event);
}

void LibraryListView::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressY >= 0 && (event->buttons() & Qt::LeftButton)) {
        const int distance = int(event->position().y()) - m_pressY;
        if (distance > 8 || m_dragPull) {
            m_dragPull = true;
            m_pull.pulled(distance);
            return;
        }
    }
    QListView::mouseMoveEvent(event);
}

void LibraryListView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragPull) {
        m_dragPull = false;
        m_pressY = -1;
        m_pull.released();
        return;
    }
    m_pressY = -1;
    m_releasePos = event->position().toPoint();
    QListView::mouseReleaseEvent(event);
}

void LibraryListView::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (dy > 0 && atTop() && m_pullEnabled) {
        // One notch (120) pulls 30 points: three notches let it go.
        m_wheelPull += dy / 4;
        m_pull.pulled(m_wheelPull);
        m_wheelRelease->start();
        event->accept();
        return;
    }
    if (m_wheelPull > 0) {
        m_wheelPull = 0;
        m_pull.pulled(0);
    }
    QListView::wheelEvent(event);
}
