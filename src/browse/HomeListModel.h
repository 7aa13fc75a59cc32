#pragma once

#include "core/FeedCellContents.h"
#include "core/ItemRow.h"

#include <QAbstractListModel>
#include <functional>

class GlobalVariables;
struct MediaDownloadEntry;

// The rows of the home table. Row 0 holds the publisher buttons. On a phone
// row 1 is the items' section header ("Last updated ..."; empty without
// items) and the newest items of the home list follow from row 2, each drawn
// by FeedViewCell with its publisher's badge; on a tablet the items are in
// the item pane and the table has row 0 only. Main thread only.
class HomeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int CellRole = Qt::UserRole + 1;
    static constexpr int kPublishersRow = 0;
    static constexpr int kHeaderRow = 1;
    static constexpr int kFirstItemRow = 2;

    HomeListModel(GlobalVariables& gVars, bool tablet, QObject* parent = nullptr);

    // Reads the list of the current filter and the header again.
    void reload();
    // The download-all entries the rows show their state from.
    void setDownloadEntries(std::function<const MediaDownloadEntry*(const QString& guid)> lookUp) {
        m_entryOf = std::move(lookUp);
    }

    const ItemRowList& items() const { return m_items; }
    QString headerText() const { return m_header; }
    // The item index of a table row, or -1 for the publisher and header rows.
    int itemIndexOf(int row) const;
    int rowOfItem(int itemIndex) const { return kFirstItemRow + itemIndex; }

    // What the item at `itemIndex` shows.
    FeedCellContents cellAt(int itemIndex) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    GlobalVariables& gVars;
    bool m_tablet;
    ItemRowList m_items;
    QString m_header;
    std::function<const MediaDownloadEntry*(const QString&)> m_entryOf;
};
