#include "browse/ItemListModel.h"

#include "core/GlobalVariables.h"
#include "core/library/LibraryQueries.h"
#include "core/library/SqlValue.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

ItemListModel::ItemListModel(GlobalVariables& globals, QObject* parent)
    : QAbstractListModel(parent), gVars(globals) {}

void ItemListModel::setChannelId(const QString& channelId) {
    m_channelId = channelId;
}

void ItemListModel::setItems(const ItemRowList& items) {
    m_items = items;
}

void ItemListModel::setPublisher(const QString& shortName) {
    m_badge = FeedCellData::badgeFor(LibraryQueries::getPublisherIdByShortName(shortName),
                                     GlobalVariables::isShowAdvertising(0x8000));
}

void ItemListModel::setDownloadEntries(
    std::function<const MediaDownloadEntry*(const QString& guid)> lookUp) {
    m_entryOf = std::move(lookUp);
}

ItemRowList ItemListModel::channelItems() const {
    ItemRowList rows;
    if (!gVars.database)
        return rows;
    try {
        SQLite::Statement all(*gVars.database, "select * from Items where deleted = 0 and "
                                               "channel=? order by pubDate desc");
        SqlValue::bindText(all, 1, m_channelId);
        while (all.executeStep())
            rows << ItemRow::fromStatement(all);
    } catch (const SQLite::Exception&) {
    }
    return rows;
}

void ItemListModel::reload() {
    beginResetModel();
    m_rows = isGivenListMode() ? m_items : channelItems();
    endResetModel();
}

int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

ItemRow ItemListModel::rowAt(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows[row] : ItemRow();
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ItemRow& item = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title;
    case CellRole: {
        const MediaDownloadEntry* entry =
            m_entryOf && !item.guid.isEmpty() ? m_entryOf(item.guid) : nullptr;
        const int cached = item.guid.isEmpty() ? 0 : LibraryQueries::mediaFileExist(item.guid);
        return QVariant::fromValue(FeedCellData::itemCell(item, m_badge, entry, cached));
    }
    default:
        return {};
    }
}

std::optional<ArticleOpening> ItemListModel::openingAt(int row, const QString& publisher,
                                                       const QString&) const {
    ArticleOpening opening;
    if (isGivenListMode()) {
        if (row < 0 || row >= m_items.size())
            return std::nullopt;
        opening.guid = m_items[row].guid;
        opening.items = m_items;
        opening.item = m_items[row];
        // A result may span publishers: the list follows the opened item's.
        opening.publisher = LibraryQueries::getPublisherById(opening.item.publisher);
        opening.channelId = opening.item.channel;
        return opening;
    }
    if (!gVars.database || row < 0)
        return std::nullopt;
    try {
        SQLite::Statement one(*gVars.database, "select * from Items where deleted = 0 and "
                                               "channel=? order by pubDate desc limit ?,1");
        SqlValue::bindText(one, 1, m_channelId);
        SqlValue::bindText(one, 2, QString::number(row));
        if (!one.executeStep())
            return std::nullopt;
        opening.guid = ItemRow::fromStatement(one).guid;
    } catch (const SQLite::Exception&) {
        return std::nullopt;
    }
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
    if (!gVars.database || row < 0)
        return false;
    QString guid;
    if (isGivenListMode()) {
        if (row >= m_items.size())
            return false;
        guid = m_items[row].guid;
        m_items.removeAt(row);
    } else {
        try {
            SQLite::Statement lookUp(*gVars.database,
                                     "select guid from Items where deleted = 0 and channel=? "
                                     "order by pubDate desc limit ?,1");
            SqlValue::bindText(lookUp, 1, m_channelId);
            SqlValue::bindText(lookUp, 2, QString::number(row));
            if (!lookUp.executeStep())
                return false;
            guid = QString::fromStdString(lookUp.getColumn(0).getString());
        } catch (const SQLite::Exception&) {
            return false;
        }
    }
    if (!guid.isEmpty()) {
        LibraryQueries::removeItemFiles(guid);
        try {
            SQLite::Statement mark(*gVars.database, "update Items set deleted = 1 where guid=?");
            SqlValue::bindText(mark, 1, guid);
            SqlValue::execute(mark);
        } catch (const SQLite::Exception&) {
        }
    }
    reload();
    return true;
}
