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
    const QImage cut = ImageCrop::crop(wide, QSizeF(60, 60));
    EXPECT_EQ(cut.size(), QSize(80, 80));
    EXPECT_EQ(qRed(cut.pixel(0, 0)), 20);
    EXPECT_EQ(qRed(cut.pixel(79, 79)), 99);

    const QImage tall = numbered(80, 120, false);
    const QImage cutTall = ImageCrop::crop(tall, QSizeF(60, 60));
    EXPECT_EQ(cutTall.size(), QSize(80, 80));
    EXPECT_EQ(qRed(cutTall.pixel(0, 0)), 20);

    const QImage square = numbered(60, 60, true);
    EXPECT_EQ(ImageCrop::crop(square, QSizeF(60, 60)).cacheKey(), square.cacheKey());
    EXPECT_EQ(ImageCrop::crop(wide, QSizeF(120, 80)).cacheKey(), wide.cacheKey());
}
