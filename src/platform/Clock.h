#pragma once

#include <QDateTime>
#include <QtGlobal>

class Timer;

// Source of the current time and driver of every Timer. The application runs
// on SystemClock; tests use ManualClock and advance time without sleeping.
// Timers fire on the thread that owns the clock (the main thread).
class Clock {
public:
    virtual ~Clock() = default;

    virtual qint64 currentMSecsSinceEpoch() const = 0;
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(currentMSecsSinceEpoch()); }
    qint64 currentSecsSinceEpoch() const { return currentMSecsSinceEpoch() / 1000; }

protected:
    friend class Timer;
    // Called by Timer: arm for a first firing after `ms`, or disarm.
    virtual void arm(Timer* timer, qint64 ms) = 0;
    virtual void disarm(Timer* timer) = 0;
};
