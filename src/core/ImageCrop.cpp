#include "core/ImageCrop.h"

QImage ImageCrop::crop(const QImage& image, const QSizeF& size) {
    const int w = image.width();
    const int h = image.height();
    if (size == QSizeF(w, h))
        return image;
    if (w > h)
        return image.copy((w - h) / 2, 0, h, h);
    return image.copy(0, (h - w) / 2, w, w);
}
