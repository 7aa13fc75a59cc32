/*
 * Checks the loop-point and repeat-count rules on their own, with no player or controller:
 * PlaybackLoop's button presses and its jump decision, and ReplayCounter's press cycle and its
 * countdown at each end. Each table-driven test builds a fresh object per case, drives it, and
 * reads its public fields directly.
 */
#include "reader/PlaybackLoop.h"
#include "reader/ReplayCounter.h"

#include <gtest/gtest.h>

TEST(PlaybackLoop, ButtonPresses) {
    // In these expectations a startTime of -1 means no start point is set and an endTime of 0
    // means no end point is set.
    struct Case {
        const char* name;
        std::function<void(PlaybackLoop&)> presses;
        bool startOn;
        bool endOn;
        double start;
        double end;
    } cases[] = {
        {"start on", [](PlaybackLoop& l) { l.pressStartLoop(10); }, true, false, 10, 0},
        {"start off without end",
         [](PlaybackLoop& l) { l.pressStartLoop(10), l.pressStartLoop(12); }, false, false, -1, 0},
        {"start then end", [](PlaybackLoop& l) { l.pressStartLoop(10), l.pressEndLoop(20); }, true,
         true, 10, 20},
        {"end without start runs from 0", [](PlaybackLoop& l) { l.pressEndLoop(20); }, true, true,
         0, 20},
        {"start off with an end runs from 0",
         [](PlaybackLoop& l) { l.pressStartLoop(10), l.pressEndLoop(20), l.pressStartLoop(25); },
         false, true, 0, 20},
        {"end off",
         [](PlaybackLoop& l) { l.pressStartLoop(10), l.pressEndLoop(20), l.pressEndLoop(22); },
         true, false, 10, 0},
        {"new page keeps the buttons",
         [](PlaybackLoop& l) { l.pressStartLoop(10), l.pressEndLoop(20), l.resetPoints(); }, true,
         true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackLoop loop;
        // Each case chains its presses with the comma operator, so they run left to right on the
        // same loop.
        c.presses(loop);
        EXPECT_EQ(loop.startButtonOn, c.startOn);
        EXPECT_EQ(loop.endButtonOn, c.endOn);
        // The "end without start" case shows that pressing end alone sets start to 0. The "new
        // page" case shows that resetPoints turns start back to -1 and end to 0 while both buttons
        // stay on.
        EXPECT_EQ(loop.startTime, c.start);
        EXPECT_EQ(loop.endTime, c.end);
    }
}

// jumpFor returns the start only when the end lies after the start and the position has reached or
// passed the end. At 10-20, a position of 19.9 gives nothing, while 20 or 31 both give 10. An
// unset start (-1), an unset end (0), an end before the start or an end equal to the start gives
// nothing.
TEST(PlaybackLoop, JumpsBackOnlyFromTheEndOfAProperLoop) {
    struct Case {
        double start;
        double end;
        double position;
        std::optional<double> jump;
    } cases[] = {
        {10, 20, 19.9, std::nullopt},
        {10, 20, 20, 10.0},
        {10, 20, 31, 10.0},
        {0, 20, 20, 0.0},
        {-1, 20, 25, std::nullopt},
        {10, 0, 25, std::nullopt},
        // The end set after moving back before the start: no loop, no endless jumping.
        {10, 5, 6, std::nullopt},
        {10, 10, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        PlaybackLoop loop;
        loop.startTime = c.start;
        loop.endTime = c.end;
        // The start and end are written directly, without the buttons, so impossible pairs such as
        // 10-5 can be tried.
        EXPECT_EQ(loop.jumpFor(c.position), c.jump)
            << c.start << "-" << c.end << " at " << c.position;
    }
}

// Five presses go through 1, 2, 4 and infinity, and then back to 0. At 0 the label is hidden and
// the image returns to "replay".
TEST(ReplayCounter, PressesCycleThroughTheCounts) {
    ReplayCounter counter;
    std::vector<QString> seen;
    for (int i = 0; i < 5; ++i) {
        counter.press();
        seen.push_back(counter.imageName() + ":" + counter.label +
                       (counter.labelHidden ? " hidden" : ""));
    }
    const std::vector<QString> expected{"replayX:1", "replayX:2", "replayX:4", "replayX:\u221E",
                                        "replay:0 hidden"};
    EXPECT_EQ(seen, expected);
}

// useRepeat uses up one count at each end of playback. From "3" and on, it answers true three
// times and then false, ending at "0", off and hidden. From "0" and off, it answers false at once.
// Infinity never runs out.
TEST(ReplayCounter, EachEndOfPlaybackUsesARepeat) {
    struct Case {
        const char* label;
        bool on;
        std::vector<bool> repeats; // answers at successive ends
        const char* finalLabel;
        bool finalOn;
    } cases[] = {
        {"0", false, {false}, "0", false},
        {"1", true, {true, false}, "0", false},
        {"2", true, {true, true, false}, "0", false},
        {"3", true, {true, true, true, false}, "0", false},
        {"\u221E", true, {true, true, true, true}, "\u221E", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ReplayCounter counter;
        counter.on = c.on;
        counter.label = QString::fromUtf8(c.label);
        counter.labelHidden = !c.on;
        for (size_t i = 0; i < c.repeats.size(); ++i)
            EXPECT_EQ(counter.useRepeat(), c.repeats[i]) << "end " << i;
        EXPECT_EQ(counter.label, QString::fromUtf8(c.finalLabel));
        EXPECT_EQ(counter.on, c.finalOn);
        EXPECT_EQ(counter.labelHidden, !c.finalOn);
    }
    // A count set by hand to "2" drops to "1" and stays shown, because repeats are still left.
    ReplayCounter counting;
    counting.on = true;
    counting.label = "2";
    counting.labelHidden = false;
    EXPECT_TRUE(counting.useRepeat());
    EXPECT_EQ(counting.label, "1") << "counts down while shown";
    EXPECT_FALSE(counting.labelHidden);
}
