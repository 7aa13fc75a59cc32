#pragma once

#include "core/ItemRow.h"
#include "core/library/LibraryResult.h"

#include <QList>
#include <QString>

namespace SQLite {
class Database;
}

// One section of the favorites: a publisher with an id below 900 (radio and
// share have none), in id order.
struct FavoriteSection {
    QString publisherId;
    QString title;     // the publisher's name
    QString shortName; // handed to the article screen

    bool operator==(const FavoriteSection&) const = default;
};

// What the favorites screen reads and changes in the library. A refused
// statement is reported once, here, and answers a failed result.
// Main thread, on the caller's connection.
class FavoriteQueries {
public:
    static LibraryResult<QList<FavoriteSection>> sections(SQLite::Database& db);

    // The favorites of a publisher, each guid once, newest first: the guid's
    // first stored row of that publisher (a favorite kept in two channels
    // shows once). Rows marked deleted stay listed; they are still favorites.
    static LibraryResult<ItemRowList> items(SQLite::Database& db, const QString& publisherId);

    // Every row of `guid`, in every channel, loses its favorite mark; the
    // item itself stays in the library.
    static LibraryResult<bool> removeFavorite(SQLite::Database& db, const QString& guid);
};
