/*
 * Records each alert; for a modal one it runs whileModal, then taps modalAnswer, then returns that
 * answer.
 */
#include "platform/RecordingAlertPresenter.h"

int RecordingAlertPresenter::showModal(const AlertViewPtr& alert) {
    shown.push_back(alert);
    if (whileModal)
        whileModal(alert);
    tap(alert, modalAnswer);
    return modalAnswer;
}

// A callback left unset is skipped.
void RecordingAlertPresenter::tap(const AlertViewPtr& alert, int index) {
    if (alert->clickedButtonAtIndex)
        alert->clickedButtonAtIndex(index);
    if (alert->didDismissWithButtonIndex)
        alert->didDismissWithButtonIndex(index);
}
