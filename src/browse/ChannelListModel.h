#pragma once

#include "core/FeedCellContents.h"

#include <QAbstractListModel>
#include <QList>
#include <optional>

class GlobalVariables;

// The live channels of one publisher, one row each, in the database's order.
// Rows hold their title as display and accessible text, and the row's
// contents (FeedCellContents) under CellRole. Main thread only.
class ChannelListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int CellRole = Qt::UserRole + 1;

    explicit ChannelListModel(GlobalVariables& gVars, QObject* parent = nullptr);

    void setPublisherId(const QString& publisherId);
    QString publisherId() const { return m_publisherId; }
    // Reads the rows again.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The channel stored at `row` now (not the row shown), or nothing.
    std::optional<ChannelRow> channelAt(int row) const;
    int itemCountAt(int row) const;

    // Deletes the channel at `row`: its items' cached files go, its items and
    // the channel are marked deleted. The one path of the context menu and
    // the Delete key. False when the row holds no channel.
    bool deleteRow(int row);

private:
    GlobalVariables& gVars;
    QString m_publisherId;
    QList<ChannelRow> m_rows;
    QList<int> m_counts;
};
