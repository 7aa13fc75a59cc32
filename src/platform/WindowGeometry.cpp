/*
 * Stores the window's rectangle as one "x,y,width,height" string under a single key of an INI
 * file, reads it back, and fits a saved or default rectangle into the screen's available area.
 */
#include "platform/WindowGeometry.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>

namespace {
constexpr const char* kKey = "window/geometry";
} // namespace

// A saved rectangle without area counts as missing; with no valid available area the size and
// place are returned unchecked, a default one at the origin.
QRect WindowGeometry::clamped(const std::optional<QRect>& saved, const QRect& available,
                              const QSize& defaultSize) {
    const bool usable = saved && saved->width() > 0 && saved->height() > 0;
    QSize size = usable ? saved->size() : defaultSize;
    if (!available.isValid())
        return QRect(usable ? saved->topLeft() : QPoint(0, 0), size);
    size = size.boundedTo(available.size());
    QPoint topLeft = usable
                         ? saved->topLeft()
                         : available.topLeft() + QPoint((available.width() - size.width()) / 2,
                                                        (available.height() - size.height()) / 2);
    // E.g. with 0,0 1920×1080 available, an 800-wide window saved at x 1800 moves to x 1919 − 800
    // + 1 = 1120, its right edge on the area's.
    topLeft.setX(std::clamp(topLeft.x(), available.left(), available.right() - size.width() + 1));
    topLeft.setY(std::clamp(topLeft.y(), available.top(), available.bottom() - size.height() + 1));
    return QRect(topLeft, size);
}

// An empty path, a missing key, anything but four comma-separated integers (spaces allowed) or a
// width or height not above zero all give nothing.
std::optional<QRect> WindowGeometry::load(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const QSettings settings(path, QSettings::IniFormat);
    const QStringList parts = settings.value(kKey).toString().split(',');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

bool WindowGeometry::save(const QString& path, const QRect& geometry) {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(kKey, QStringLiteral("%1,%2,%3,%4")
                                .arg(geometry.x())
                                .arg(geometry.y())
                                .arg(geometry.width())
                                .arg(geometry.height()));
    // Syncing writes at once, so the status reflects a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
