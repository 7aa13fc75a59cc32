/*
 * Computes where the home screen's publisher buttons go and how tall their row is. A tablet stacks
 * one full-width button per row. A phone places two buttons side by side in each row and hides the
 * last record of an odd count.
 */
#include "browse/PublishersLayout.h"

#include <cmath>

int PublishersLayout::rowHeight(int count, DeviceIdiom idiom) {
    // n is the count rounded up to even. For a phone with 3 records, n = 4, so the height is 2 *
    // 68 + 8 = 144.
    const int n = qMax(0, count) + (qMax(0, count) % 2);
    return idiom == DeviceIdiom::Tablet ? n * kRowPitch : (n / 2) * kRowPitch + kMargin;
}

int PublishersLayout::shownCount(int count, DeviceIdiom idiom) {
    count = qMax(0, count);
    return idiom == DeviceIdiom::Phone ? count - count % 2 : count;
}

QList<QRect> PublishersLayout::buttonFrames(int count, double width, DeviceIdiom idiom) {
    const int whole = int(std::floor(width));
    QList<QRect> frames;
    for (int i = 0; i < count; ++i) {
        if (idiom == DeviceIdiom::Tablet) {
            frames << QRect(kMargin, kMargin + i * kRowPitch, whole - 2 * kMargin, kButtonHeight);
            continue;
        }
        // The margins of 8 on each side plus a gap of 8 between the buttons take 24. For width
        // 320, half = 148, so the right button starts at 164 and ends at 312.
        const int half = (whole - 24) / 2;
        const int x = i % 2 == 0 ? kMargin : half + 16;
        frames << QRect(x, kMargin + (i / 2) * kRowPitch, half, kButtonHeight);
    }
    return frames;
}
