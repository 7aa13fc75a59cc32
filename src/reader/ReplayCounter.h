#pragma once

#include <QString>

// The repeat count of the player bar: the replay button's image ("replay"
// off, "replayX" on) and the text of its label, one of "0" (hidden), "1",
// "2", "4", "∞", or a lower number while counting down.
class ReplayCounter {
public:
    static QString infinity() { return QStringLiteral("\u221E"); }

    bool on = false; // image "replayX"
    QString label = QStringLiteral("0");
    bool labelHidden = true;

    QString imageName() const { return on ? QStringLiteral("replayX") : QStringLiteral("replay"); }

    // The replay button: off, 1, 2, 4, ∞, off.
    void press();
    // At the end of playback: true when the article is to play again, using
    // up one repeat ("∞" repeats without end).
    bool useRepeat();
};
