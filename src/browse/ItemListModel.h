#pragma once

#include "core/FeedCellContents.h"
#include "core/ItemRow.h"
#include "core/MediaDownloadEntry.h"

#include <QAbstractListModel>
#include <functional>
#include <optional>

class GlobalVariables;

// What opening an article from a list hands the article screen.
struct ArticleOpening {
    QString guid;
    ItemRow item;      // the tapped item
    ItemRowList items; // the whole list, in screen order, for next-article navigation
    QString publisher; // short name the article screen is given
    QString channelId;
};

// The items of an item list, newest first, in one of two modes: the stored
// items of one channel (channel mode), or a list handed over by another
// screen (given-list mode, while that list is not empty). Rows hold their
// title as display and accessible text and their contents under CellRole.
// Main thread only.
class ItemListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int CellRole = Qt::UserRole + 1;

    explicit ItemListModel(GlobalVariables& gVars, QObject* parent = nullptr);

    void setChannelId(const QString& channelId);
    QString channelId() const { return m_channelId; }
    // The given list; an empty one (or none) is channel mode.
    void setItems(const ItemRowList& items);
    const ItemRowList& items() const { return m_items; }
    bool isGivenListMode() const { return !m_items.isEmpty(); }
    // The publisher whose badge every row shows (short name).
    void setPublisher(const QString& shortName);
    // The download-all entries the rows show their state from.
    void setDownloadEntries(std::function<const MediaDownloadEntry*(const QString& guid)> lookUp);

    // Reads the rows again; a given list loses the items deleted meanwhile.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    ItemRow rowAt(int row) const;

    // The article the row opens and its list, or nothing for a row that has
    // no stored item (channel mode).
    std::optional<ArticleOpening> openingAt(int row, const QString& publisher,
                                            const QString& channelName = QString()) const;

    // Deletes the row's own item: its cached files go and every row of its
    // guid is marked deleted; a given list also drops the element. The one
    // path of the context menu and the Delete key. False for no item.
    bool deleteRow(int row);

    // The whole channel, newest first (also the download-all list).
    ItemRowList channelItems() const;

private:
    GlobalVariables& gVars;
    QString m_channelId;
    QString m_badge = "sPicture.png";
    ItemRowList m_items;
    ItemRowList m_rows;
    std::function<const MediaDownloadEntry*(const QString&)> m_entryOf;
};
