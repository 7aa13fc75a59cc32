/*
 * Serves station groups read from the database to a list view: reload replaces all rows in one
 * model reset, and setCurrentRow moves the checkmark drawn through CellRole.
 */
#include "radio/RadioChannelListModel.h"

#include "core/GlobalVariables.h"
#include "platform/Localization.h"

RadioChannelListModel::RadioChannelListModel(GlobalVariables& globals, QObject* parent)
    : QAbstractListModel(parent), gVars(globals) {}

// With no database the list stays empty and nothing is reported; a failed query also empties it
// but emits failed with the library's message.
void RadioChannelListModel::reload() {
    beginResetModel();
    m_rows.clear();
    if (gVars.database()) {
        QString error;
        if (const auto rows = RadioLibrary::channels(*gVars.database(), &error))
            m_rows = *rows;
        else
            emit failed(error);
    }
    endResetModel();
}

// Only rows inside the list are repainted, so -1 or a row past the end is just stored; e.g. moving
// from 2 to 5 repaints rows 2 and 5.
void RadioChannelListModel::setCurrentRow(qint64 row) {
    const qint64 old = m_currentRow;
    m_currentRow = row;
    for (qint64 r : {old, row})
        if (r >= 0 && r < m_rows.size())
            emit dataChanged(index(int(r)), index(int(r)));
}

std::optional<RadioChannel> RadioChannelListModel::channelAt(int row) const {
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row];
}

// A flat list: child indexes have no rows.
int RadioChannelListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RadioChannelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const RadioChannel& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return localized(row.title);
    case Qt::AccessibleDescriptionRole:
        return localized(row.description);
    case CellRole: {
        FeedCellContents cell;
        cell.cellType = 0;
        cell.title = localized(row.title);
        cell.detail = localized(row.description);
        cell.imageUrl = row.image;
        cell.disclosure = false;
        cell.checkmark = index.row() == m_currentRow;
        return QVariant::fromValue(cell);
    }
    default:
        return {};
    }
}
