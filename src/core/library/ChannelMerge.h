#pragma once

#include <QList>
#include <QVariant>
#include <QVariantList>

namespace SQLite {
class Database;
}

// Merges a publisher's channel-list answer into `Channels`: a channel not yet
// stored is inserted (a stored one, and the user's delete mark, stay as they
// are), and the publisher's channels the answer no longer lists are marked
// deleted. Ids are bound, never pasted into SQL: an element whose id is not a
// whole number is skipped, and an answer without any valid id marks nothing.
// Runs inside one transaction. Main thread, on the caller's connection.
class ChannelMerge {
public:
    struct Result {
        QList<qint64> ids;  // valid ids, in answer order
        QVariant publisher; // the first merged element's publisher, or invalid
        bool markedMissing = false;
    };

    static Result merge(SQLite::Database& db, const QVariantList& answer);
};
