#pragma once

#include "platform/DeviceInfo.h"

#include <QList>
#include <QRect>

// Where the publisher buttons of the home screen's first row go, in points:
// buttons 60 high, rows 68 apart starting 8 from the top; a tablet has one
// button per row, 8 from each side, a phone two per row.
class PublishersLayout {
public:
    static constexpr int kButtonHeight = 60;
    static constexpr int kRowPitch = 68;
    static constexpr int kMargin = 8;

    // Height of the row that shows `count` records.
    static int rowHeight(int count, DeviceIdiom idiom);
    // How many of `count` records get a button: a phone keeps two per row and
    // drops the last record of an odd count.
    static int shownCount(int count, DeviceIdiom idiom);
    // The frames of `count` buttons, in record order, in a row `width` wide
    // (cut to whole points).
    static QList<QRect> buttonFrames(int count, double width, DeviceIdiom idiom);
};
