#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

class Clock;
class Timer;

// The pull-to-refresh of a list: pulled beyond its top by 80 points or more
// and let go while no pull is in progress, it triggers. The owning screen
// says whether it is loading and when loading has finished.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kTriggerDistance = 80;
    enum class State { Normal, Pulling, Armed, Loading };

    explicit PullToRefresh(QObject* parent = nullptr);
    ~PullToRefresh() override;

    // The owner's answer to "is a pull in progress?".
    std::function<bool()> isLoading;

    // The list is pulled `distance` points beyond its top (0 when not).
    void pulled(int distance);
    // The pull is let go.
    void released();
    // The owner finished loading; `now` becomes the last-updated date.
    void doneLoading(const QDateTime& now);
    // Emits loadingTimeUp() once `ms` have passed on `clock` (the owners end
    // a pull after a fixed time, whatever their refresh does).
    void finishLoadingAfter(Clock& clock, qint64 ms);

    State state() const { return m_state; }
    int distance() const { return m_distance; }
    QDateTime lastUpdated() const { return m_lastUpdated; }
    // The header's text for the current state.
    QString text() const;

signals:
    void triggered();
    void changed();
    // The list was moved to `distance` beyond its top without a change of
    // the pull's state (the home screen shows its filter bar on it).
    void pulledBy(int distance);
    void loadingTimeUp();

private:
    bool loading() const { return isLoading ? isLoading() : m_state == State::Loading; }

    State m_state = State::Normal;
    int m_distance = 0;
    QDateTime m_lastUpdated;
    std::unique_ptr<Timer> m_timer;
};
