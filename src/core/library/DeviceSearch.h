#pragma once

#include "core/ItemRow.h"
#include "core/library/LibraryResult.h"

namespace SQLite {
class Database;
}

// Searching a publisher's items on the device by title: at most 40, one per
// guid, newest first, items the user deleted left out. The user's text is
// matched literally: "%" and "_" in it are no wildcards.
class DeviceSearch {
public:
    static constexpr int kLimit = 40;

    static LibraryResult<ItemRowList> search(SQLite::Database& db, const QString& publisherId,
                                             const QString& text);
    // The LIKE pattern that finds `text` anywhere, escaped with "\".
    static QString containsPattern(const QString& text);
};
