#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <utility>

// A double click as the window system delivers it: press, release, double
// click in place of the second press, release, close together in time.
inline void sendDoubleClick(QWidget* widget, QPoint pos) {
    static quint64 time = 100000;
    time += 10000;
    const QPointF global = widget->mapToGlobal(QPointF(pos));
    const std::pair<QEvent::Type, Qt::MouseButtons> steps[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton},
        {QEvent::MouseButtonRelease, Qt::NoButton},
        {QEvent::MouseButtonDblClick, Qt::LeftButton},
        {QEvent::MouseButtonRelease, Qt::NoButton}};
    for (const auto& [type, buttons] : steps) {
        QMouseEvent event(type, QPointF(pos), global, Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(time += 30);
        QApplication::sendEvent(widget, &event);
    }
}
