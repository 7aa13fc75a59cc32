#include "core/library/HomeQueries.h"

#include "core/RSSTools.h"
#include "core/library/DeviceSearch.h"
#include "core/library/ItemQueries.h"
#include "core/library/LibraryQueries.h"
#include "core/library/SqlValue.h"
#include "platform/Localization.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

// ROWIDs of the rows that stand for their guid in the filtered list.
std::string selection(int filter) {
    std::string where = "deleted = 0 and publisher < 901 and guid is not null";
    if (filter == 1)
        where += " and videoSize > 0";
    else if (filter == 2)
        where += " and mediaCached > 0";
    return "select rid from (select ROWID as rid, row_number() over (partition by guid order by "
           "pubDate desc, ROWID) as rn from Items where " +
           where + ") where rn = 1";
}

} // namespace

int HomeQueries::normalizedFilter(int filter) {
    return filter == 1 || filter == 2 ? filter : 0;
}

LibraryResult<int> HomeQueries::count(SQLite::Database& db, int filter) {
    return Library::attempt("counting the home list", [&] {
        const int n =
            db.execAndGet("select count(*) from (" + selection(normalizedFilter(filter)) + ")")
                .getInt();
        return qMin(n, kMaxRows);
    });
}

LibraryResult<ItemRowList> HomeQueries::rows(SQLite::Database& db, int filter) {
    return Library::attempt("reading the home list", [&] {
        ItemRowList list;
        // ROWID breaks ties of pubDate, so that row i is the same row every time.
        SQLite::Statement s(
            db, "select * from Items where ROWID in (" + selection(normalizedFilter(filter)) +
                    ") order by pubDate desc, ROWID limit " + std::to_string(kMaxRows));
        while (s.executeStep())
            list << ItemRow::fromStatement(s);
        return list;
    });
}

LibraryResult<QVariant> HomeQueries::newestPubDate(SQLite::Database& db) {
    return Library::attempt("reading the newest date", [&] {
        SQLite::Statement s(db, "select max(pubDate) from Items");
        if (s.executeStep() && !s.getColumn(0).isNull())
            return QVariant(SqlValue::text(s.getColumn(0)));
        return QVariant();
    });
}

QString HomeQueries::lastUpdatedText(SQLite::Database& db) {
    const QVariant newest = newestPubDate(db).value();
    if (newest.isNull())
        return {};
    return LocalizedFormat("%@ %@", localized("Last updated"),
                           RSSTools::convertToLocalDate(newest.toString()));
}

LibraryResult<bool> HomeQueries::deleteItem(SQLite::Database& db, const QString& cacheFolder,
                                            const QString& guid) {
    if (guid.isEmpty())
        return false;
    LibraryQueries::removeItemFiles(db, cacheFolder, guid);
    return ItemQueries::markDeleted(db, guid);
}

LibraryResult<ItemRowList> HomeQueries::searchTitles(SQLite::Database& db, const QString& text) {
    return Library::attempt("searching the titles", [&] {
        ItemRowList list;
        SQLite::Statement s(db, "select * from Items where ROWID in (select min(ROWID) from Items "
                                "where title like ? escape '\\' group by guid) and publisher<901 "
                                "order by pubDate desc, ROWID limit 20");
        SqlValue::bindText(s, 1, DeviceSearch::containsPattern(text));
        while (s.executeStep())
            list << ItemRow::fromStatement(s);
        return list;
    });
}

LibraryResult<QList<PublisherRecord>> HomeQueries::publishers(SQLite::Database& db) {
    return Library::attempt("reading the publishers", [&] {
        QList<PublisherRecord> records;
        SQLite::Statement s(db, "select * from Publishers order by id asc");
        using SqlValue::text;
        while (s.executeStep())
            records << PublisherRecord{text(s.getColumn("id")), text(s.getColumn("name")),
                                       text(s.getColumn("shortName")), text(s.getColumn("image"))};
        return records;
    });
}
