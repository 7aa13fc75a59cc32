#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

// The application's one playback audio session and the relay of its
// interruptions (a call, an alarm, another application's sound) to exactly one
// target: the article's player or the radio screen, whichever registered last.
// Each target decides for itself whether to resume.
//
// The desktop has no session to configure and nothing interrupts playback by
// itself: activation only records the state, and beginInterruption() and
// endInterruptionWithFlags() are called by whatever reports an interruption
// (tests, for now). Main thread only.
class AudioSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The platform's should-resume flag in endInterruptionWithFlags().
    static constexpr unsigned kShouldResume = 1u;

    // Start-up: playback category, active. Errors are ignored.
    void initAudioSession();
    void setActiveAudioSession(bool active);
    bool isActive() const { return m_active; }

    // Makes `target` the one receiver of interruptions, replacing any earlier
    // one. An empty function means the target does not answer to it. The
    // relay never reaches a target that is gone.
    void setInterruptionCallBack(QObject* target, std::function<void()> begin,
                                 std::function<void(unsigned flags)> end);
    QObject* interruptionTarget() const { return m_target; }

    void beginInterruption();
    // Relays the end with the platform's flags unchanged.
    void endInterruptionWithFlags(unsigned flags);
    void handleInterruptionChangeToState(int) {}

private:
    bool m_active = false;
    QPointer<QObject> m_target;
    std::function<void()> m_begin;
    std::function<void(unsigned)> m_end;
};
