#pragma once

#include <QString>
#include <QVariant>

class GlobalVariables;

// Lookups on the library tables, the trimming of a channel after a refresh,
// and the library's files in the cache folder. Each call fetches the shared
// GlobalVariables instance itself and works on its database and
// stringCachesPath; without an instance or an open database, lookups give
// nothing (null text) or 0. Main thread only; no statement here takes a lock.
class LibraryQueries {
public:
    static int getPublisherCount();
    static QString getPublisherIdByShortName(const QString& shortName);
    static QString getPublisherTitleByShortName(const QString& shortName);
    static QString getPublisherIdByName(const QString& name);
    // `position` is a number or numeric text, 0-based, among the publishers
    // below 1000 in id order.
    static QString getPublisherTitleByIndex(const QVariant& position);
    static QString getPublisherByIndex(const QVariant& position);
    // The short name of the publisher with that id (a number or numeric text).
    static QString getPublisherById(const QVariant& publisherId);
    static int getChannelItemCount(const QVariant& channelId);

    // The number of items a channel keeps, "general"/maxItemsInChannel; 0, a
    // negative number, garbage or no setting give the default 40 (a limit of 0
    // would empty every channel it trims).
    static constexpr int kDefaultMaxItemsInChannel = 40;
    static int maxItemsInChannel();
    static int maxItemsInChannel(const QVariant& setting);

    // After a refresh stored a channel's items: its date becomes that of its
    // newest item, and it keeps its maxItemsInChannel() newest rows plus its
    // favorites; the rows dropped lose their files first.
    static void updateChannel(const QVariant& channelId);

    // Removes the recording, page and picture of the item with this guid.
    // Rows of the guid (in any channel) then lose their mediaCached mark once
    // the recording is gone. A guid no row carries removes nothing.
    static void removeItemFiles(const QString& guid);
    static void removeChannelFiles(const QVariant& channelId);

    // Bit 0: the guid's recording is cached; bit 1: its page is cached.
    static int mediaFileExist(const QString& guid);

    // Size of the library files in the cache folder, "12.35MB".
    static QString storageUsed();
    // "Clear Cache": removes the library files of the cache folder and tells
    // the user how many went. Answers the number removed.
    static int emptyCacheFolder();

private:
    static void removeFiles(GlobalVariables& globals, const QString& guid, const QString& image);
};
