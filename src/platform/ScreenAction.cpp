/*
 * Answers the menu's questions about one action by asking its widgets each time: nothing is
 * cached, and owner and control are guarded pointers, so a deleted widget makes the action
 * unlisted or disabled.
 */
#include "platform/ScreenAction.h"

#include "platform/FocusChain.h"

#include <QAbstractButton>

ScreenAction::ScreenAction(QWidget* owner, QWidget* control, std::function<QString()> text,
                           QList<QKeySequence> keys, std::function<void()> run,
                           std::function<bool()> available)
    : QObject(owner), m_owner(owner), m_control(control), m_text(std::move(text)),
      m_keys(std::move(keys)), m_run(std::move(run)), m_available(std::move(available)) {}

QString ScreenAction::text() const {
    return m_text ? m_text() : QString();
}

bool ScreenAction::isListed(const QWidget* window) const {
    // Listed needs a live, visible owner in this very window, not covered there, with a non-empty
    // text.
    return m_owner && m_owner->isVisible() && m_owner->window() == window &&
           !FocusChain::isCovered(m_owner, window) && !text().isEmpty();
}

bool ScreenAction::isEnabled() const {
    const QWidget* shown = control();
    return shown && (shown->isVisible() || m_worksWhileHidden) && shown->isEnabled() &&
           (!m_available || m_available());
}

bool ScreenAction::isCheckable() const {
    const auto* button = qobject_cast<const QAbstractButton*>(control());
    return button && button->isCheckable();
}

bool ScreenAction::isChecked() const {
    // The cast relies on isCheckable having already found the control to be a button.
    return isCheckable() && static_cast<const QAbstractButton*>(control())->isChecked();
}

void ScreenAction::trigger() const {
    if (isEnabled() && m_run)
        m_run();
}
