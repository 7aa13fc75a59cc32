/*
 * Checks ImageCrop's two steps. crop cuts the centred part of a picture that has the aspect of a
 * cell's size, and drawn scales that cut down to the cell's device pixels. Pictures come from
 * numbered, so a pixel's red value tells which source column or row it came from. Equal cacheKeys
 * show that the picture itself was handed back uncopied.
 */
#include "core/ImageCrop.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {
// A picture whose columns (or rows) are numbered in its red channel.
QImage numbered(int w, int h, bool byColumn) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(byColumn ? x : y, 0, 0));
    return image;
}
} // namespace

TEST(ImageCrop, CutsTheCentredSquareUnlessTheSizeIsThePictures) {
    const QImage wide = numbered(120, 80, true);
    // For a 120x80 picture in a square cell, the square is the full height, 80, and starts at
    // column (120 - 80) / 2 = 20, so its last column is 99.
    const QImage cut = ImageCrop::crop(wide, QSizeF(60, 60));
    EXPECT_EQ(cut.size(), QSize(80, 80));
    EXPECT_EQ(qRed(cut.pixel(0, 0)), 20);
    EXPECT_EQ(qRed(cut.pixel(79, 79)), 99);

    const QImage tall = numbered(80, 120, false);
    const QImage cutTall = ImageCrop::crop(tall, QSizeF(60, 60));
    EXPECT_EQ(cutTall.size(), QSize(80, 80));
    EXPECT_EQ(qRed(cutTall.pixel(0, 0)), 20);

    const QImage square = numbered(60, 60, true);
    // A cell with the picture's own aspect gives back the very same image, as the matching
    // cacheKey shows.
    EXPECT_EQ(ImageCrop::crop(square, QSizeF(60, 60)).cacheKey(), square.cacheKey());
    EXPECT_EQ(ImageCrop::crop(wide, QSizeF(120, 80)).cacheKey(), wide.cacheKey());
}

// What a cell keeps of a picture: the crop, scaled down smoothly to the
// cell's pixels on the screen; never scaled up.
TEST(ImageCrop, KeepsTheCropAtTheSizeTheCellDrawsIt) {
    struct Case {
        QSize picture;
        double pixelRatio;
        QSize kept;
        bool scaled;
    };
    // Worked cases: 640x360 is cut to 360x360, then scaled to 60 x 1.25 = 75 pixels. 100x60 at 2.0
    // is cut to 60x60, which is smaller than 120, so it is kept as cut.
    const Case cases[] = {
        {{640, 360}, 1.0, {60, 60}, true},  {{640, 360}, 2.0, {120, 120}, true},
        {{640, 360}, 1.25, {75, 75}, true}, {{120, 80}, 1.0, {60, 60}, true},
        {{100, 60}, 2.0, {60, 60}, false},  {{50, 50}, 1.0, {50, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.picture.width() << "x" << c.picture.height() << " at " << c.pixelRatio);
        const QImage picture = numbered(c.picture.width(), c.picture.height(), true);
        const QImage cut = ImageCrop::crop(picture, QSizeF(60, 60));
        const QImage kept = ImageCrop::drawn(picture, QSizeF(60, 60), c.pixelRatio);
        EXPECT_EQ(kept.size(), c.kept);
        EXPECT_EQ(kept, c.scaled ? cut.scaled(c.kept, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                 : cut);
    }
    const QImage drawnSize = numbered(60, 60, true);
    // When the crop and the size both already fit, drawn hands back the picture itself.
    EXPECT_EQ(ImageCrop::drawn(drawnSize, QSizeF(60, 60), 1.0).cacheKey(), drawnSize.cacheKey());
}
