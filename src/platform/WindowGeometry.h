#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// Where the window opens: the size and place saved when the application
// last quit, kept within the screen's available area, or the default size
// in the middle of it where nothing (readable) was saved.
class WindowGeometry {
public:
    static QRect clamped(const std::optional<QRect>& saved, const QRect& available,
                         const QSize& defaultSize);
    // Nothing when the file is missing or does not hold a usable rectangle.
    static std::optional<QRect> load(const QString& path);
    static bool save(const QString& path, const QRect& geometry);
};
