#pragma once

#include "core/FeedCellContents.h"
#include "core/library/RadioLibrary.h"

#include <QAbstractListModel>
#include <optional>

class GlobalVariables;

// The live station groups, one row each, in the database's order: the
// group's localized title and description, its picture, and a checkmark on
// the chosen row (kept by row number, as the list was when it was chosen).
class RadioChannelListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int CellRole = Qt::UserRole + 1;

    explicit RadioChannelListModel(GlobalVariables& gVars, QObject* parent = nullptr);

    void reload();
    void setCurrentRow(qint64 row);
    qint64 currentRow() const { return m_currentRow; }
    std::optional<RadioChannel> channelAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void failed(const QString& reason);

private:
    GlobalVariables& gVars;
    QList<RadioChannel> m_rows;
    qint64 m_currentRow = -1;
};
