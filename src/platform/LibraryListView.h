#pragma once

#include <QListView>
#include <functional>

class PullToRefresh;
class QLabel;

// The list widget of the library screens: one column of rows drawn by
// FeedViewCell. A row opens with a click, Return or Enter; it is deleted
// through its context menu or the Delete key, both through deleteRequested;
// pulling the list down beyond its top (mouse drag or wheel) drives the
// PullToRefresh, and F5 asks for a refresh as well. Rows are exposed to
// assistive tools by their title.
class LibraryListView : public QListView {
    Q_OBJECT
public:
    explicit LibraryListView(PullToRefresh& pull, QWidget* parent = nullptr);

    // The editing mode: rows no longer open; a click on a row's delete
    // control (as hitsDeleteControl tells, with the point inside the row)
    // asks for its deletion.
    void setEditing(bool editing) { m_editing = editing; }
    bool isEditing() const { return m_editing; }
    std::function<bool(const QModelIndex& index, const QPoint& inRow)> hitsDeleteControl;
    // A list without a refresh: pulling shows nothing and F5 does nothing.
    void setPullEnabled(bool enabled) { m_pullEnabled = enabled; }
    // A reload of the rows (a reset of the model) keeps the row the keyboard
    // shows, by its place, and a list holding the focus shows one: Return
    // opens it at once.
    void setModel(QAbstractItemModel* model) override;

signals:
    void rowOpened(int row);
    void deleteRequested(int row);
    void refreshRequested();

protected:
    // The keyboard's place shows at once: the current row, selected, the
    // first one when there is none yet.
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool atTop() const;
    bool choosable(const QModelIndex& index) const;
    // `index` when it can be chosen, else the first row that can, or none.
    QModelIndex choosableFrom(QModelIndex index) const;
    void keepRowAfterReset();
    void updateHeader();

    PullToRefresh& m_pull;
    QLabel* m_header;
    int m_pressY = -1;
    bool m_dragPull = false;
    int m_wheelPull = 0;
    bool m_editing = false;
    bool m_pullEnabled = true;
    QPoint m_releasePos;
    class QTimer* m_wheelRelease;
    int m_rowBeforeReset = -1;
    QList<QMetaObject::Connection> m_resetWatch;
};
