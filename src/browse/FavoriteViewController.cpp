/*
 * Runs the favorites screen by building a list view over FavoriteListModel, with a delegate that
 * draws header rows as section titles and item rows as feed cells. The model is read again each
 * time the screen appears. Opening a row pushes an article made by the shared ScreenFactory, and
 * deleting a row removes its favorite mark in the database, then reloads. In Edit mode, the table
 * and the model are switched together, so hits and drawing agree.
 */
#include "browse/FavoriteViewController.h"

#include "browse/FavoriteListModel.h"
#include "browse/SectionHeaderDelegate.h"
#include "core/ContentClients.h"
#include "core/FeedViewCell.h"
#include "core/GlobalVariables.h"
#include "core/LibraryListWiring.h"
#include "core/ScreenFactory.h"
#include "core/SocialHelper.h"
#include "core/ThumbnailLoader.h"
#include "core/library/FavoriteQueries.h"
#include "platform/BarButtonItem.h"
#include "platform/LibraryListView.h"
#include "platform/Localization.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/PullToRefresh.h"
#include "platform/TabBarItem.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// Header rows as section titles, item rows as list cells, grey on every
// second row of a section.
class FavoriteRowDelegate : public QStyledItemDelegate {
public:
    FavoriteRowDelegate(FeedViewCell* cell, QObject* parent)
        : QStyledItemDelegate(parent), m_cell(cell),
          m_header(new SectionHeaderDelegate(FavoriteListModel::SectionTitleRole, this)) {}

    // Header and item rows have different heights, which is why the table is told that item sizes
    // are not uniform.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return isHeader(index) ? m_header->sizeHint(option, index)
                               : m_cell->sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (isHeader(index)) {
            m_header->paint(painter, option, index);
            return;
        }
        // The grey fill goes down before the cell paints, so the cell draws over it.
        if (index.data(FavoriteListModel::OddInSectionRole).toBool())
            painter->fillRect(option.rect, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
        m_cell->paint(painter, option, index);
    }

private:
    static bool isHeader(const QModelIndex& index) {
        // Only header rows give a valid SectionTitleRole.
        return index.data(FavoriteListModel::SectionTitleRole).isValid();
    }
    FeedViewCell* m_cell;
    SectionHeaderDelegate* m_header;
};

} // namespace

// The thumbnail loader shares the global clock and the content clients' picture source.
FavoriteViewController::FavoriteViewController(QObject* parent)
    : ViewController(parent), gVars(*GlobalVariables::getInstance()),
      m_model(new FavoriteListModel(gVars, this)),
      m_thumbnails(new ThumbnailLoader(gVars.clock(), gVars.contentClients().pictures(), this)),
      m_pull(new PullToRefresh(this)) {
    setTitle(localized("My Favorites"));
    tabBarItem()->setTitle(localized("Favorite"));
    tabBarItem()->setImageName("favorite");
}

FavoriteViewController::~FavoriteViewController() = default;

bool FavoriteViewController::isTablet() const {
    return gVars.platform().device.idiom == DeviceIdiom::Tablet;
}

