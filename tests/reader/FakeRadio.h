#pragma once

#include "core/LiveRadioPlayer.h"

#include <QStringList>

// A live radio player that records how the article screen stops it.
class FakeRadio : public LiveRadioPlayer {
public:
    void pause() override { calls << "pause"; }
    void stopRecording() override { calls << "stopRecording"; }
    void shutdown() override { calls << "shutdown"; }
    void setDelegate(QObject* delegate) override {
        calls << (delegate ? "setDelegate" : "setDelegate(none)");
    }
    QStringList calls;
};
