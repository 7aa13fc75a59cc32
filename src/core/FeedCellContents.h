#pragma once

#include "core/ItemRow.h"

#include <QString>

struct MediaDownloadEntry;

// What one row of a library list shows, as data: the lists decide it here
// and the row view (FeedViewCell) only draws it.
struct FeedCellContents {
    int cellType = 1; // 0 a channel or station row, otherwise an item row
    QString guid;
    QString title;
    QString detail;
    QString imageUrl;     // picture address, or an image resource name
    QString defaultImage; // the badge shown until (or instead of) the picture
    bool disclosure = true;
    bool checkmark = false;     // the chosen row of a pick-one list, in place of the arrow
    bool deleteControl = false; // the list is in its editing mode
    bool videoIcon = false;
    // The download badge and the four marks inside it.
    bool showDownload = false;
    bool tick = false;
    bool cross = false;
    bool wait = false;
    bool progressVisible = false;
    double progress = 0;
    bool progressIndeterminate = false; // under way, length unknown

    bool operator==(const FeedCellContents&) const = default;
};

// A channel as the channel list reads it.
struct ChannelRow {
    QString id;
    QString title;
    QString pubDate;
    QString image;

    bool operator==(const ChannelRow&) const = default;
};

class FeedCellData {
public:
    static constexpr qint64 kVideoMinimum = 100000; // a video this size or smaller is no video

    // A channel row: its title, and its item count and date, or a request to
    // refresh when it has no item.
    static FeedCellContents channelCell(const ChannelRow& channel, int itemCount);

    // An item row. `badge` is the list's default picture; `entry` the item's
    // download-all entry, if it has one; `cachedBits` the item's cache bits
    // (bit 0: recording). In a given list a missing `videoSize` leaves the
    // video icon off.
    static FeedCellContents itemCell(const ItemRow& item, const QString& badge,
                                     const MediaDownloadEntry* entry, int cachedBits);
    // "date | 5.3MB | 03:05 mins", or the date alone without size or length.
    static QString itemDetail(const ItemRow& item);

    // The badge of a publisher's rows by its id; any picture when the
    // server's feature word asks for it.
    static QString badgeFor(const QString& publisherId, bool anyPicture);

    // The marks of a download-all entry's state.
    static void applyDownloadState(FeedCellContents& cell, const MediaDownloadEntry& entry);

    // What a screen reader says of the row: its title, its detail (date,
    // size, length) and its marks, e.g. "Title, 12/01/2026, 5.3MB, 03:05
    // mins, video, downloaded".
    static QString accessibleText(const FeedCellContents& cell);
};
