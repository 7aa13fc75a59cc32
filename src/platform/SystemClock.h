#pragma once

#include "platform/Clock.h"

#include <QHash>

class QTimer;

// Wall-clock time; timers run on QTimer in the main event loop.
class SystemClock : public Clock {
public:
    SystemClock() = default;
    ~SystemClock() override;
    qint64 currentMSecsSinceEpoch() const override;

protected:
    void arm(Timer* timer, qint64 ms) override;
    void disarm(Timer* timer) override;

private:
    QHash<Timer*, QTimer*> m_timers;
};
