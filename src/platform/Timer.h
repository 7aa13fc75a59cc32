#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class Clock;

// A run-loop timer on an injectable clock. Repeating or one-shot; stopping or
// destroying it guarantees no further timeout. The clock must outlive it.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(Clock& clock, QObject* parent = nullptr);
    ~Timer() override;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    void setInterval(qint64 ms) { m_interval = ms; }
    qint64 interval() const { return m_interval; }

    void start();
    void start(qint64 ms);
    void stop();
    bool isActive() const { return m_active; }
    Clock& clock() const { return m_clock; }

    // A delayed call that is dropped when `context` is destroyed first.
    static void singleShot(Clock& clock, qint64 ms, QObject* context, std::function<void()> fn);

    // Called by the clock when the timer is due.
    void fire();

signals:
    void timeout();

private:
    Clock& m_clock;
    qint64 m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
};
