/*
 * Counts whole minutes down on a repeating one-minute timer, updating the label on each tick and
 * calling expired once the count reaches zero.
 */
#include "reader/SleepTimer.h"

#include "platform/Localization.h"
#include "platform/Timer.h"

SleepTimer::SleepTimer(Clock& clock, QObject* parent)
    : QObject(parent), m_timer(std::make_unique<Timer>(clock)) {
    m_timer->setInterval(60 * 1000);
    connect(m_timer.get(), &Timer::timeout, this, &SleepTimer::tick);
}

SleepTimer::~SleepTimer() = default;

void SleepTimer::start(qint64 minutes) {
    m_timer->stop();
    m_minutes = minutes;
    m_labelHidden = true;
    if (m_minutes > 0) {
        m_timer->start();
        showMinutes();
    }
    emit changed();
}

void SleepTimer::stop() {
    m_timer->stop();
}

bool SleepTimer::isRunning() const {
    return m_timer->isActive();
}

void SleepTimer::showMinutes() {
    m_label = LocalizedFormat("%d mins to sleep", m_minutes);
    m_labelHidden = false;
}

void SleepTimer::tick() {
    // Example: start(2) shows 2 minutes, the first tick shows 1, and the second stops the timer
    // and hides the label.
    --m_minutes;
    if (m_minutes > 0) {
        showMinutes();
        emit changed();
        return;
    }
    m_timer->stop();
    m_labelHidden = true;
    // changed() goes out before expired is called, so listeners see the hidden label first.
    emit changed();
    if (expired)
        expired();
}
