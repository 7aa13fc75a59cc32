/*
 * Marks every stored row of a guid as downloaded, in every channel, with one update run through
 * Library::attempt under a label naming the step.
 */
#include "core/library/DownloadQueries.h"

#include "core/library/SqlValue.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

LibraryResult<bool> DownloadQueries::markMediaCached(SQLite::Database& db, const QString& guid) {
    return Library::attempt("marking a recording downloaded", [&] {
        SQLite::Statement update(db, "update Items set mediaCached=1 where guid=?");
        SqlValue::bindText(update, 1, guid);
        return SqlValue::execute(update);
    });
}
