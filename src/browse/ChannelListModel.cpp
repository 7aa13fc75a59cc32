/*
 * Holds a snapshot of one publisher's live channels and each channel's item count, taken by
 * reload() and served to views through data(); a new publisher id shows only after the next
 * reload(). channelAt, itemCountAt and deleteRow instead query the database by row position at
 * call time, so they can differ from the snapshot until the next reload. With no open database the
 * list is empty and these lookups give nothing, zero or false.
 */
#include "browse/ChannelListModel.h"

#include "core/GlobalVariables.h"
#include "core/library/ChannelQueries.h"
#include "core/library/LibraryQueries.h"

#include <SQLiteCpp/Database.h>

ChannelListModel::ChannelListModel(GlobalVariables& globals, QObject* parent)
    : QAbstractListModel(parent), gVars(globals) {}

void ChannelListModel::setPublisherId(const QString& publisherId) {
    m_publisherId = publisherId;
}

void ChannelListModel::reload() {
    beginResetModel();
    // m_rows and m_counts are filled together, one count per row, because data() reads m_counts at
    // the same row index as m_rows.
    m_rows.clear();
    m_counts.clear();
    if (gVars.database()) {
        // A failed read shows an empty list.
        m_rows = ChannelQueries::liveChannels(*gVars.database(), m_publisherId).value();
        for (const ChannelRow& row : std::as_const(m_rows))
            m_counts << LibraryQueries::getChannelItemCount(*gVars.database(), row.id);
    }
    endResetModel();
}

int ChannelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChannelRow& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        return FeedCellData::accessibleText(FeedCellData::channelCell(row, m_counts[index.row()]));
    case CellRole:
        return QVariant::fromValue(FeedCellData::channelCell(row, m_counts[index.row()]));
    default:
        return {};
    }
}

std::optional<ChannelRow> ChannelListModel::channelAt(int row) const {
    if (!gVars.database() || row < 0)
        return std::nullopt;
    return ChannelQueries::channelAt(*gVars.database(), m_publisherId, row);
}

int ChannelListModel::itemCountAt(int row) const {
    const auto channel = channelAt(row);
    // This counts afresh from the database rather than reusing the count cached by reload().
    return channel ? LibraryQueries::getChannelItemCount(*gVars.database(), channel->id).value()
                   : 0;
}

bool ChannelListModel::deleteRow(int row) {
    if (!gVars.database() || row < 0)
        return false;
    auto& db = *gVars.database();
    const std::optional<ChannelRow> channel = ChannelQueries::channelAt(db, m_publisherId, row);
    if (!channel)
        return false;
    // The cached files are removed before the channel is marked, so they are gone even when the
    // mark then fails.
    LibraryQueries::removeChannelFiles(db, gVars.device().stringCachesPath, channel->id);
    // A failed mark leaves the channel listed, as the reload then shows.
    ChannelQueries::markDeleted(db, channel->id);
    // The reset tells attached views that the row is gone and that the rows below it have moved
    // up.
    reload();
    return true;
}
