#pragma once

#include "core/library/LibraryResult.h"

#include <QString>

namespace SQLite {
class Database;
}

// What the download-all of the home list changes in the library. A refused
// statement is reported once, here. Main thread, on the caller's connection.
class DownloadQueries {
public:
    // Every row of `guid` counts as downloaded (the "Downloaded" filter).
    static LibraryResult<bool> markMediaCached(SQLite::Database& db, const QString& guid);
};
