#include "platform/Images.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
QString& configuredResourcesPath() {
    static QString path = QStringLiteral(QUILLORY_RESOURCES_DIR);
    return path;
}
} // namespace

QString Images::resourcesPath() {
    return configuredResourcesPath();
}

void Images::setResourcesPath(const QString& path) {
    configuredResourcesPath() = path;
}

QString Images::filePath(const QString& name) {
    // Names are plain file names; anything that could leave the folder is no image.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return {};
    const QDir dir(resourcesPath() + "/images");
    const QString suffix = QFileInfo(name).suffix().toLower();
    QStringList candidates;
    QString base = name;
    if (suffix == "png" || suffix == "svg") {
        candidates << name;
        // "tick.png" is also served by tick@2x.png or a drawing, tick.svg.
        base.chop(suffix.size() + 1);
    }
    candidates << base + ".png" << base + "@2x.png" << base + ".svg";
    for (const QString& candidate : candidates) {
        const QString path = dir.filePath(candidate);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QIcon Images::icon(const QString& name) {
    const QString path = filePath(name);
    if (path.isEmpty())
        return QIcon();
    // One icon per file: the pixmaps Qt draws an icon at (each size, the
    // disabled look) are cached under the icon's own key, so a fresh icon for
    // every new button would leave another set in the pixmap cache each time
    // a screen is made.
    static QHash<QString, QIcon> icons;
    auto found = icons.find(path);
    if (found == icons.end())
        found = icons.insert(path, QIcon(path));
    return *found;
}
