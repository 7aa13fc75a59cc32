/*
 * Runs each Clock Timer on its own single-shot precise QTimer, created on the first arm and reused
 * after that. disarm deletes a Timer's QTimer, and the destructor deletes any that are left.
 */
#include "platform/SystemClock.h"

#include "platform/Timer.h"

#include <QTimer>

SystemClock::~SystemClock() {
    for (QTimer* t : std::as_const(m_timers))
        delete t;
}

qint64 SystemClock::currentMSecsSinceEpoch() const { return QDateTime::currentMSecsSinceEpoch(); }

void SystemClock::arm(Timer* timer, qint64 ms) {
    QTimer*& qt = m_timers[timer];
    if (!qt) {
        qt = new QTimer;
        qt->setSingleShot(true);
        qt->setTimerType(Qt::PreciseTimer);
        QObject::connect(qt, &QTimer::timeout, timer, [timer]() { timer->fire(); });
    }
    // QTimer takes an int, so a negative delay becomes 0 and a delay past INT_MAX is capped.
    qt->start(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
}

void SystemClock::disarm(Timer* timer) {
    if (QTimer* qt = m_timers.take(timer))
        delete qt;
}
