#pragma once

#include "core/LiveRadioPlayer.h"

#include <QStringList>

// A live radio player that records how the article screen stops it, also
// into `alsoInto` (a log shared with the article's players) when given.
class FakeRadio : public LiveRadioPlayer {
public:
    explicit FakeRadio(QStringList* alsoInto = nullptr) : m_alsoInto(alsoInto) {}
    void pause() override { record("pause"); }
    void stopRecording() override { record("stopRecording"); }
    void shutdown() override { record("shutdown"); }
    void setDelegate(QObject* delegate) override {
        record(delegate ? "setDelegate" : "setDelegate(none)");
    }
    QStringList calls;

private:
    void record(const QString& call) {
        calls << call;
        if (m_alsoInto)
            *m_alsoInto << "radio " + call;
    }
    QStringList* m_alsoInto;
};
