#pragma once

#include "core/ItemRow.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <string>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

// The one rule by which an article item is written into `Items`: an insert
// that never replaces a stored row, then updates (keyed by guid, so every
// channel's row of that guid follows) of the fields the server may change
// later. Every value is bound. An item without a guid is skipped; a missing
// size stores 0 (the columns refuse null). A failing statement is skipped
// and the next one runs. Main thread, on the caller's connection.
class ItemUpsert {
public:
    enum class Variant {
        ChannelRefresh, // publisher and channel given by the caller; all updates
        HomeRefresh,    // publisher and channel from the item; all updates
        ArticleOpen,    // an ItemRow's publisher and channel; all updates
        Favorite,       // as ArticleOpen, but the link goes into the insert; no updates
    };

    static constexpr int kLinkMinimum = 11; // a link or address shorter than this is ignored

    explicit ItemUpsert(SQLite::Database& db);
    ~ItemUpsert();
    ItemUpsert(const ItemUpsert&) = delete;
    ItemUpsert& operator=(const ItemUpsert&) = delete;

    // Stores `item` (server keys) with the variant's values; false when it was
    // skipped for want of a guid.
    bool store(const QVariantMap& item, Variant variant, const QVariant& publisher,
               const QVariant& channel);
    bool store(const ItemRow& row, Variant variant);

    // The channel refresh of one reply: the first `maxItems` elements in reply
    // order, inside one transaction. Answers how many were stored.
    static int storeChannelItems(SQLite::Database& db, const QVariantList& items,
                                 const QVariant& publisherId, const QString& channelId,
                                 int maxItems);
    // The home refresh of one reply, inside one transaction. Answers the
    // distinct channels of the stored items, in the order first met.
    static QStringList storeHomeItems(SQLite::Database& db, const QVariantList& items);
    // The article screen showing `row`.
    static void storeArticle(SQLite::Database& db, const ItemRow& row);
    // The favorite button: stores the row with its link, then sets or clears
    // the mark of every row of its guid and keeps `row.isFavorite` in step.
    // False when the library did not take the mark (it cannot be written):
    // nothing changed, `row` included.
    static bool setFavorite(SQLite::Database& db, ItemRow& row, bool favorite);

private:
    // Rows changed, or -1 when the statement failed or does not exist.
    int runUpdate(SQLite::Statement* statement, const QVariant& value, const QVariant& guid);

    SQLite::Database& m_db;
    // Texts bound to the insert (by place) and to an update (value, guid).
    std::string m_insertTexts[15];
    std::string m_updateTexts[2];
    std::unique_ptr<SQLite::Statement> m_insert;
    std::unique_ptr<SQLite::Statement> m_updateLink;
    std::unique_ptr<SQLite::Statement> m_updateAudioSize;
    std::unique_ptr<SQLite::Statement> m_updateVideoSize;
    std::unique_ptr<SQLite::Statement> m_updateAudio;
    std::unique_ptr<SQLite::Statement> m_updateVideo;
};
