#pragma once

#include "core/ItemRow.h"
#include "core/library/LibraryResult.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace SQLite {
class Database;
}

// One publisher as the home screen's buttons show it (`Publishers` row, text).
struct PublisherRecord {
    QString id;
    QString name;
    QString shortName;
    QString image;

    bool operator==(const PublisherRecord&) const = default;
};

// What the home screen reads from the library. The home list holds each guid
// once: its newest live row (not deleted, publisher below 901) stands for it
// under every filter, and the filter takes the guids of which any live row
// passes, so the count and the rows always agree. Filters: 0 all, 1 with
// video (videoSize above 0), 2 downloaded (mediaCached above 0); any other
// value counts as 0. A failed
// statement gives a failed result (no row). Main thread, on the caller's
// connection.
class HomeQueries {
public:
    static constexpr int kMaxRows = 40;
    static constexpr int kSearchLimit = 20;

    static int normalizedFilter(int filter);
    static LibraryResult<int> count(SQLite::Database& db, int filter);
    // The shown list, newest first, at most 40.
    static LibraryResult<ItemRowList> rows(SQLite::Database& db, int filter);

    // "select max(pubDate) from Items" over every row; null when there is none.
    static LibraryResult<QVariant> newestPubDate(SQLite::Database& db);
    // The section header, "Last updated <local date>"; null text without items.
    static QString lastUpdatedText(SQLite::Database& db);

    // Marks every row of `guid` deleted after its cached files (in
    // `cacheFolder`) went.
    static LibraryResult<bool> deleteItem(SQLite::Database& db, const QString& cacheFolder,
                                          const QString& guid);

    // Titles holding `text` (taken literally) among the live rows (not
    // deleted) of publishers below 901, one row per guid (its first stored
    // live row), newest first, at most 20.
    static LibraryResult<ItemRowList> searchTitles(SQLite::Database& db, const QString& text);

    // Every publisher, by id.
    static LibraryResult<QList<PublisherRecord>> publishers(SQLite::Database& db);
};
