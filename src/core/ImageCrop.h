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
};
