/*
 * Reads the favorites screen's sections and items, and clears a favorite. Sections are the
 * publishers with ids below 900. Each section's items are read separately by its publisher id.
 * Removing a favorite clears the mark on all rows of the guid, so the next items() read no longer
 * lists it.
 */
#include "core/library/FavoriteQueries.h"

#include "core/library/SqlValue.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

LibraryResult<QList<FavoriteSection>> FavoriteQueries::sections(SQLite::Database& db) {
    return Library::attempt("reading the favorites' publishers", [&] {
        SQLite::Statement query(
            db, "select id, name, shortName from Publishers where id < 900 order by id asc");
        QList<FavoriteSection> sections;
        while (query.executeStep())
            sections.append({SqlValue::text(query.getColumn(0)), SqlValue::text(query.getColumn(1)),
                             SqlValue::text(query.getColumn(2))});
        return sections;
    });
}

LibraryResult<ItemRowList> FavoriteQueries::items(SQLite::Database& db,
                                                  const QString& publisherId) {
    return Library::attempt("reading the favorites", [&] {
        // The count and the rows come from one statement, so they always agree.
        SQLite::Statement query(db, "select * from Items where ROWID in "
                                    "(select min(ROWID) from Items where publisher=?1 and guid in "
                                    "(select guid from Items where publisher=?1 and isFavorite=1) "
                                    "group by guid) order by pubDate desc");
        // ?1 is bound once and used twice. The inner select takes the guids having a favorite row
        // of the publisher. min(ROWID) then picks that guid's first stored row of the publisher,
        // which may be a row without the mark.
        SqlValue::bindText(query, 1, publisherId);
        ItemRowList rows;
        while (query.executeStep())
            rows.append(ItemRow::fromStatement(query));
        return rows;
    });
}

LibraryResult<bool> FavoriteQueries::removeFavorite(SQLite::Database& db, const QString& guid) {
    return Library::attempt("removing a favorite", [&] {
        SQLite::Statement update(db, "update Items set isFavorite=0 where guid=?");
        SqlValue::bindText(update, 1, guid);
        return SqlValue::execute(update);
    });
}
