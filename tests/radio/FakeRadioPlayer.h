#pragma once

#include "radio/RadioPlayer.h"

// A kit player whose states the test sets; it reports to its delegate as the
// real one does, and counts what it was asked to do.
class FakeRadioPlayer : public RadioPlayer {
public:
    FakeRadioPlayer(const QString& url, bool mms) : RadioPlayer(url), m_mms(mms) {}

    void play() override { ++plays; }
    void pause() override {
        ++pauses;
        if (radioState() != Stopped && radioState() != Error)
            report(Stopped);
    }
    void shutdown() override {
        if (!m_shutDown) {
            m_shutDown = true;
            emit shutDown();
        }
    }
    bool isShutDown() const override { return m_shutDown; }
    bool isMmsPlayer() const override { return m_mms; }
    int enableLevelMetering(bool* error) override {
        *error = false;
        return 1;
    }
    QVector<Level> currentLevelMeterDB(bool* error) const override {
        *error = false;
        return {Level{-20.f, -6.f}};
    }

    void report(State state, ErrorCode code = NoError) { setState(state, code); }
    void reportTitle(const QString& title) { setTitle(title); }
    void changeUrl(const QString& url) { setUrl(url); }

    int plays = 0;
    int pauses = 0;

private:
    bool m_mms;
    bool m_shutDown = false;
};
