/*
 * Holds one view controller's bar content and emits changed on every edit; each item setter goes
 * through adopt, which takes ownership of parentless items and turns an item's destruction into
 * changed, so the bar redraws as the guarded slot drops it.
 */
#include "platform/NavigationItem.h"

// Only parentless items are reparented, so an item owned elsewhere keeps its owner;
// UniqueConnection keeps an item adopted twice (say left and right) from emitting changed twice on
// destruction.
void NavigationItem::adopt(BarButtonItem* item) {
    if (!item)
        return;
    if (!item->parent())
        item->setParent(this);
    connect(item, &QObject::destroyed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::setTitle(const QString& title) {
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

// No equality check, so setting the same item again still emits changed.
void NavigationItem::setBackBarButtonItem(BarButtonItem* item) {
    adopt(item);
    m_back = item;
    emit changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item) {
    adopt(item);
    m_left = item;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    emit changed();
}

void NavigationItem::setBackOnEscape(bool back) {
    if (m_backOnEscape == back)
        return;
    m_backOnEscape = back;
    emit changed();
}

// Deleted items leave null guards behind, which this filters out, so the list can be shorter than
// the one that was set.
QList<BarButtonItem*> NavigationItem::rightBarButtonItems() const {
    QList<BarButtonItem*> items;
    for (const auto& item : m_right)
        if (item)
            items << item;
    return items;
}

// Null entries are dropped before storing, and changed is emitted even when the list is the same.
void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem*>& items) {
    m_right.clear();
    for (BarButtonItem* item : items) {
        if (!item)
            continue;
        adopt(item);
        m_right << item;
    }
    emit changed();
}

// The first entry is the item nearest the right edge.
BarButtonItem* NavigationItem::rightBarButtonItem() const {
    const auto items = rightBarButtonItems();
    return items.isEmpty() ? nullptr : items.first();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item) {
    setRightBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{});
}
