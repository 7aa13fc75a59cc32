#pragma once

#include <optional>

// The A-B loop of the player bar: its two buttons' states (their images
// "startLoopEnable" and "endLoopEnable") and the two points in seconds.
// `startTime` -1 and `endTime` 0 mean unset. A new article page resets the
// points but not the buttons.
class PlaybackLoop {
public:
    bool startButtonOn = false;
    bool endButtonOn = false;
    double startTime = -1;
    double endTime = 0;

    void resetPoints() {
        startTime = -1;
        endTime = 0;
    }

    // Start-loop press at position `now`: on, the start is `now`; off, the
    // loop runs from the beginning while an end point is set.
    void pressStartLoop(double now);
    // End-loop press at position `now`: on, the end is `now` (with the start
    // turned on at 0 first when it is unset); off, the end point is cleared.
    // After turning on, the screen moves to startTime.
    void pressEndLoop(double now);

    // Where playback jumps when it reaches `position`, or nothing. A loop
    // whose end is not after its start never jumps: the jump would land at
    // or past its end again.
    std::optional<double> jumpFor(double position) const;
};
