#pragma once

#include <QObject>
#include <memory>

class Clock;
class Timer;

// The settings shortcut of the player bar shows fully for 5 seconds after
// each full appearance of the article screen, then fades out.
class SettingButtonFade : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kShowMilliseconds = 5000;

    explicit SettingButtonFade(Clock& clock, QObject* parent = nullptr);
    ~SettingButtonFade() override;

    // Shows the button fully and starts the 5 seconds again.
    void start();
    void stop();
    bool isRunning() const;
    bool faded() const { return m_faded; }

signals:
    void changed();

private:
    std::unique_ptr<Timer> m_timer;
    bool m_faded = false;
};
