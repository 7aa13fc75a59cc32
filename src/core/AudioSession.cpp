/*
 * Records whether the session is active and relays interruption begins and ends to one registered
 * target, only while that object still exists and its function is set.
 */
#include "core/AudioSession.h"

void AudioSession::initAudioSession() {
    setActiveAudioSession(true);
}

void AudioSession::setActiveAudioSession(bool active) {
    m_active = active;
}

void AudioSession::setInterruptionCallBack(QObject* target, std::function<void()> begin,
                                           std::function<void(unsigned)> end) {
    m_target = target;
    m_begin = std::move(begin);
    m_end = std::move(end);
}

void AudioSession::beginInterruption() {
    if (m_target && m_begin) {
        auto begin = m_begin; // the target may register anew inside
        begin();
    }
}

void AudioSession::endInterruptionWithFlags(unsigned flags) {
    if (m_target && m_end) {
        // Copied for the same reason as in beginInterruption().
        auto end = m_end;
        end(flags);
    }
}
