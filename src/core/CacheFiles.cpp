/*
 * Derives cache file names from guids and picture addresses and joins them to a folder. Any name
 * that isSafeName() rejects is refused, so no derived path points outside the folder; the file
 * checks and the removal build on these names.
 */
#include "core/CacheFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CacheFiles::isSafeName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

QString CacheFiles::pageName(const QString& guid) {
    return isSafeName(guid) ? guid + ".html" : QString();
}

QString CacheFiles::recordingName(const QString& guid) {
    return isSafeName(guid) ? guid + ".mp3" : QString();
}

// "a/b/pic.jpg" gives "pic.jpg"; text without a "/", or text ending in one, gives empty text.
QString CacheFiles::pictureName(const QString& imageAddress) {
    const QStringList parts = imageAddress.split(u'/');
    if (parts.size() < 2)
        return {};
    const QString last = parts.last();
    return isSafeName(last) ? last : QString();
}

QString CacheFiles::pathIn(const QString& folder, const QString& name) {
    if (!isSafeName(name) || folder.isEmpty())
        return {};
    return QDir(folder).filePath(name);
}

bool CacheFiles::hasFile(const QString& folder, const QString& name) {
    const QString path = pathIn(folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool CacheFiles::isLibraryFile(const QString& name) {
    // These are plain substring tests, so "x.html.tmp" counts too.
    return name.contains(".jpg") || name.contains(".html") || name.contains(".mp3");
}

bool CacheFiles::removeRegularFile(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // The link test comes first because isFile() follows a link to its target.
    if (info.isSymLink() || !info.isFile())
        return false;
    return QFile::remove(path);
}
