#pragma once

#include "platform/Clock.h"

#include <map>

// A clock for tests: time stands still until advance() moves it, firing every
// timer that falls due on the way, in order of due time.
class ManualClock : public Clock {
public:
    explicit ManualClock(qint64 startMSecsSinceEpoch = 1'700'000'000'000);
    ~ManualClock() override = default;

    qint64 currentMSecsSinceEpoch() const override { return m_now; }
    void setNow(const QDateTime& now) { m_now = now.toMSecsSinceEpoch(); }
    void advance(qint64 ms);
    void advanceSeconds(double seconds) { advance(qint64(seconds * 1000)); }
    int activeTimerCount() const { return int(m_due.size()); }
    // Due time of the earliest armed timer, or -1 when none.
    qint64 nextDue() const;

protected:
    void arm(Timer* timer, qint64 ms) override;
    void disarm(Timer* timer) override;

private:
    qint64 m_now;
    qint64 m_sequence = 0;
    // timer -> (due, arming order) keeps equal due times in arming order.
    std::map<Timer*, std::pair<qint64, qint64>> m_due;
};
