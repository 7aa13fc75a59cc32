/*
 * Keeps simulated time and the armed timers by due time and arming order; advance fires due timers
 * one by one until none is due by the target, then sets the time to the target.
 */
#include "platform/ManualClock.h"

#include "platform/Timer.h"

ManualClock::ManualClock(qint64 startMSecsSinceEpoch) : m_now(startMSecsSinceEpoch) {}

// A negative delay arms for now, and arming again replaces the timer's entry with a fresh sequence
// number.
void ManualClock::arm(Timer* timer, qint64 ms) { m_due[timer] = {m_now + std::max<qint64>(ms, 0), m_sequence++}; }

void ManualClock::disarm(Timer* timer) { m_due.erase(timer); }

qint64 ManualClock::nextDue() const {
    qint64 best = -1;
    for (const auto& [timer, due] : m_due)
        if (best < 0 || due.first < best)
            best = due.first;
    return best;
}

void ManualClock::advance(qint64 ms) {
    const qint64 target = m_now + std::max<qint64>(ms, 0);
    for (;;) {
        Timer* next = nullptr;
        std::pair<qint64, qint64> nextDue{};
        // The scan restarts after each fire, so timers that a fired timer arms or disarms are
        // seen; one re-armed within the target fires in the same advance.
        for (const auto& [timer, due] : m_due) {
            if (due.first <= target && (!next || due < nextDue)) {
                next = timer;
                nextDue = due;
            }
        }
        if (!next)
            break;
        // Time never moves backwards, even for a timer due before now.
        m_now = std::max(m_now, nextDue.first);
        next->fire();
    }
    m_now = target;
}
