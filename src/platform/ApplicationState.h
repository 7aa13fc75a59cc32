#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>

class QWidget;

// Active and background as the application loop sees them, from its one
// window: active once the window is shown or restored, background while it
// is minimised or hidden. Focus moving to another window changes nothing.
// Before the window is first shown the state is Inactive. Signals arrive on
// the main thread; state() and isBackground() may be read from any thread.
class ApplicationState : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Active, Background };

    explicit ApplicationState(QObject* parent = nullptr);
    ~ApplicationState() override;

    // Watches `window` (a top-level widget), taking its present state.
    void watch(QWidget* window);
    State state() const { return m_state.load(); }
    bool isBackground() const { return state() == State::Background; }
    bool isActive() const { return state() == State::Active; }

signals:
    void didBecomeActive();
    void didEnterBackground();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void evaluate();

    QPointer<QWidget> m_window;
    std::atomic<State> m_state{State::Inactive};
};
