#pragma once

#include "core/ItemRow.h"
#include "core/library/LibraryResult.h"

#include <QString>
#include <optional>

namespace SQLite {
class Database;
}

// What the item list and the article screen read from and mark in `Items`.
// A channel's list holds its live rows (not deleted), newest first. Main
// thread, on the caller's connection.
class ItemQueries {
public:
    static LibraryResult<ItemRowList> channelItems(SQLite::Database& db, const QString& channelId);
    // The guid of the channel list's row `row` (0-based); none past its end.
    static LibraryResult<std::optional<QString>>
    channelGuidAt(SQLite::Database& db, const QString& channelId, qint64 row);
    // The stored row of `guid` (its first, in any channel); none when no row has it.
    static LibraryResult<std::optional<ItemRow>> storedItem(SQLite::Database& db,
                                                            const QString& guid);
    // `items` without those the reader deleted: an item goes when every
    // stored row of its guid is marked deleted; one never stored stays.
    static LibraryResult<ItemRowList> withoutDeleted(SQLite::Database& db,
                                                     const ItemRowList& items);
    // Marks every row of `guid` deleted (its files are the caller's).
    static LibraryResult<bool> markDeleted(SQLite::Database& db, const QString& guid);
    // Marks every row of `guid` as having its recording cached.
    static LibraryResult<bool> markMediaCached(SQLite::Database& db, const QString& guid);
};
