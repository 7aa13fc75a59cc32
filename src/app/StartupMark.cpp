/*
 * Writes the start-up mark. installFromEnvironment puts an application-wide event filter in place.
 * eventFilter waits for a paint of an item view's viewport that holds more than two rows. write
 * then saves the mark through QSaveFile and removes the filter.
 */
#include "app/StartupMark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QSaveFile>
#include <QTimer>

// Parented to the application, so the filter lives as long as the application does.
StartupMark::StartupMark(const QString& path) : QObject(qApp), m_path(path) {}

void StartupMark::installFromEnvironment() {
    const QString path = qEnvironmentVariable("QUILLORY_STARTUP_MARK");
    if (path.isEmpty())
        return;
    qApp->installEventFilter(new StartupMark(path));
}

bool StartupMark::eventFilter(QObject* watched, QEvent* event) {
    if (m_marked || event->type() != QEvent::Paint)
        return false;
    auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
    // More than the home list's two fixed rows: items are shown.
    if (!view || view->viewport() != watched || !view->model() || view->model()->rowCount() <= 2)
        return false;
    m_marked = true;
    // After this paint has gone to the screen.
    QTimer::singleShot(0, this, [this] { write(); });
    return false;
}

void StartupMark::write() {
    // Removed before the write, so later paints no longer pass through this filter.
    qApp->removeEventFilter(this);
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("home\n");
        file.commit();
    }
}
