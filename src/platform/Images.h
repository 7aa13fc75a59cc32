#pragma once

#include <QIcon>
#include <QString>

// Images of the application, found by name under <resources>/images as
// <name>.png, <name>@2x.png or <name>.svg (a name with its extension is
// taken as it is first, then as the name without it).
// A missing image is not an error: callers get a null icon and show the
// name as text instead.
class Images {
public:
    static QString filePath(const QString& name);
    // The same icon (sharing its drawn pixmaps) for every call with a name
    // of the same file. Main thread only.
    static QIcon icon(const QString& name);
    static bool exists(const QString& name) { return !filePath(name).isEmpty(); }

    // The resources folder; start-up sets it from the device facts.
    static QString resourcesPath();
    static void setResourcesPath(const QString& path);
};
