#include "SafePath.h"

#include <QDir>
#include <QFileInfo>

namespace SafePath {

QString resolve(const QString& root, const QString& relative) {
    if (root.isEmpty() || relative.isEmpty() || relative.contains('\\') ||
        relative.contains(QChar(0)) || relative.startsWith('/'))
        return {};
    for (const QString& segment : relative.split('/')) {
        if (segment.isEmpty() || segment.startsWith('.'))
            return {};
    }
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return {};
    const QFileInfo file(QDir(canonicalRoot).filePath(relative));
    const QString canonical = file.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile() ||
        !canonical.startsWith(canonicalRoot + '/'))
        return {};
    return canonical;
}

} // namespace SafePath
