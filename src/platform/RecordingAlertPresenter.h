#pragma once

#include "platform/AlertView.h"

#include <functional>
#include <vector>

// Keeps every alert shown so tests can read them and tap their buttons.
// showModal answers `modalAnswer` without waiting, after running `whileModal`
// (what happens while a real modal alert waits for the user).
class RecordingAlertPresenter : public AlertPresenter {
public:
    void show(const AlertViewPtr& alert) override { shown.push_back(alert); }
    int showModal(const AlertViewPtr& alert) override;

    // Taps button `index` of the alert: clicked, then dismissed.
    static void tap(const AlertViewPtr& alert, int index);
    AlertViewPtr last() const { return shown.empty() ? nullptr : shown.back(); }

    std::vector<AlertViewPtr> shown;
    int modalAnswer = 0;
    std::function<void(const AlertViewPtr&)> whileModal;
};
