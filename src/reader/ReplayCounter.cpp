/*
 * Steps the replay button through its repeat counts and counts them down at the end of playback,
 * switching the button off once the last repeat is used.
 */
#include "reader/ReplayCounter.h"

void ReplayCounter::press() {
    if (!on) {
        on = true;
        label = QStringLiteral("1");
        labelHidden = false;
    } else if (label == infinity()) {
        on = false;
        label = QStringLiteral("0");
        labelHidden = true;
    } else if (label == QLatin1String("1")) {
        label = QStringLiteral("2");
    } else if (label == QLatin1String("2") || label == QLatin1String("3")) {
        label = QStringLiteral("4");
    } else if (label == QLatin1String("4")) {
        label = infinity();
    }
}

bool ReplayCounter::useRepeat() {
    if (label == infinity())
        return true;
    bool isNumber = false;
    const int count = label.toInt(&isNumber);
    if (!isNumber || count < 1)
        return false;
    label = QString::number(count - 1);
    // Example: "1" becomes "0", the button turns off and the label hides, yet this last repeat
    // still plays.
    if (on && count - 1 == 0) {
        label = QStringLiteral("0");
        labelHidden = true;
        on = false;
    }
    return true;
}
