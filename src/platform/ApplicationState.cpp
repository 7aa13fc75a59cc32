/*
 * Derives the state from the watched window's visibility and minimised flag, re-evaluated on watch
 * and on the window's show, hide and window-state events, and signals only actual changes.
 */
#include "platform/ApplicationState.h"

#include <QEvent>
#include <QWidget>

ApplicationState::ApplicationState(QObject* parent) : QObject(parent) {}

ApplicationState::~ApplicationState() {
    if (m_window)
        m_window->removeEventFilter(this);
}

// Watching null stops watching; if the state was Active it then moves to Background.
void ApplicationState::watch(QWidget* window) {
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
    evaluate();
}

bool ApplicationState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            evaluate();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationState::evaluate() {
    const State previous = m_state.load();
    State next = previous;
    // A destroyed window counts as hidden; hidden or minimised becomes Background only after
    // having been Active or Background, so Inactive stays Inactive.
    if (m_window && m_window->isVisible() && !m_window->isMinimized())
        next = State::Active;
    else if (previous != State::Inactive)
        next = State::Background;
    // A window that was never shown has not entered the background either.
    if (next == previous)
        return;
    m_state = next;
    if (next == State::Active)
        emit didBecomeActive();
    else if (next == State::Background)
        emit didEnterBackground();
}
