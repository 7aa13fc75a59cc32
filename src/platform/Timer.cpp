/*
 * Keeps an active flag and an interval, and asks the clock to arm or disarm it. The clock calls
 * fire when the timer is due, which re-arms a repeating timer or ends a one-shot before timeout is
 * emitted.
 */
#include "platform/Timer.h"

#include "platform/Clock.h"

Timer::Timer(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

Timer::~Timer() { stop(); }

void Timer::start() {
    stop();
    m_active = true;
    m_clock.arm(this, m_interval);
}

void Timer::start(qint64 ms) {
    m_interval = ms;
    start();
}

void Timer::stop() {
    if (!m_active)
        return;
    m_active = false;
    m_clock.disarm(this);
}

void Timer::fire() {
    // A fire arriving after stop is ignored, so no timeout follows stopping.
    if (!m_active)
        return;
    if (m_singleShot) {
        m_active = false;
        m_clock.disarm(this);
    } else {
        m_clock.arm(this, m_interval);
    }
    emit timeout();
}

void Timer::singleShot(Clock& clock, qint64 ms, QObject* context, std::function<void()> fn) {
    auto* timer = new Timer(clock, context);
    timer->setSingleShot(true);
    QPointer<QObject> guard(context);
    QObject::connect(timer, &Timer::timeout, timer, [timer, guard, fn = std::move(fn)]() {
        // The timer deletes itself on its one timeout; fn runs only if context still lives.
        timer->deleteLater();
        if (guard)
            fn();
    });
    timer->start(ms);
}
