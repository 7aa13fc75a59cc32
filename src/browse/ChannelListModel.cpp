#include "browse/ChannelListModel.h"

#include "core/GlobalVariables.h"
#include "core/library/LibraryQueries.h"
#include "core/library/SqlValue.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

QString text(SQLite::Statement& s, const char* column) {
    return QString::fromStdString(s.getColumn(column).getString());
}

ChannelRow channelOf(SQLite::Statement& s) {
    return {text(s, "id"), text(s, "title"), text(s, "pubDate"), text(s, "image")};
}

} // namespace

ChannelListModel::ChannelListModel(GlobalVariables& globals, QObject* parent)
    : QAbstractListModel(parent), gVars(globals) {}

void ChannelListModel::setPublisherId(const QString& publisherId) {
    m_publisherId = publisherId;
}

void ChannelListModel::reload() {
    beginResetModel();
    m_rows.clear();
    m_counts.clear();
    if (gVars.database) {
        try {
            SQLite::Statement rows(*gVars.database,
                                   "select * from Channels where deleted = 0 and publisher=?");
            SqlValue::bindText(rows, 1, m_publisherId);
            while (rows.executeStep())
                m_rows << channelOf(rows);
        } catch (const SQLite::Exception&) {
        }
    }
    for (const ChannelRow& row : std::as_const(m_rows))
        m_counts << LibraryQueries::getChannelItemCount(row.id);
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
    case Qt::AccessibleTextRole:
        return row.title;
    case CellRole:
        return QVariant::fromValue(FeedCellData::channelCell(row, m_counts[index.row()]));
    default:
        return {};
    }
}

std::optional<ChannelRow> ChannelListModel::channelAt(int row) const {
    if (!gVars.database || row < 0)
        return std::nullopt;
    try {
        SQLite::Statement one(*gVars.database,
                              "select * from Channels where deleted = 0 and publisher=? limit ?,1");
        SqlValue::bindText(one, 1, m_publisherId);
        SqlValue::bindText(one, 2, QString::number(row));
        if (one.executeStep())
            return channelOf(one);
    } catch (const SQLite::Exception&) {
    }
    return std::nullopt;
}

int ChannelListModel::itemCountAt(int row) const {
    const auto channel = channelAt(row);
    return channel ? LibraryQueries::getChannelItemCount(channel->id) : 0;
}

bool ChannelListModel::deleteRow(int row) {
    if (!gVars.database || row < 0)
        return false;
    auto& db = *gVars.database;
    QString id;
    try {
        SQLite::Statement lookUp(db, "select id from Channels where deleted = 0 and publisher=? "
                                     "limit ?,1");
        SqlValue::bindText(lookUp, 1, m_publisherId);
        SqlValue::bindText(lookUp, 2, QString::number(row));
        if (!lookUp.executeStep())
            return false;
        id = text(lookUp, "id");
    } catch (const SQLite::Exception&) {
        return false;
    }
    LibraryQueries::removeChannelFiles(id);
    for (const char* sql : {"update Items set deleted = 1 where channel=?",
                            "update Channels set deleted = 1 where id=?"}) {
        try {
            SQLite::Statement mark(db, sql);
            SqlValue::bindText(mark, 1, id);
            SqlValue::execute(mark);
        } catch (const SQLite::Exception&) {
        }
    }
    reload();
    return true;
}
