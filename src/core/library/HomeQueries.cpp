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

#include <QSet>

namespace {

// The live rows of the articles that pass the filter, newest first. An
// article passes when any of its live rows does: a row stored after its
// recording was marked, or in a channel of its own, speaks for the same
// files. The unary "+" keeps the planner off the publisher index, so that it
// walks the date index and the walk can stop early instead of sorting the
// whole library.
std::string walk(const char* columns, int filter) {
    const std::string live = "deleted = 0 and +publisher < 901 and guid is not null";
    std::string sql = std::string("select ") + columns + " from Items where " + live;
    if (filter == 1)
        sql += " and guid in (select guid from Items where " + live + " and videoSize > 0)";
    else if (filter == 2)
        sql += " and guid in (select guid from Items where " + live + " and mediaCached > 0)";
    // ROWID breaks ties of pubDate, so that row i is the same row every time.
    return sql + " order by pubDate desc, ROWID";
}

// Steps `s` (a walk) and hands each row that stands for its guid to `take`,
// up to the home list's length: walking newest first, the first row met of
// a guid is its newest live row, the one that stands for it in every filter.
template <typename Take> void standingRows(SQLite::Statement& s, int guidColumn, Take take) {
    QSet<QString> seen;
    while (seen.size() < HomeQueries::kMaxRows && s.executeStep()) {
        const QString guid = SqlValue::text(s.getColumn(guidColumn));
        if (seen.contains(guid))
            continue;
        seen.insert(guid);
        take(s);
    }
}

} // namespace

int HomeQueries::normalizedFilter(int filter) {
    return filter == 1 || filter == 2 ? filter : 0;
}

LibraryResult<int> HomeQueries::count(SQLite::Database& db, int filter) {
    return Library::attempt("counting the home list", [&] {
        SQLite::Statement s(db, walk("guid", normalizedFilter(filter)));
        int n = 0;
        standingRows(s, 0, [&](SQLite::Statement&) { ++n; });
        return n;
    });
}

LibraryResult<ItemRowList> HomeQueries::rows(SQLite::Database& db, int filter) {
    return Library::attempt("reading the home list", [&] {
        SQLite::Statement s(db, walk("*", normalizedFilter(filter)));
        ItemRowList list;
        standingRows(s, s.getColumnIndex("guid"),
                     [&](SQLite::Statement& row) { list << ItemRow::fromStatement(row); });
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
        // A scan of the titles: through the guid index every row costs a seek.
        SQLite::Statement s(db, "select * from Items where ROWID in (select min(ROWID) from Items "
                                "not indexed where deleted = 0 and title like ? escape '\\' "
                                "group by guid) and "
                                "publisher<901 "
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
