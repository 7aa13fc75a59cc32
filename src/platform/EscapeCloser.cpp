#include "platform/EscapeCloser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

EscapeCloser::EscapeCloser(QWidget* owner, std::function<bool()> isOpen,
                           std::function<void()> closeTopmost)
    : QObject(owner), m_owner(owner), m_isOpen(std::move(isOpen)),
      m_closeTopmost(std::move(closeTopmost)) {
    // The window's shortcuts are matched before any widget sees the key, so
    // only an application filter comes early enough.
    qApp->installEventFilter(this);
}

EscapeCloser::~EscapeCloser() {
    qApp->removeEventFilter(this);
}

bool EscapeCloser::concerns(QObject* watched) const {
    if (!m_owner || !m_owner->isVisible() || !m_isOpen())
        return false;
    QWidget* window = m_owner->window();
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window() == window;
    if (auto* handle = qobject_cast<QWindow*>(watched))
        return handle == window->windowHandle();
    return false;
}

bool EscapeCloser::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && concerns(watched)) {
        // Taking the override keeps the back shortcut from firing; the press
        // that follows does the closing.
        event->accept();
        if (type == QEvent::KeyPress)
            m_closeTopmost();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
