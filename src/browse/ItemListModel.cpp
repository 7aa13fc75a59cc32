/*
 * Fills the list's rows in one of two ways and serves them to views. reload either prunes the
 * handed-over list of items deleted since and shows it, or reads the channel's stored items. data
 * builds each row's cell from the row, the publisher badge, the download-entry lookup and the
 * count of cached media files. openingAt and deleteRow find a row's item the same way the rows
 * were chosen: by index into the given list, or by asking the database for the channel's guid at
 * that row. The setters do not reset the model, so rows change only at the next reload.
 */
#include "browse/ItemListModel.h"

#include "core/GlobalVariables.h"
#include "core/library/ItemQueries.h"
#include "core/library/LibraryQueries.h"

#include <SQLiteCpp/Database.h>

ItemListModel::ItemListModel(GlobalVariables& globals, QObject* parent)
    : QAbstractListModel(parent), gVars(globals) {}

void ItemListModel::setChannelId(const QString& channelId) {
    m_channelId = channelId;
}

void ItemListModel::setItems(const ItemRowList& items) {
    m_items = items;
}

// With no database the publisher id is empty, and the badge is chosen for an empty id.
void ItemListModel::setPublisher(const QString& shortName) {
    const QString publisherId =
        gVars.database()
            ? LibraryQueries::getPublisherIdByShortName(*gVars.database(), shortName).value()
            : QString();
    m_badge = FeedCellData::badgeFor(publisherId, GlobalVariables::isShowAdvertising(0x8000));
}

void ItemListModel::setDownloadEntries(
    std::function<const MediaDownloadEntry*(const QString& guid)> lookUp) {
    m_entryOf = std::move(lookUp);
}

ItemRowList ItemListModel::channelItems() const {
    if (!gVars.database())
        return {};
    // A failed read shows an empty list.
    return ItemQueries::channelItems(*gVars.database(), m_channelId);
}

void ItemListModel::reload() {
    // The reset spans both the pruning of m_items and the new m_rows, so views never read rows in
    // between.
    beginResetModel();
    // An item deleted since the list was handed over (in another list, say)
    // is no longer listed, nor opened next from the article.
    if (isGivenListMode() && gVars.database()) {
        // A failed read keeps the list as it was handed over.
        if (auto live = ItemQueries::withoutDeleted(*gVars.database(), m_items); live.ok())
            m_items = std::move(live).value();
    }
    // Channel mode reads the database on every reload; m_rows is a snapshot until the next one.
    m_rows = isGivenListMode() ? m_items : channelItems();
    endResetModel();
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: the children of any row count zero.
    return parent.isValid() ? 0 : int(m_rows.size());
}

ItemRow ItemListModel::rowAt(int row) const {
    // An index outside the rows gives a default ItemRow rather than failing.
    return row >= 0 && row < m_rows.size() ? m_rows[row] : ItemRow();
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ItemRow& item = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return item.title;
    case Qt::AccessibleTextRole:
    // Both roles build the same cell, so the spoken text matches what is drawn. An empty guid gets
    // no download entry and a cached count of 0.
    case CellRole: {
        const MediaDownloadEntry* entry =
            m_entryOf && !item.guid.isEmpty() ? m_entryOf(item.guid) : nullptr;
        const int cached =
            item.guid.isEmpty()
                ? 0
                : LibraryQueries::mediaFileExist(gVars.device().stringCachesPath, item.guid);
        const FeedCellContents cell = FeedCellData::itemCell(item, m_badge, entry, cached);
        if (role == Qt::AccessibleTextRole)
            return FeedCellData::accessibleText(cell);
        return QVariant::fromValue(cell);
    }
    default:
        return {};
    }
}

std::optional<ArticleOpening> ItemListModel::openingAt(int row, const QString& publisher,
                                                       const QString&) const {
    ArticleOpening opening;
    if (isGivenListMode()) {
        // Given-list mode indexes m_items, which matches m_rows only after a reload.
        if (row < 0 || row >= m_items.size())
            return std::nullopt;
        opening.guid = m_items[row].guid;
        opening.items = m_items;
        opening.item = m_items[row];
        // A result may span publishers: the list follows the opened item's.
        opening.publisher =
            gVars.database()
                ? LibraryQueries::getPublisherById(*gVars.database(), opening.item.publisher)
                      .value()
                : QString();
        opening.channelId = opening.item.channel;
        return opening;
    }
    if (!gVars.database() || row < 0)
        return std::nullopt;
    // The guid comes from the database, then the item is searched for in a fresh read of the
    // channel; if it is not there, opening.item stays default.
    const std::optional<QString> guid =
        ItemQueries::channelGuidAt(*gVars.database(), m_channelId, row);
    if (!guid)
        return std::nullopt;
    opening.guid = *guid;
    opening.items = channelItems();
    for (const ItemRow& item : std::as_const(opening.items)) {
        if (item.guid == opening.guid) {
            opening.item = item;
            break;
        }
    }
    opening.publisher = publisher;
    opening.channelId = m_channelId;
    return opening;
}

bool ItemListModel::deleteRow(int row) {
    if (!gVars.database() || row < 0)
        return false;
    QString guid;
    // Dropping the element first means the reload below prunes and shows the shortened list.
    if (isGivenListMode()) {
        if (row >= m_items.size())
            return false;
        guid = m_items[row].guid;
        m_items.removeAt(row);
    } else {
        const std::optional<QString> stored =
            ItemQueries::channelGuidAt(*gVars.database(), m_channelId, row);
        if (!stored)
            return false;
        guid = *stored;
    }
    // An empty guid removes nothing from storage, yet a given list still loses the element and the
    // call returns true.
    if (!guid.isEmpty()) {
        LibraryQueries::removeItemFiles(*gVars.database(), gVars.device().stringCachesPath, guid);
        // A failed mark leaves the row listed, as the reload then shows.
        ItemQueries::markDeleted(*gVars.database(), guid);
    }
    reload();
    return true;
}
