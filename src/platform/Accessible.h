#pragma once

#include <QAccessible>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class QAbstractButton;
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
    // Puts our accessible interfaces in place of Qt's where Qt's fail a
    // screen reader, and keeps hidden controls from taking the focus
    // (HiddenControlFocus). Before the first window shows.
    static void install();

    // The row's title as screen readers get it.
    static QString rowTitle(const QModelIndex& index);
    static void setRowTitle(QStandardItem* item, const QString& title);

    // The controls under `root` (itself included) shown with it that have no
    // accessible name and no text of their own, as "ClassName objectName" entries; empty
    // when every control is named. For tests of screens.
    static QStringList unnamedControls(const QWidget* root);

    // Makes `button` show to screen readers as `role` (a tab bar's page tab,
    // a segment as a radio button), with its checked state and its press
    // action. An interface made for it before is dropped.
    static void setRole(QAbstractButton* button, QAccessible::Role role);
    // Makes `popup` (a menu or a small editor `owner` opens) show in the tree
    // as the last child of `owner`; Qt leaves popups out of the tree. A button
    // that opens it shows as a menu button. An interface made for it before
    // is dropped, except a scroll area's, which follows its popup.
    static void setPopup(QWidget* owner, QWidget* popup);

    // Makes `view` show to screen readers as a screen's view: while it is
    // hidden or covered (setCovered) it says it is not showing and lists none
    // of its controls, whose own interfaces may not know (a web page's
    // document says it is showing wherever its view is). A list view as a
    // screen's view keeps its own interface, whose rows follow the list.
    static void setScreen(QWidget* view);
    // Whether another screen covers the screen `view` shows.
    static void setCovered(QWidget* view, bool covered);

    // One shown object as a screen reader's walk of the accessibility tree
    // meets it.
    struct Node {
        QAccessible::Role role;
        QString name;
        QAccessible::State state;
        QObject* object;
    };
    // The shown objects under `root`, walked through QAccessible (the way
    // AT-SPI walks them), `root` excluded.
    static QList<Node> walk(QWidget* root);
    // The focusable objects of that walk without a name, or named by an
    // image name of the application, as "Role name" entries. For tests.
    static QStringList unnamedInTree(QWidget* root);
    // The labels of that walk whose name does not hold the text they show
    // (a fixed name over a changing text), as "name: text" entries. For tests.
    static QStringList labelsHidingText(QWidget* root);
    // The objects of that walk whose description holds markup, as
    // "name: description" entries. For tests.
    static QStringList descriptionsWithMarkup(QWidget* root);
};
