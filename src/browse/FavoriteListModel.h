#pragma once

#include "core/FeedCellContents.h"
#include "core/ItemRow.h"
#include "core/library/FavoriteQueries.h"

#include <QAbstractListModel>
#include <QList>
#include <optional>

class GlobalVariables;

// The rows of the favorites screen: for each publisher section (publishers
// below 900, in id order) a header row with the publisher's name, followed by
// that publisher's favorites, newest first, each guid once. Item rows hold
// their title as display and accessible text and their contents under
// CellRole; header rows hold their title under SectionTitleRole.
// Main thread only.
class FavoriteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int CellRole = Qt::UserRole + 1;
    static constexpr int SectionTitleRole = Qt::UserRole + 2;
    // Even rows of a section are clear, odd ones grey.
    static constexpr int OddInSectionRole = Qt::UserRole + 3;

    explicit FavoriteListModel(GlobalVariables& gVars, QObject* parent = nullptr);

    // Reads the sections and their favorites again. False when the library
    // could not be read (the list is then empty).
    bool reload();
    // Rows show the delete control of the editing mode.
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

    struct Position {
        int section = -1;
        int index = -1; // within the section
    };
    // The favorite shown at `row`; none for a header row.
    std::optional<Position> positionOf(int row) const;
    int rowOf(const Position& position) const;
    const QList<FavoriteSection>& sections() const { return m_sections; }
    const ItemRowList& itemsOf(int section) const { return m_items[section]; }
    // Every favorite of every section, in screen order: the article's next list.
    ItemRowList allFavorites() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The section `row` falls in and its place there, -1 for the header row;
    // none past the last row.
    std::optional<Position> placeOf(int row) const;
    FeedCellContents cellOf(const Position& position) const;

    GlobalVariables& gVars;
    QList<FavoriteSection> m_sections;
    QList<ItemRowList> m_items; // one list per section
    bool m_editing = false;
};
