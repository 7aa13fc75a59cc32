#pragma once

#include <QString>

// Names of the library's files in the cache folder. Pages and recordings are
// named by guid, pictures by the last "/" part of their address; a name that
// could leave the cache folder (a "/", "\", NUL, a leading ".", or empty) is
// refused and every function then answers empty text.
class CacheFiles {
public:
    static bool isSafeName(const QString& name);

    static QString pageName(const QString& guid);      // "<guid>.html"
    static QString recordingName(const QString& guid); // "<guid>.mp3"
    static QString pictureName(const QString& imageAddress);

    // `name` inside `folder`, or empty text when the name is refused.
    static QString pathIn(const QString& folder, const QString& name);

    // Whether `name` is a regular file inside `folder`; a refused name never is.
    static bool hasFile(const QString& folder, const QString& name);

    // Whether `name` is one of the library's kinds (".jpg", ".html" or ".mp3"
    // anywhere in it) that "Clear Cache" and the storage size count.
    static bool isLibraryFile(const QString& name);

    // Removes `path` when it is a regular file (not a link, not a folder);
    // answers whether a file was removed.
    static bool removeRegularFile(const QString& path);
};
