#pragma once

#include "core/FeedCellContents.h"
#include "core/library/LibraryResult.h"

#include <QList>
#include <QString>
#include <optional>

namespace SQLite {
class Database;
}

// What the channel list and its refresh read from `Channels`: a publisher's
// live channels (not deleted) in stored order, and a channel's title. Main
// thread, on the caller's connection.
class ChannelQueries {
public:
    static LibraryResult<QList<ChannelRow>> liveChannels(SQLite::Database& db,
                                                         const QString& publisherId);
    // The live channel at `row` (0-based) of the publisher's list; none past its end.
    static LibraryResult<std::optional<ChannelRow>>
    channelAt(SQLite::Database& db, const QString& publisherId, qint64 row);
    // Marks the channel and its items deleted (their files are the caller's).
    static LibraryResult<bool> markDeleted(SQLite::Database& db, const QString& channelId);
    // The channel's title; null text when there is no such channel.
    static LibraryResult<QString> title(SQLite::Database& db, const QString& channelId);
};
