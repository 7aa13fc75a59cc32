/*
 * The newest recorder sits in a file-level pointer that hideAfterDelay reaches through current();
 * record() copies the overlay's state into shown.
 */
#include "platform/ProgressHudRecorder.h"

namespace {
ProgressHudRecorder* g_recorder = nullptr;
}

ProgressHudRecorder::ProgressHudRecorder() {
    g_recorder = this;
}

// Clears the pointer only while it still points here, so destroying an older recorder leaves a
// newer one in place.
ProgressHudRecorder::~ProgressHudRecorder() {
    if (g_recorder == this)
        g_recorder = nullptr;
}

ProgressHudRecorder* ProgressHudRecorder::current() {
    return g_recorder;
}

void ProgressHudRecorder::record(const ProgressHud& hud) {
    shown.push_back({hud.labelText(), hud.mode(), hud.yOffset(), hud.margin(), hud.hideDelay(),
                     hud.parentWidget()});
}

QStringList ProgressHudRecorder::texts() const {
    QStringList list;
    for (const Record& r : shown)
        list << r.text;
    return list;
}
