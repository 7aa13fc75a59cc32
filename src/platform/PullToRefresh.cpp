/*
 * Runs the pull as a state machine: pulled() moves among Normal, Pulling and Armed by distance,
 * released() turns Armed into Loading and emits triggered(), and doneLoading() goes back to
 * Normal, with changed() after each state change.
 */
#include "platform/PullToRefresh.h"

#include "platform/Localization.h"
#include "platform/Timer.h"

PullToRefresh::PullToRefresh(QObject* parent) : QObject(parent) {}

PullToRefresh::~PullToRefresh() = default;

// One timer is kept and replaced only when a different clock is passed, so loadingTimeUp is
// connected once per timer.
void PullToRefresh::finishLoadingAfter(Clock& clock, qint64 ms) {
    if (!m_timer || &m_timer->clock() != &clock) {
        m_timer = std::make_unique<Timer>(clock);
        m_timer->setSingleShot(true);
        connect(m_timer.get(), &Timer::timeout, this, &PullToRefresh::loadingTimeUp);
    }
    m_timer->start(ms);
}

void PullToRefresh::pulled(int distance) {
    if (m_state == State::Loading)
        return;
    m_distance = qMax(0, distance);
    // At 80 or more the pull is Armed, from 1 to 79 Pulling, and at 0 Normal; negative distances
    // count as 0.
    const State next = m_distance >= kTriggerDistance ? State::Armed
                       : m_distance > 0               ? State::Pulling
                                                      : State::Normal;
    // A move emits either changed() or pulledBy(), never both.
    if (next != m_state) {
        m_state = next;
        emit changed();
    } else {
        emit pulledBy(m_distance);
    }
}

void PullToRefresh::released() {
    const bool trigger = m_state == State::Armed && !loading();
    m_distance = 0;
    m_state = trigger ? State::Loading : State::Normal;
    emit changed();
    if (trigger)
        emit triggered();
}

void PullToRefresh::doneLoading(const QDateTime& now) {
    m_lastUpdated = now;
    m_state = State::Normal;
    m_distance = 0;
    emit changed();
}

QString PullToRefresh::text() const {
    switch (m_state) {
    case State::Armed:
        return localized("Release to refresh...");
    case State::Loading:
        return localized("Loading...");
    case State::Pulling:
    case State::Normal:
        break;
    }
    return localized("Pull down to refresh...");
}
