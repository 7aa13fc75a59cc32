#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Clock;
class Timer;

// The sleep timer of the article screen: counts whole minutes down once a
// minute and shows "%d mins to sleep" while minutes remain. When they run
// out it stops, hides its label and calls `expired`.
class SleepTimer : public QObject {
    Q_OBJECT
public:
    explicit SleepTimer(Clock& clock, QObject* parent = nullptr);
    ~SleepTimer() override;

    // Starts over with `minutes` (nothing runs and the label hides for 0
    // or less).
    void start(qint64 minutes);
    // Stops the ticks; the label stays as it is.
    void stop();
    bool isRunning() const;

    qint64 minutesToSleep() const { return m_minutes; }
    bool labelHidden() const { return m_labelHidden; }
    QString labelText() const { return m_label; }

    std::function<void()> expired;

signals:
    void changed();

private:
    void tick();
    void showMinutes();

    std::unique_ptr<Timer> m_timer;
    qint64 m_minutes = 0;
    bool m_labelHidden = true;
    QString m_label;
};
