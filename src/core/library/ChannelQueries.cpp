/*
 * Reads and deletes channel rows of one publisher. Each query runs inside Library::attempt under a
 * label, which wraps its answer or failure in a LibraryResult. Only rows with deleted = 0 count as
 * live channels.
 */
#include "core/library/ChannelQueries.h"

#include "core/library/SqlValue.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

QString text(SQLite::Statement& s, const char* column) {
    return QString::fromStdString(s.getColumn(column).getString());
}

ChannelRow channelOf(SQLite::Statement& s) {
    // The four columns are read by name, so the "select *" queries must return id, title, pubDate
    // and image.
    return {text(s, "id"), text(s, "title"), text(s, "pubDate"), text(s, "image")};
}

} // namespace

LibraryResult<QList<ChannelRow>> ChannelQueries::liveChannels(SQLite::Database& db,
                                                              const QString& publisherId) {
    return Library::attempt("reading the channels", [&] {
        QList<ChannelRow> rows;
        SQLite::Statement s(db, "select * from Channels where deleted = 0 and publisher=?");
        SqlValue::bindText(s, 1, publisherId);
        // There is no ORDER BY, so the rows come in whatever order SQLite yields.
        while (s.executeStep())
            rows << channelOf(s);
        return rows;
    });
}

LibraryResult<std::optional<ChannelRow>>
ChannelQueries::channelAt(SQLite::Database& db, const QString& publisherId, qint64 row) {
    return Library::attempt("reading a channel", [&]() -> std::optional<ChannelRow> {
        SQLite::Statement s(db,
                            "select * from Channels where deleted = 0 and publisher=? limit ?,1");
        SqlValue::bindText(s, 1, publisherId);
        SqlValue::bindText(s, 2, QString::number(row));
        if (s.executeStep())
            return channelOf(s);
        // An offset past the last row gives an empty optional, not a failure.
        return std::nullopt;
    });
}

LibraryResult<bool> ChannelQueries::markDeleted(SQLite::Database& db, const QString& channelId) {
    return Library::attempt("deleting a channel", [&] {
        bool done = true;
        // The channel's items are marked before the channel itself.
        for (const char* sql : {"update Items set deleted = 1 where channel=?",
                                "update Channels set deleted = 1 where id=?"}) {
            SQLite::Statement mark(db, sql);
            SqlValue::bindText(mark, 1, channelId);
            // execute is called before "&& done", so the second update runs even after the first
            // one fails.
            done = SqlValue::execute(mark) && done;
        }
        return done;
    });
}

LibraryResult<QString> ChannelQueries::title(SQLite::Database& db, const QString& channelId) {
    return Library::attempt("reading a channel's title", [&] {
        SQLite::Statement s(db, "select title from Channels where id=?");
        SqlValue::bindText(s, 1, channelId);
        // An unknown id gives a null string.
        return s.executeStep() ? QString::fromStdString(s.getColumn(0).getString()) : QString();
    });
}
