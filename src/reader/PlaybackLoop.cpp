/*
 * Applies the loop buttons' presses to the two loop points and tells when playback must jump back.
 */
#include "reader/PlaybackLoop.h"

void PlaybackLoop::pressStartLoop(double now) {
    if (!startButtonOn) {
        startButtonOn = true;
        startTime = now;
    } else {
        startButtonOn = false;
        // Turning the start off leaves a loop from 0 while an end is set, otherwise marks the
        // start unset.
        startTime = endTime > 0 ? 0 : -1;
    }
}

void PlaybackLoop::pressEndLoop(double now) {
    if (endButtonOn) {
        endButtonOn = false;
        endTime = 0;
        return;
    }
    endButtonOn = true;
    if (startTime < 0) {
        pressStartLoop(now);
        // The start press sets startTime to now; it is overridden so the loop runs from 0.
        startTime = 0;
    }
    endTime = now;
}

std::optional<double> PlaybackLoop::jumpFor(double position) const {
    if (endTime > 0 && startTime >= 0 && endTime > startTime && position >= endTime)
        return startTime;
    return std::nullopt;
}
