#pragma once

#include <QImage>
#include <QSizeF>

// The thumbnail cut of the list cells.
class ImageCrop {
public:
    ImageCrop() = delete;
    // The picture itself when `size` is its size; otherwise its centred
    // square (side: the shorter edge), in picture pixels.
    static QImage crop(const QImage& image, const QSizeF& size);
    // The crop, smoothly scaled down to `size` times `pixelRatio` when it is
    // larger: the pixels a cell of `size` points draws, so that a list keeps
    // no more than that of each picture in memory.
    static QImage drawn(const QImage& image, const QSizeF& size, double pixelRatio);
};
