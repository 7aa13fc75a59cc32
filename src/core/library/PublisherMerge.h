#pragma once

#include <QList>
#include <QVariant>

namespace SQLite {
class Database;
}

// Merges the publisher-list answer into `Publishers`: a new publisher is
// inserted; a stored one takes the answer's name, short name and image when
// the element has a short name; publishers the answer no longer lists are
// deleted. Ids are bound, never pasted into SQL: an element whose id is not a
// whole number is skipped, and an answer without any valid id (an empty list
// too) deletes nothing. Anything but a list changes nothing. One transaction.
class PublisherMerge {
public:
    // The valid ids of the answer, in answer order; none when nothing merged.
    static QList<qint64> merge(SQLite::Database& db, const QVariant& answer);
};
