/*
 * Runs an item list screen that shows ItemListModel rows through LibraryListView, with thumbnails,
 * pull-to-refresh and a download-all job. The list is in channel mode when m_items is empty and in
 * given-list mode otherwise. reloadData pushes the public fields and m_items into the model, then
 * copies the model's items back. On a tablet with an owner, host() sends the bar button and
 * navigation to the owner, because the list is its pane. Opening an article or leaving the screen
 * stops a running download-all.
 */
#include "browse/FeedViewController.h"

#include "browse/CategoryViewController.h"
#include "browse/DownloadAllJob.h"
#include "browse/ItemListModel.h"
#include "core/ContentClients.h"
#include "core/FeedViewCell.h"
#include "core/GlobalVariables.h"
#include "core/LibraryListWiring.h"
#include "core/ScreenFactory.h"
#include "core/SocialHelper.h"
#include "core/ThumbnailLoader.h"
#include "platform/BarButtonItem.h"
#include "platform/LibraryListView.h"
#include "platform/Localization.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/PullToRefresh.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// This many milliseconds after a pull starts the owner's refresh, the pull is ended, whether or
// not the refresh has finished.
constexpr qint64 kPullDoneMs = 2000;
}

FeedViewController::FeedViewController(const ItemRowList&, qint64 index, const QString& title,
                                       QObject* parent)
    : ViewController(parent), itemIndex(index), gVars(*GlobalVariables::getInstance()),
      m_initialTitle(title), m_model(new ItemListModel(gVars, this)),
      m_thumbnails(new ThumbnailLoader(gVars.clock(), gVars.contentClients().pictures(), this)),
      m_pull(new PullToRefresh(this)), m_download(new DownloadAllJob(gVars, this)) {
    // These callbacks are read when the job runs, so they see the list and bar as they are at the
    // press.
    m_download->listItems = [this] { return downloadItems(); };
    m_download->rightBarItem = [this] { return getRightBarItem(); };
    // The model looks up each row's download progress by guid, straight from the job's entries.
    m_model->setDownloadEntries([this](const QString& guid) { return m_download->entryOf(guid); });
    m_download->showIn(
        this, [this] { reloadData(); }, [this] { return m_table ? m_table->viewport() : nullptr; });
    LibraryListWiring::connectPull(*m_pull, this, LibraryListWiring::of(this));
}

FeedViewController::~FeedViewController() = default;

bool FeedViewController::isTablet() const {
    return gVars.platform().device.idiom == DeviceIdiom::Tablet;
}

ViewController* FeedViewController::host() {
    // A tablet whose owner is gone, and every phone, uses the list itself.
    return isTablet() && parentDelegate ? parentDelegate.data() : this;
}