QWidget* FavoriteViewController::loadView() {
    auto* view = new QWidget;
    view->setAccessibleName(localized("My Favorites"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list view needs a PullToRefresh, but pulling is disabled here.
    m_table = new LibraryListView(*m_pull, view);
    m_table->setAccessibleName(localized("My Favorites"));
    m_table->setPullEnabled(false);
    m_table->setUniformItemSizes(false);
    m_cell = new FeedViewCell(*m_thumbnails, FavoriteListModel::CellRole, isTablet(), m_table);
    m_cell->setRowHeight(isTablet() ? 60 : 52);
    m_table->setItemDelegate(new FavoriteRowDelegate(m_cell, m_table));
    m_table->setModel(m_model);
    // A hit counts only on an item row. The point, taken within the row, is tested against the
    // delete-control rectangle from the same layout the cell draws with at the row's current size.
    m_table->hitsDeleteControl = [this](const QModelIndex& index, const QPoint& inRow) {
        const QRect row = m_table->visualRect(index);
        return m_model->positionOf(index.row()).has_value() &&
               FeedViewCell::layoutFor(1, row.height(), row.width(), isTablet())
                   .deleteControl.contains(inRow);
    };
    layout->addWidget(m_table);
    LibraryListWiring::Handlers handlers; // favorites have no refresh
    handlers.openRow = [this](int row) { didSelectRow(row); };
    handlers.deleteRow = [this](int row) { commitDelete(row); };
    LibraryListWiring::connectTable(*m_table, *m_thumbnails, this, handlers);
    return view;
}

// The boolean result of reload is dropped on purpose.
void FavoriteViewController::reloadData() {
    // A library that cannot be read shows no favorites; the failure is reported where it happened.
    m_model->reload();
}

ItemRowList FavoriteViewController::getAllFavoriteItems(const QString& guid,
                                                        std::optional<ItemRow>* current) const {
    const ItemRowList all = m_model->allFavorites();
    if (current) {
        // Starting from none means a guid with no favorite leaves current empty. The first match
        // in screen order wins.
        current->reset();
        for (const ItemRow& item : all) {
            if (item.guid == guid) {
                *current = item;
                break;
            }
        }
    }
    return all;
}

void FavoriteViewController::didSelectRow(int row) {
    const auto position = m_model->positionOf(row);
    NavigationController* nav = navigationController();
    ScreenFactory* screens = gVars.screens();
    // Header rows and a missing ScreenFactory open nothing.
    if (!position || !screens)
        return;
    // The article already open stays the one shown.
    if (nav && articleView && nav->viewControllers().contains(articleView.data()))
        return;
    const ItemRow tapped = m_model->itemsOf(position->section)[position->index];
    std::optional<ItemRow> current;
    const ItemRowList favorites = getAllFavoriteItems(tapped.guid, &current);
    // The previous article is released before a new one takes its place.
    screens->releaseArticle(articleView);
    // The tapped row is always in the list, so value_or falls back to it only if no match was
    // found.
    articleView = screens->articleScreen(
        tapped.guid, m_model->sections()[position->section].shortName, tapped.channel,
        localized("Favorite"), current.value_or(tapped), favorites, this);
    // Without a navigation controller, the article is made but not shown.
    if (articleView && nav) {
        articleView->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(articleView);
    }
}

void FavoriteViewController::commitDelete(int row) {
    const auto position = m_model->positionOf(row);
    if (!position || !gVars.database())
        return;
    // The guid comes from the row's data, never from what a view shows.
    const QString guid = m_model->itemsOf(position->section)[position->index].guid;
    FavoriteQueries::removeFavorite(*gVars.database(), guid);
    // The whole model is rebuilt, so every row of the removed guid disappears at once.
    reloadData();
}

bool FavoriteViewController::isEditing() const {
    // Before the view is loaded there is no table, so the screen reports that it is not editing.
    return m_table && m_table->isEditing();
}

void FavoriteViewController::editButtonPressed() {
    // Asking for the view loads it, so m_table exists before it is used below.
    view();
    const bool editing = !m_table->isEditing();
    // The table and the model must switch together: the table decides where the delete control is
    // hit, and the model decides whether it is drawn.
    m_table->setEditing(editing);
    m_model->setEditing(editing);
    updateEditButton();
}

void FavoriteViewController::updateEditButton() {
    // The button is made once and installed in the bar. Later calls only change its title.
    if (!m_editButton) {
        m_editButton = new BarButtonItem(
            QString(), [this] { editButtonPressed(); }, this);
        navigationItem()->setRightBarButtonItem(m_editButton);
    }
    m_editButton->setTitle(isEditing() ? localized("Done") : localized("Edit"));
}

void FavoriteViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    gVars.updateDisableIdleTimer();
    // Coming back from the article ends its playback.
    if (ScreenFactory* screens = gVars.screens())
        screens->releaseArticle(articleView);
    updateEditButton();
    // The list is read again on every appearance, so it matches the library at that moment.
    reloadData();
    SocialHelper::beginLogPageView(kPageView);
}

void FavoriteViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // This closes the page-view log opened in viewWillAppear.
    SocialHelper::endLogPageView(kPageView);
}
