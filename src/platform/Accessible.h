#pragma once

#include <QModelIndex>
#include <QString>
#include <QStringList>

class QStandardItem;
class QWidget;

// Accessible names for our controls. Buttons made with ImageButton and the
// bar and tab buttons name themselves; these helpers cover the rest.
//
// Lists (model/view): Qt exposes each row to screen readers with its
// Qt::AccessibleTextRole, else its Qt::DisplayRole. A model whose rows are
// drawn by a delegate (no display text, or a display text that is not the
// row's title) answers Qt::AccessibleTextRole with the row's title, e.g.
//     if (role == Qt::AccessibleTextRole) return item.title;
class Accessible {
public:
    // The row's title as screen readers get it.
    static QString rowTitle(const QModelIndex& index);
    static void setRowTitle(QStandardItem* item, const QString& title);

    // The controls under `root` (itself included) shown with it that have no
    // accessible name and no text of their own, as "ClassName objectName" entries; empty
    // when every control is named. For tests of screens.
    static QStringList unnamedControls(const QWidget* root);
};
