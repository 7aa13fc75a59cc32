#pragma once

#include <QString>

namespace SQLite {
class Database;
}

// "Restore Deleted": the channels and items the user deleted come back, and
// so do the streams of every radio group that is back (a group's streams are
// marked only when the group is deleted). Runs in one transaction: either
// every mark is cleared or none is.
class LibraryRestore {
public:
    // False, with the reason in `error` when given, when the library could
    // not be changed; the database is then as it was.
    static bool restoreDeleted(SQLite::Database& database, QString* error = nullptr);
};
