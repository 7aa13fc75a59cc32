#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// The parsed reply of an items request (also built by the local searches
// from database rows): created empty and filled field by field.
struct FeedItem {
    QString title;
    QString link;
    QVariantList items; // item dictionaries (QVariantMap) with the server's item keys
    QString channelId;
    QString publisherName;
    QVariant objectIndex; // a number, or invalid for none
    QString guid;
    QString description;
};
