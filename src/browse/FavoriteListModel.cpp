/*
 * Shows the favorites as one flat list model where each publisher section is a header row followed
 * by its items. reload rebuilds two parallel lists, m_sections and m_items, and m_items[i] always
 * holds the items of m_sections[i]. placeOf turns a flat row into a section and a place, and rowOf
 * turns it back. data, flags and cellOf all answer through that mapping. The editing flag only
 * changes how the item cells are drawn.
 */
#include "browse/FavoriteListModel.h"

#include "core/GlobalVariables.h"

FavoriteListModel::FavoriteListModel(GlobalVariables& globals, QObject* parent)
    : QAbstractListModel(parent), gVars(globals) {}

// The whole model resets at once, so views never see half-filled lists. A failed items query still
// appends its result, which keeps both lists aligned while the return value turns false.
bool FavoriteListModel::reload() {
    beginResetModel();
    m_sections.clear();
    m_items.clear();
    bool ok = gVars.database() != nullptr;
    if (ok) {
        const auto sections = FavoriteQueries::sections(*gVars.database());
        ok = sections.ok();
        for (const FavoriteSection& section : sections.value()) {
            const auto items = FavoriteQueries::items(*gVars.database(), section.publisherId);
            ok = ok && items.ok();
            m_sections.append(section);
            m_items.append(items.value());
        }
    }
    endResetModel();
    return ok;
}

void FavoriteListModel::setEditing(bool editing) {
    if (m_editing == editing)
        return;
    m_editing = editing;
    // Every item cell's disclosure and delete control depend on m_editing, so all rows repaint. An
    // empty list has no valid index(-1), so it is skipped.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {CellRole});
}

// Each section takes count + 1 rows, with its header first. With sections of 2 and 3 items, row 3
// is section 1's header (index -1), row 4 gives {1, 0}, and row 7 gives none.
std::optional<FavoriteListModel::Position> FavoriteListModel::placeOf(int row) const {
    int first = 0; // the section's header row
    for (int section = 0; section < m_sections.size(); ++section) {
        const int count = int(m_items[section].size());
        if (row >= first && row <= first + count)
            return Position{section, row - first - 1};
        first += count + 1;
    }
    return std::nullopt;
}

std::optional<FavoriteListModel::Position> FavoriteListModel::positionOf(int row) const {
    const auto place = placeOf(row);
    if (!place || place->index < 0)
        return std::nullopt;
    return place;
}

// This is the inverse of placeOf, skipping each earlier section's header and items. For example,
// {1, 0} with a 2-item section first gives 3 + 1 + 0 = 4.
int FavoriteListModel::rowOf(const Position& position) const {
    int row = 0;
    for (int section = 0; section < position.section && section < m_sections.size(); ++section)
        row += int(m_items[section].size()) + 1;
    return row + 1 + position.index;
}

// Sections are joined in their shown order, so the result matches the rows from top to bottom.
ItemRowList FavoriteListModel::allFavorites() const {
    ItemRowList all;
    for (const ItemRowList& items : m_items)
        all += items;
    return all;
}

FeedCellContents FavoriteListModel::cellOf(const Position& position) const {
    const ItemRow& item = m_items[position.section][position.index];
    // The badge follows the section's publisher, found by its place.
    const QString badge = FeedCellData::badgeFor(m_sections[position.section].publisherId, false);
    FeedCellContents cell = FeedCellData::itemCell(item, badge, nullptr, 0);
    cell.videoIcon = false;
    // The disclosure arrow and the delete control swap with the editing mode.
    cell.disclosure = !m_editing;
    cell.deleteControl = m_editing;
    return cell;
}

int FavoriteListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so no row has children.
    if (parent.isValid())
        return 0;
    int rows = 0;
    for (const ItemRowList& items : m_items)
        rows += int(items.size()) + 1;
    return rows;
}

QVariant FavoriteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto position = placeOf(index.row());
    if (!position)
        return {};
    // Header rows answer only with their section title. Item rows return nothing for
    // SectionTitleRole, and the row delegate relies on that to tell the two apart.
    if (position->index < 0) {
        if (role == SectionTitleRole || role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_sections[position->section].title;
        return {};
    }
    const ItemRow& item = m_items[position->section][position->index];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title;
    case CellRole:
        return QVariant::fromValue(cellOf(*position));
    case OddInSectionRole:
        // The count restarts in each section: index 1 of every section is grey, whatever row it
        // sits on.
        return position->index % 2 == 1;
    default:
        return {};
    }
}

Qt::ItemFlags FavoriteListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Header rows stay enabled but cannot be selected.
    return positionOf(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}
