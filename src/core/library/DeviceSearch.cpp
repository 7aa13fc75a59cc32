/*
 * Runs the device title search: the user's text becomes an escaped contains pattern, and one
 * statement keeps each guid's first stored live row of the publisher, newest first, at most 40.
 */
#include "core/library/DeviceSearch.h"

#include "core/SqlLike.h"
#include "core/library/SqlValue.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

QString DeviceSearch::containsPattern(const QString& text) {
    return "%" + SqlLike::escaped(text) + "%";
}

LibraryResult<ItemRowList> DeviceSearch::search(SQLite::Database& db, const QString& publisherId,
                                                const QString& text) {
    return Library::attempt("searching the device", [&] {
        ItemRowList rows;
        // min(ROWID) per guid picks one row per guid before the sort, and the limit applies after
        // the newest-first order.
        SQLite::Statement s(db, "select * from Items where ROWID in         (select min(ROWID) "
                                "from Items where publisher=? and deleted = 0 and title like ? "
                                "escape '\\' group by guid) order by pubDate desc limit 40");
        SqlValue::bindText(s, 1, publisherId);
        SqlValue::bindText(s, 2, containsPattern(text));
        while (s.executeStep())
            rows << ItemRow::fromStatement(s);
        return rows;
    });
}
