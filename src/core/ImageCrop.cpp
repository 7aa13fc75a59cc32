/*
 * Cuts the thumbnails of list cells: crop keeps a picture whole only when the requested size is
 * its own size and otherwise takes its centred square, and drawn shrinks that cut to the device
 * pixels the cell covers.
 */
#include "core/ImageCrop.h"

#include <QtMath>

QImage ImageCrop::crop(const QImage& image, const QSizeF& size) {
    const int w = image.width();
    const int h = image.height();
    if (size == QSizeF(w, h))
        return image;
    // A 400×300 picture gives copy(50, 0, 300, 300); a 300×400 one gives copy(0, 50, 300, 300).
    if (w > h)
        return image.copy((w - h) / 2, 0, h, h);
    return image.copy(0, (h - w) / 2, w, w);
}

QImage ImageCrop::drawn(const QImage& image, const QSizeF& size, double pixelRatio) {
    const QImage cut = crop(image, size);
    // Rounded up: the cell is never drawn from fewer pixels than it covers.
    const QSize target(qCeil(size.width() * pixelRatio), qCeil(size.height() * pixelRatio));
    // A cut no larger than the target is returned as it is and is never scaled up.
    if (cut.width() <= target.width() && cut.height() <= target.height())
        return cut;
    return cut.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
