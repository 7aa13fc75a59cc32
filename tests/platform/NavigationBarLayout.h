#pragma once

#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"

#include <QCoreApplication>
#include <QStringList>

// Shows `bar` at `width` and lets its layout settle.
inline void layOut(NavigationBar& bar, int width) {
    bar.resize(width, NavigationBar::kHeight);
    bar.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Gives `item` one right bar button per title, in order, and returns them.
inline QList<BarButtonItem*> setRightItems(NavigationItem& item, const QStringList& titles) {
    QList<BarButtonItem*> right;
    for (const QString& title : titles)
        right << new BarButtonItem(title, {});
    item.setRightBarButtonItems(right);
    return right;
}
