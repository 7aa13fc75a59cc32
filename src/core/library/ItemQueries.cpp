/*
 * Reads and marks rows of Items. The channel reads skip deleted rows and sort by pubDate
 * descending, so channelGuidAt(row) names the guid at that position of channelItems' list while
 * nothing changes between the calls. The marks are single updates keyed by guid, run through
 * markGuid, so every channel's row of that guid changes together.
 */
#include "core/library/ItemQueries.h"

#include "core/library/SqlValue.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

// Runs one update whose only parameter is the guid, passing `what` to Library::attempt.
LibraryResult<bool> markGuid(SQLite::Database& db, const char* what, const char* sql,
                             const QString& guid) {
    return Library::attempt(what, [&] {
        SQLite::Statement mark(db, sql);
        SqlValue::bindText(mark, 1, guid);
        return SqlValue::execute(mark);
    });
}

} // namespace

LibraryResult<ItemRowList> ItemQueries::channelItems(SQLite::Database& db,
                                                     const QString& channelId) {
    return Library::attempt("reading a channel's items", [&] {
        ItemRowList rows;
        SQLite::Statement all(db, "select * from Items where deleted = 0 and "
                                  "channel=? order by pubDate desc");
        SqlValue::bindText(all, 1, channelId);
        while (all.executeStep())
            rows << ItemRow::fromStatement(all);
        return rows;
    });
}

LibraryResult<std::optional<QString>>
ItemQueries::channelGuidAt(SQLite::Database& db, const QString& channelId, qint64 row) {
    return Library::attempt("reading an item of a channel", [&]() -> std::optional<QString> {
        // limit ?,1 skips `row` rows and takes one: row 0 is the newest, and a row at or past the
        // end gives no step, hence nullopt.
        SQLite::Statement one(db, "select guid from Items where deleted = 0 and channel=? "
                                  "order by pubDate desc limit ?,1");
        SqlValue::bindText(one, 1, channelId);
        SqlValue::bindText(one, 2, QString::number(row));
        if (one.executeStep())
            return SqlValue::text(one.getColumn(0));
        return std::nullopt;
    });
}

LibraryResult<std::optional<ItemRow>> ItemQueries::storedItem(SQLite::Database& db,
                                                              const QString& guid) {
    return Library::attempt("reading an item", [&]() -> std::optional<ItemRow> {
        // Only the first step is read; with no order by, which of the guid's rows comes first
        // rests on SQLite's scan order.
        SQLite::Statement query(db, "select * from Items where guid=?");
        SqlValue::bindText(query, 1, guid);
        if (query.executeStep())
            return ItemRow::fromStatement(query);
        return std::nullopt;
    });
}

LibraryResult<ItemRowList> ItemQueries::withoutDeleted(SQLite::Database& db,
                                                       const ItemRowList& items) {
    return Library::attempt("reading which items are deleted", [&] {
        ItemRowList kept;
        // Null without a row: nothing stored, nothing deleted.
        SQLite::Statement deleted(db, "select min(deleted) from Items where guid=?");
        for (const ItemRow& item : items) {
            SqlValue::bindText(deleted, 1, item.guid);
            // min(deleted) is 0 when any row of the guid is live, so the item stays. Example: rows
            // with deleted 1 and 0 give 0 and the item is kept; rows with 1 and 1 give 1 and it
            // goes.
            if (!deleted.executeStep() || deleted.getColumn(0).isNull() ||
                deleted.getColumn(0).getInt() == 0)
                kept << item;
            // Resets the one prepared statement so the next guid can be bound and stepped afresh.
            deleted.reset();
        }
        return kept;
    });
}

LibraryResult<bool> ItemQueries::markDeleted(SQLite::Database& db, const QString& guid) {
    return markGuid(db, "deleting an item", "update Items set deleted = 1 where guid=?", guid);
}

LibraryResult<bool> ItemQueries::markMediaCached(SQLite::Database& db, const QString& guid) {
    return markGuid(db, "marking an item's recording cached",
                    "update Items set mediaCached=1 where guid=?", guid);
}
