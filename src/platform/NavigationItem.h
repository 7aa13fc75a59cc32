#pragma once

#include "platform/BarButtonItem.h"

#include <QList>
#include <QObject>
#include <QPointer>

// What a view controller shows in the navigation bar while it is on top: a
// title (the controller's title when empty), a left item (which replaces the
// back button), right items, and the back item that the bar shows for it
// while a controller pushed above it is on top. Items handed in without a
// QObject parent become children of the navigation item.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    BarButtonItem* backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(BarButtonItem* item);
    BarButtonItem* leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(BarButtonItem* item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    // Whether Escape is one of the back button's keys while this item is on
    // top (it is unless the screen keeps Escape from leaving it).
    bool backOnEscape() const { return m_backOnEscape; }
    void setBackOnEscape(bool back);

    // Right items, from the right edge inwards.
    QList<BarButtonItem*> rightBarButtonItems() const;
    void setRightBarButtonItems(const QList<BarButtonItem*>& items);
    BarButtonItem* rightBarButtonItem() const;
    void setRightBarButtonItem(BarButtonItem* item);

signals:
    // The title or the set of items changed (changes inside an item are
    // reported by the item itself).
    void changed();

private:
    void adopt(BarButtonItem* item);

    QString m_title;
    QPointer<BarButtonItem> m_back;
    QPointer<BarButtonItem> m_left;
    QList<QPointer<BarButtonItem>> m_right;
    bool m_hidesBackButton = false;
    bool m_backOnEscape = true;
};
