/*
 * Turns channel rows, item rows and download-all entries into FeedCellContents, the data a list
 * row shows, and derives the screen-reader text from that data. itemCell builds the base row. When
 * an entry exists, applyDownloadState sets the download marks; otherwise the cache bits alone can
 * mark a stored recording. accessibleText reads back the same fields the row view draws, so the
 * spoken marks follow the drawn ones.
 */
#include "core/FeedCellContents.h"

#include "core/MediaDownloadEntry.h"
#include "core/RSSTools.h"
#include "platform/Localization.h"

#include <QStringList>

FeedCellContents FeedCellData::channelCell(const ChannelRow& channel, int itemCount) {
    FeedCellContents cell;
    cell.cellType = 0;
    cell.title = channel.title;
    // A zero or negative count asks for a refresh instead of showing an item count.
    if (itemCount < 1)
        cell.detail = localized("No Articles Item, Please refresh!");
    else
        cell.detail =
            formatWithArgs("%@: %u %@: %@ ", {localized("Items"), itemCount, localized("Date"),
                                              RSSTools::convertToLocalDate(channel.pubDate)});
    cell.imageUrl = channel.image;
    return cell;
}

QString FeedCellData::itemDetail(const ItemRow& item) {
    const QString date = RSSTools::convertToLocalDate(item.pubDate);
    const qint64 size = item.audioSize.toLongLong();
    const qint64 length = item.audioLength.toLongLong();
    // Both size and length must be non-zero, and a missing or unparsable string reads as 0.
    // Example: size "5300000" and length "185" give "date | 5.3MB | 03:05 mins".
    if (size == 0 || length == 0)
        return date;
    return formatWithArgs("%@ | %.1fMB | %02u:%02u mins",
                          {date, double(size) / 1000000.0, length / 60, length % 60});
}

QString FeedCellData::badgeFor(const QString& publisherId, bool anyPicture) {
    if (anyPicture)
        return "sPicture.png";
    // A non-numeric id parses to 0 and falls to the picture badge.
    switch (publisherId.toInt()) {
    case 101:
        return "sENZH.png";
    case 3:
        return "sPBS.png";
    case 1:
    case 2:
        return "sVOA.png";
    default:
        return "sPicture.png";
    }
}

void FeedCellData::applyDownloadState(FeedCellContents& cell, const MediaDownloadEntry& entry) {
    const double precent = entry.precent;
    cell.disclosure = false;
    cell.showDownload = true;
    cell.tick = precent >= 1;
    cell.cross = precent < 0;
    // A recording without an announced length is under way, by an unknown amount.
    const bool underWay = precent >= 0 && precent < 1 && (precent > 0 || entry.lengthUnknown);
    // The wait mark shows only at exactly 0 when nothing is known to be under way. An entry of
    // unknown length at 0 counts as under way, so it gets the busy bar instead.
    cell.wait = precent == 0 && !underWay;
    // A negative value (a failure, shown by the cross) leaves the bar fields as they were.
    if (precent >= 1) {
        cell.progressVisible = false;
    } else if (precent >= 0) {
        cell.progressVisible = true;
        cell.progress = precent;
        cell.progressIndeterminate = entry.lengthUnknown;
    }
}

FeedCellContents FeedCellData::itemCell(const ItemRow& item, const QString& badge,
                                        const MediaDownloadEntry* entry, int cachedBits) {
    FeedCellContents cell;
    cell.cellType = 1;
    cell.guid = item.guid;
    cell.title = item.title;
    cell.detail = itemDetail(item);
    cell.defaultImage = badge;
    cell.imageUrl = item.image;
    cell.videoIcon = !item.videoSize.isNull() && item.videoSize.toLongLong() > kVideoMinimum;
    if (entry) {
        applyDownloadState(cell, *entry);
    } else if (!item.guid.isEmpty() && (cachedBits & 1)) {
        cell.disclosure = false;
        cell.showDownload = true;
        cell.tick = true;
    }
    return cell;
}

QString FeedCellData::accessibleText(const FeedCellContents& cell) {
    QStringList parts{cell.title};
    for (const QString& detail : cell.detail.split('|', Qt::SkipEmptyParts))
        if (!detail.trimmed().isEmpty())
            parts << detail.trimmed();
    if (cell.videoIcon)
        parts << localized("video");
    if (cell.showDownload) {
        if (cell.tick)
            parts << localized("downloaded");
        else if (cell.cross)
            parts << localized("download failed");
        else if (cell.wait)
            parts << localized("waiting to download");
        else if (cell.progressVisible && cell.progressIndeterminate)
            parts << localized("downloading");
        else if (cell.progressVisible)
            parts << localized("downloading %1%").arg(qRound(cell.progress * 100));
    }
    // An empty title would otherwise leave a leading comma.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}
