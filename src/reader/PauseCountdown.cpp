/*
 * Keeps the countdown's number as its label text; a one-second timer lowers it, and tick stops the
 * timer at 1 instead of going to 0.
 */
#include "reader/PauseCountdown.h"

#include "platform/Timer.h"

PauseCountdown::PauseCountdown(Clock& clock, QObject* parent)
    : QObject(parent), m_timer(std::make_unique<Timer>(clock)) {
    m_timer->setInterval(1000);
    connect(m_timer.get(), &Timer::timeout, this, &PauseCountdown::tick);
}

PauseCountdown::~PauseCountdown() = default;

void PauseCountdown::begin(qint64 seconds) {
    m_label = QString::number(seconds);
    if (!m_timer->isActive())
        m_timer->start();
    emit changed();
}

void PauseCountdown::stop() {
    m_timer->stop();
}

bool PauseCountdown::isRunning() const {
    return m_timer->isActive();
}

void PauseCountdown::tick() {
    // begin(3) shows 3, the next ticks show 2 and 1, and the third tick stops the timer without
    // emitting changed().
    const int seconds = m_label.toInt();
    if (seconds > 1) {
        m_label = QString::number(seconds - 1);
        emit changed();
    } else {
        m_timer->stop();
    }
}
