#pragma once

#include "core/library/LibraryResult.h"

#include <QString>
#include <QVariant>

class GlobalVariables;
namespace SQLite {
class Database;
}

// Lookups on the library tables, the trimming of a channel after a refresh,
// and the library's files in the cache folder `cacheFolder`. A lookup that
// finds nothing gives null text or 0. Main thread only; no statement here
// takes a lock.
class LibraryQueries {
public:
    static LibraryResult<int> getPublisherCount(SQLite::Database& db);
    static LibraryResult<QString> getPublisherIdByShortName(SQLite::Database& db,
                                                            const QString& shortName);
    static LibraryResult<QString> getPublisherTitleByShortName(SQLite::Database& db,
                                                               const QString& shortName);
    static LibraryResult<QString> getPublisherIdByName(SQLite::Database& db, const QString& name);
    // `position` is a number or numeric text, 0-based, among the publishers
    // below 1000 in id order.
    static LibraryResult<QString> getPublisherTitleByIndex(SQLite::Database& db,
                                                           const QVariant& position);
    static LibraryResult<QString> getPublisherByIndex(SQLite::Database& db,
                                                      const QVariant& position);
    // The short name of the publisher with that id (a number or numeric text).
    static LibraryResult<QString> getPublisherById(SQLite::Database& db,
                                                   const QVariant& publisherId);
    static LibraryResult<int> getChannelItemCount(SQLite::Database& db, const QVariant& channelId);

    // The number of items a channel keeps, "general"/maxItemsInChannel; 0, a
    // negative number, garbage or no setting give the default 40 (a limit of 0
    // would empty every channel it trims).
    static constexpr int kDefaultMaxItemsInChannel = 40;
    static int maxItemsInChannel(const GlobalVariables& globals);
    static int maxItemsInChannel(const QVariant& setting);

    // After a refresh stored a channel's items: its date becomes that of its
    // newest item, and it keeps its `limit` newest rows plus its favorites;
    // the rows dropped lose their files first.
    static LibraryResult<bool> updateChannel(SQLite::Database& db, const QString& cacheFolder,
                                             const QVariant& channelId, int limit);

    // Removes the recording, page and picture of the item with this guid.
    // Rows of the guid (in any channel) then lose their mediaCached mark once
    // the recording is gone. A guid no row carries removes nothing.
    static LibraryResult<bool> removeItemFiles(SQLite::Database& db, const QString& cacheFolder,
                                               const QString& guid);
    static LibraryResult<bool> removeChannelFiles(SQLite::Database& db, const QString& cacheFolder,
                                                  const QVariant& channelId);

    // Bit 0: the guid's recording is cached; bit 1: its page is cached.
    static int mediaFileExist(const QString& cacheFolder, const QString& guid);

    // Size of the library files in the cache folder, "12.35MB".
    static QString storageUsed(const QString& cacheFolder);
    // "Clear Cache": removes the library files of the shared state's cache
    // folder and tells the user how many went. Answers the number removed.
    static int emptyCacheFolder(GlobalVariables& globals);

private:
    static void removeFiles(SQLite::Database& db, const QString& cacheFolder, const QString& guid,
                            const QString& image);
};
