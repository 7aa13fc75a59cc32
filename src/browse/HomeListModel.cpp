/*
 * Backs the home table with a snapshot of item rows and a header string, both read in reload.
 * rowCount, data and flags map table rows onto that snapshot through itemIndexOf, with the first
 * two rows kept for publishers and header. cellAt builds a cell anew on each call from the row,
 * its publisher badge, the cached-file check and the download-entry lookup.
 */
#include "browse/HomeListModel.h"

#include "core/GlobalVariables.h"
#include "core/library/HomeQueries.h"
#include "core/library/LibraryQueries.h"
#include "platform/Localization.h"

HomeListModel::HomeListModel(GlobalVariables& globals, bool tablet, QObject* parent)
    : QAbstractListModel(parent), gVars(globals), m_tablet(tablet) {}

void HomeListModel::reload() {
    beginResetModel();
    // Cleared inside the reset, so a tablet, or a missing database, ends with no items and an
    // empty header.
    m_items.clear();
    m_header.clear();
    if (!m_tablet && gVars.database()) {
        m_items = HomeQueries::rows(*gVars.database(), GlobalVariables::showWhichArticle()).value();
        m_header = HomeQueries::lastUpdatedText(*gVars.database());
    }
    endResetModel();
}

int HomeListModel::itemIndexOf(int row) const {
    const int index = row - kFirstItemRow;
    // Rows 0 and 1 give -1; row 2 gives 0; with 3 items row 5 gives 3, which is past the end, so
    // -1.
    return index >= 0 && index < m_items.size() ? index : -1;
}

FeedCellContents HomeListModel::cellAt(int itemIndex) const {
    if (itemIndex < 0 || itemIndex >= m_items.size())
        return {};
    const ItemRow& item = m_items[itemIndex];
    const QString badge =
        FeedCellData::badgeFor(item.publisher, GlobalVariables::isShowAdvertising(0x8000));
    const int cached =
        item.guid.isEmpty()
            ? 0
            : LibraryQueries::mediaFileExist(gVars.device().stringCachesPath, item.guid);
    const MediaDownloadEntry* entry =
        m_entryOf && !item.guid.isEmpty() ? m_entryOf(item.guid) : nullptr;
    return FeedCellData::itemCell(item, badge, entry, cached);
}

int HomeListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // A phone with 3 items has 2 + 3 = 5 rows, and with none still 2, the publishers and header
    // rows; a tablet always has 1.
    return m_tablet ? 1 : kFirstItemRow + int(m_items.size());
}

QVariant HomeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (row == kPublishersRow) {
        if (role == Qt::AccessibleTextRole)
            return localized("Publishers");
        return {};
    }
    if (row == kHeaderRow) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_header;
        return {};
    }
    const int item = itemIndexOf(row);
    if (item < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_items[item].title;
    case Qt::AccessibleTextRole:
        return FeedCellData::accessibleText(cellAt(item));
    case CellRole:
        return QVariant::fromValue(cellAt(item));
    default:
        return {};
    }
}

Qt::ItemFlags HomeListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The publishers and header rows stay enabled but not selectable, so only item rows can be
    // chosen.
    return itemIndexOf(index.row()) >= 0 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                         : Qt::ItemIsEnabled;
}