QWidget* FeedViewController::loadView() {
    auto* view = new QWidget;
    view->setAccessibleName(title());
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_sectionHeader = new QLabel(view);
    m_sectionHeader->setTextFormat(Qt::PlainText);
    m_sectionHeader->setContentsMargins(10, 4, 10, 4);
    m_sectionHeader->setAutoFillBackground(true);
    m_sectionHeader->setBackgroundRole(QPalette::AlternateBase);
    // The header stays hidden until reloadData decides whether it is shown.
    m_sectionHeader->hide();
    layout->addWidget(m_sectionHeader);
    m_table = new LibraryListView(*m_pull, view);
    m_table->setAccessibleName(localized("Articles"));
    m_cell = LibraryListWiring::showRows(*m_table, m_model, *m_thumbnails, ItemListModel::CellRole,
                                         isTablet(), QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    layout->addWidget(m_table);
    LibraryListWiring::connectTable(*m_table, *m_thumbnails, this, LibraryListWiring::of(this));
    return view;
}

void FeedViewController::setItems(const ItemRowList& items) {
    // A non-empty list switches to given-list mode, and an empty one returns to channel mode.
    m_items = items;
}

void FeedViewController::showSearchResult(const ItemRowList& items, const QString& title,
                                          NavigationController* nav, QWidget* field) {
    setItems(items);
    // A new answer starts at its first row, wherever the last one was left.
    if (m_table && m_table->selectionModel())
        m_table->selectionModel()->clear();
    // This is read before the reload and push, while the field still holds the focus as the user
    // left it.
    const bool takeFocus = field && field->hasFocus() && !items.isEmpty();
    // A result is no channel's: one that found nothing lists nothing, not
    // the channel opened before under the search's title.
    stringChannelId.clear();
    stringSectionTitle = title;
    // On a tablet the pane is already shown, so only its rows change. A phone also takes the title
    // and the push.
    if (isTablet()) {
        reloadData();
    } else {
        setTitle(title);
        reloadData();
        // A second answer refills the list that is already shown.
        if (nav && !nav->viewControllers().contains(this))
            nav->pushViewController(this);
    }
    if (takeFocus && m_table && m_table->isVisible())
        m_table->setFocus(Qt::OtherFocusReason);
}

void FeedViewController::reloadData() {
    m_model->setChannelId(stringChannelId);
    m_model->setItems(m_items);
    m_model->setPublisher(stringPublisher);
    m_model->reload();
    // m_items mirrors what the model kept, so later reloads and the download-all use the same
    // rows.
    m_items = m_model->items();
    if (m_sectionHeader) {
        // On a phone the title goes into the screen title, not the header.
        const bool shown = isTablet() && !stringSectionTitle.isEmpty();
        m_sectionHeader->setText(stringSectionTitle);
        m_sectionHeader->setVisible(shown);
    }
}

void FeedViewController::didSelectRow(int row) {
    // On a tablet the list is a pane of its owner, whose navigation carries the article.
    NavigationController* nav = host()->navigationController();
    // The article already open (a second activation of a row) stays the one shown.
    if (nav && articleView && nav->viewControllers().contains(articleView.data()))
        return;
    // In given-list mode the rows can come from different channels, so the opening carries the
    // row's own publisher and channel.
    const auto opening = m_model->openingAt(row, stringPublisher);
    if (!opening)
        return;
    // The tapped row's publisher and channel become the screen's, and the badges follow.
    if (isGivenListMode()) {
        stringPublisher = opening->publisher;
        stringChannelId = opening->channelId;
        m_model->setPublisher(stringPublisher);
    }
    // The previous article is freed before a new one is made, even when no ScreenFactory can make
    // another.
    if (articleView)
        articleView->deleteLater();
    ScreenFactory* screens = gVars.screens();
    if (!screens)
        return;
    articleView = screens->articleScreen(opening->guid, stringPublisher, stringChannelId, title(),
                                         opening->item, opening->items, this);
    if (nav) {
        articleView->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(articleView);
    }
    // Opening an article ends a running download-all. This is reached only when a ScreenFactory
    // exists.
    stopDownloadQueue();
}

void FeedViewController::commitDelete(int row) {
    m_model->deleteRow(row);
    // The copy is resynced so that a given list does not bring the deleted row back on the next
    // reload.
    m_items = m_model->items();
}

void FeedViewController::viewDidLoad() {
    m_downloadButton = BarButtonItem::withImage(
        "download", [this] { downloadFeeds(); }, this);
    m_downloadButton->setAccessibleName(localized("Download All"));
    // On a tablet the list is a pane: its button sits in the owner's bar.
    host()->navigationItem()->setRightBarButtonItem(m_downloadButton);
}

BarButtonItem* FeedViewController::getRightBarItem() {
    return host()->navigationItem()->rightBarButtonItem();
}

ItemRowList FeedViewController::downloadItems() const {
    return isGivenListMode() ? m_items : m_model->channelItems();
}

void FeedViewController::downloadFeeds() {
    m_download->downloadFeeds();
}

void FeedViewController::stopDownloadQueue() {
    m_download->stopDownloadQueue();
}

void FeedViewController::reloadTableViewDataSource() {
    // The flag stays set until doneLoadingTableViewData, which is not tied to the owner finishing.
    m_reloading = true;
    // The channel list refreshes only the channel at itemIndex. Any other owner runs its own
    // callback, if set.
    if (auto* channels = qobject_cast<CategoryViewController*>(parentDelegate.data()))
        channels->refreshOneCategory(itemIndex);
    else if (onOwnerRefresh)
        onOwnerRefresh();
    m_pull->finishLoadingAfter(gVars.clock(), kPullDoneMs);
}

void FeedViewController::doneLoadingTableViewData() {
    m_reloading = false;
    // The pull records when it ended, then the rows are read again, including anything the owner
    // refreshed.
    m_pull->doneLoading(gVars.clock().now());
    reloadData();
}

void FeedViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    gVars.updateDisableIdleTimer();
    // Coming back from the article ends its playback.
    if (ScreenFactory* screens = gVars.screens())
        screens->releaseArticle(articleView);
    SocialHelper::beginLogPageView(stringChannelName);
}

void FeedViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Rows are read again each time the list is shown, after it appears.
    reloadData();
}

void FeedViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Leaving the screen stops a running download-all before the page-view log is closed.
    stopDownloadQueue();
    SocialHelper::endLogPageView(stringChannelName);
}
