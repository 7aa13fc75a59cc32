#include "core/library/HomeQueries.h"

#include "core/RSSTools.h"
#include "core/library/DeviceSearch.h"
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

QString text(const SQLite::Column& column) {
    return column.isNull() ? QString() : QString::fromStdString(column.getString());
}

} // namespace

int HomeQueries::normalizedFilter(int filter) {
    return filter == 1 || filter == 2 ? filter : 0;
}

int HomeQueries::count(SQLite::Database& db, int filter) {
    try {
        const int n =
            db.execAndGet("select count(*) from (" + selection(normalizedFilter(filter)) + ")")
                .getInt();
        return qMin(n, kMaxRows);
    } catch (const SQLite::Exception&) {
        return 0;
    }
}

ItemRowList HomeQueries::rows(SQLite::Database& db, int filter) {
    ItemRowList list;
    try {
        // ROWID breaks ties of pubDate, so that row i is the same row every time.
        SQLite::Statement s(
            db, "select * from Items where ROWID in (" + selection(normalizedFilter(filter)) +
                    ") order by pubDate desc, ROWID limit " + std::to_string(kMaxRows));
        while (s.executeStep())
            list << ItemRow::fromStatement(s);
    } catch (const SQLite::Exception&) {
    }
    return list;
}

QVariant HomeQueries::newestPubDate(SQLite::Database& db) {
    try {
        SQLite::Statement s(db, "select max(pubDate) from Items");
        if (s.executeStep() && !s.getColumn(0).isNull())
            return text(s.getColumn(0));
    } catch (const SQLite::Exception&) {
    }
    return {};
}

QString HomeQueries::lastUpdatedText(SQLite::Database& db) {
    const QVariant newest = newestPubDate(db);
    if (newest.isNull())
        return {};
    return LocalizedFormat("%@ %@", localized("Last updated"),
                           RSSTools::convertToLocalDate(newest.toString()));
}

void HomeQueries::deleteItem(SQLite::Database& db, const QString& guid) {
    if (guid.isEmpty())
        return;
    LibraryQueries::removeItemFiles(guid);
    try {
        SQLite::Statement s(db, "update Items set deleted = 1 where guid=?");
        SqlValue::bindText(s, 1, guid);
        SqlValue::execute(s);
    } catch (const SQLite::Exception&) {
    }
}

ItemRowList HomeQueries::searchTitles(SQLite::Database& db, const QString& text) {
    ItemRowList list;
    try {
        SQLite::Statement s(db, "select * from Items where ROWID in (select min(ROWID) from Items "
                                "where title like ? escape '\\' group by guid) and publisher<901 "
                                "order by pubDate desc, ROWID limit 20");
        SqlValue::bindText(s, 1, DeviceSearch::containsPattern(text));
        while (s.executeStep())
            list << ItemRow::fromStatement(s);
    } catch (const SQLite::Exception&) {
    }
    return list;
}

QList<PublisherRecord> HomeQueries::publishers(SQLite::Database& db) {
    QList<PublisherRecord> records;
    try {
        SQLite::Statement s(db, "select * from Publishers order by id asc");
        while (s.executeStep())
            records << PublisherRecord{text(s.getColumn("id")), text(s.getColumn("name")),
                                       text(s.getColumn("shortName")), text(s.getColumn("image"))};
    } catch (const SQLite::Exception&) {
    }
    return records;
}
