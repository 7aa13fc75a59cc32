#pragma once

#include <QObject>
#include <QString>
#include <memory>

class Clock;
class Timer;

// The countdown of a paragraph pause: shows the pause's seconds and lowers
// them once a second down to 1, where it stops (the player's resume hides
// the panel, not the countdown).
class PauseCountdown : public QObject {
    Q_OBJECT
public:
    explicit PauseCountdown(Clock& clock, QObject* parent = nullptr);
    ~PauseCountdown() override;

    // Shows `seconds`; starts the ticks unless a countdown already runs,
    // which then goes on from the new number.
    void begin(qint64 seconds);
    void stop();
    bool isRunning() const;
    QString label() const { return m_label; }

signals:
    void changed();

private:
    void tick();

    std::unique_ptr<Timer> m_timer;
    QString m_label;
};
