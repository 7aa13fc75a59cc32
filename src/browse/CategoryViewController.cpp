/*
 * The publisher's channel list screen, with the channel's item pane beside it on a tablet. The
 * constructor makes the refresh job and its request object, the channel model, the thumbnail
 * loader and one FeedViewController, which every channel and search result reuses. The job's
 * signals drive the overlays, the activity indicator, the phone's refresh image and the model
 * reloads. loadChannel works from stringPublisher and stringPublisherId. Selecting a row fills the
 * shared feed controller, which is pushed on a phone and sits in the pane on a tablet. A search
 * goes to the server, or to the device library when the network is "NO".
 */
#include "browse/CategoryViewController.h"

#include "browse/ArticleSearchField.h"
#include "browse/ChannelListModel.h"
#include "browse/ContentListRequests.h"
#include "browse/FeedViewController.h"
#include "browse/RSSTabBarController.h"
#include "browse/RefreshJob.h"
#include "core/ContentClients.h"
#include "core/ContentQuery.h"
#include "core/FeedViewCell.h"
#include "core/GlobalVariables.h"
#include "core/LibraryListWiring.h"
#include "core/SocialHelper.h"
#include "core/ThumbnailLoader.h"
#include "core/library/DeviceSearch.h"
#include "core/library/LibraryQueries.h"
#include "platform/ActivityIndicator.h"
#include "platform/BarButtonItem.h"
#include "platform/EscapeCloser.h"
#include "platform/KeyShortcuts.h"
#include "platform/LibraryListView.h"
#include "platform/Localization.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/PullToRefresh.h"
#include "platform/TabBarItem.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// How long the pull-to-refresh indicator stays before it finishes by itself.
constexpr qint64 kPullDoneMs = 3000;
// Applies only on a tablet, where the channel column sits beside the pane.
constexpr int kChannelColumnWidth = 320;
} // namespace

CategoryViewController::CategoryViewController(QObject* parent)
    : ViewController(parent), gVars(*GlobalVariables::getInstance()),
      m_requests(std::make_unique<ContentListRequests>(gVars.contentClients().lists())),
      m_refresh(std::make_unique<RefreshJob>(gVars, *m_requests)),
      m_model(new ChannelListModel(gVars, this)),
      m_thumbnails(new ThumbnailLoader(gVars.clock(), gVars.contentClients().pictures(), this)),
      m_pull(new PullToRefresh(this)),
      m_feedViewController(new FeedViewController({}, -1, QString(), this)) {
    setTitle(localized("Home"));
    tabBarItem()->setTitle(localized("Home"));
    tabBarItem()->setImageName("home");
    m_feedViewController->parentDelegate = this;
    if (isTablet())
        navigationItem()->setTitle(localized("Home"));
    LibraryListWiring::connectPull(*m_pull, this, LibraryListWiring::of(this));

    RefreshJob* job = m_refresh.get();
    connect(job, &RefreshJob::textOverlay, this, [this](const QString& text) { showText(text); });
    connect(job, &RefreshJob::spinnerOverlay, this,
            [this](const QString& text) { GlobalVariables::showHudLabel(text, overlayView(), 2); });
    connect(job, &RefreshJob::activityChanged, this, &CategoryViewController::setActivity);
    connect(job, &RefreshJob::downloadingChanged, this, [this](bool downloading) {
        // m_refreshButton is null until viewDidLoad, and on a tablet the button is never put in
        // the bar, so only the phone's image follows the download state.
        if (!isTablet() && m_refreshButton)
            m_refreshButton->setImageName(downloading ? "stopRefresh" : "refresh");
    });
    connect(job, &RefreshJob::channelsChanged, this, [this] {
        m_model->reload();
        if (!isTablet())
            return;
        // An empty pane gets the first channel; the channel or search result
        // it shows lists what the refresh stored.
        if (m_feedViewController->stringChannelId.isEmpty() &&
            !m_feedViewController->isGivenListMode())
            showFirstChannelInPane();
        else
            m_feedViewController->reloadData();
    });
    // Items stored by a refresh reach whichever list the feed controller currently shows.
    connect(job, &RefreshJob::itemsChanged, m_feedViewController, &FeedViewController::reloadData);
}

CategoryViewController::~CategoryViewController() {
    // The job's requests answer through the requests object: it goes first.
    m_refresh.reset();
    m_requests.reset();
}

bool CategoryViewController::isTablet() const {
    return gVars.platform().device.idiom == DeviceIdiom::Tablet;
}

void CategoryViewController::showText(const QString& text, int delay) {
    GlobalVariables::showHudText(text, overlayView(), delay);
}

void CategoryViewController::setActivity(bool animating) {
    // The activity indicator may be absent, and then the change is dropped.
    if (gVars.activityIndicator())
        gVars.activityIndicator()->setAnimating(animating);
}

BarButtonItem* CategoryViewController::getRightBarItem() {
    return navigationItem()->rightBarButtonItem();
}

QWidget* CategoryViewController::loadView() {
    auto* view = new QWidget;
    view->setAccessibleName(localized("Channels"));
    m_listColumn = new QWidget(view);
    auto* column = new QVBoxLayout(m_listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_table = new LibraryListView(*m_pull, m_listColumn);
    m_table->setAccessibleName(localized("Channels"));
    m_cell =
        LibraryListWiring::showRows(*m_table, m_model, *m_thumbnails, ChannelListModel::CellRole,
                                    isTablet(), QColor::fromRgbF(0.97f, 0.97f, 0.97f));
    column->addWidget(m_table);
    // After the list's own keeping of its row, which this corrects.
    connect(m_model, &QAbstractItemModel::modelReset, this,
            &CategoryViewController::showPaneChannelInList);
    LibraryListWiring::connectTable(*m_table, *m_thumbnails, this, LibraryListWiring::of(this));

    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_listColumn);
    // On a tablet the channel column is fixed at 320 pixels and the pane takes all the remaining
    // width (stretch 1). A phone shows the list alone.
    if (isTablet()) {
        m_listColumn->setFixedWidth(kChannelColumnWidth);
        layout->addWidget(m_feedViewController->view(), 1);
    }
    // The desktop's usual Find key brings the search bar up even while the
    // setting keeps it hidden.
    KeyShortcuts::offer(
        view, nullptr, [] { return localized("Find"); }, {QKeySequence(QKeySequence::Find)},
        [this] { showSearchBox(true); });
    // Escape gives a search up where it stands, as on the home screen, before
    // it may lead back to the publishers.
    new EscapeCloser(
        view,
        [this] {
            // Escape is taken only while the field has focus or holds text. Otherwise it passes
            // on, for example to go back to the publishers.
            return m_searchBox && (m_searchBox->hasFocus() || !m_searchBox->text().isEmpty());
        },
        [this] { searchBarCancelButtonClicked(); });
    return view;
}

void CategoryViewController::viewDidLoad() {
    // Made on every idiom. The phone puts it in the bar, and the downloading signal switches its
    // image.
    m_refreshButton = BarButtonItem::withImage(
        "refresh", [this] { refreshCategory(); }, this);
    m_refreshButton->setAccessibleName(localized("Refresh"));
    m_refreshButton->setShortcuts(KeyShortcuts::refresh());
    m_backButton = BarButtonItem::withImage(
        "BackWhite", [this] { backToPublisher(); }, this);
    m_backButton->setAccessibleName(localized("Publishers"));
    m_backButton->setShortcuts(KeyShortcuts::back());
    navigationItem()->setLeftBarButtonItem(m_backButton);
    // On a tablet the right-hand side of the bar belongs to the item pane.
    if (!isTablet())
        navigationItem()->setRightBarButtonItem(m_refreshButton);
    m_loaded = true;
    loadChannel();
}

void CategoryViewController::loadChannel() {
    // Without a database, or with an unknown short name, the name is empty, and the bar then shows
    // the short name itself.
    const QString name =
        gVars.database()
            ? LibraryQueries::getPublisherTitleByShortName(*gVars.database(), stringPublisher)
                  .value()
            : QString();
    navigationItem()->setTitle(name.isEmpty() ? stringPublisher : name);
    // The job and the model switch to the new publisher before the reload, so the rows are this
    // publisher's channels.
    m_refresh->setPublisher(stringPublisher, stringPublisherId);
    m_model->setPublisherId(stringPublisherId);
    m_model->reload();
    // The search of the publisher shown before is not this one's.
    if (m_searchBox)
        m_searchBox->clear();
    if (isTablet())
        showFirstChannelInPane();
    emit channelLoaded(stringPublisher);
}

void CategoryViewController::showFirstChannelInPane() {
    // A publisher without stored channels yet leaves the pane empty, not on
    // the channel of the publisher shown before; its channels' arrival fills
    // it. A search result shown before is the former publisher's: it goes.
    const auto first = m_model->channelAt(0);
    FeedViewController* pane = m_feedViewController;
    // Stops the previous channel's downloads and empties the pane before pointing it at the new
    // channel.
    pane->stopDownloadQueue();
    pane->setItems({});
    pane->stringSectionTitle.clear();
    // With no first channel, the index is -1 and the channel id is empty, the same as the
    // constructor's empty pane.
    pane->itemIndex = first ? 0 : -1;
    pane->stringPublisher = stringPublisher;
    pane->stringChannelId = first ? first->id : QString();
    pane->reloadData();
    showPaneChannelInList();
}

void CategoryViewController::showPaneChannelInList() {
    // The channel highlighted is the one the pane lists, whichever way it
    // got there; a search result in the pane is no channel's.
    if (!isTablet() || !m_table || !m_table->selectionModel())
        return;
    // A search result gives an empty id, which skips the loop and clears the selection.
    const QString shown =
        m_feedViewController->isGivenListMode() ? QString() : m_feedViewController->stringChannelId;
    // A linear scan of the rows. For example, when the pane lists the channel in row 3, that row
    // becomes current, replacing any earlier selection.
    for (int row = 0; !shown.isEmpty() && row < m_model->rowCount(); ++row) {
        const auto channel = m_model->channelAt(row);
        if (channel && channel->id == shown) {
            m_table->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                       QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    m_table->selectionModel()->clearSelection();
}

void CategoryViewController::backToPublisher() {
    NavigationController* nav = navigationController();
    // When the tab controller is not an RSSTabBarController, or there is no navigation controller,
    // nothing happens.
    if (auto* tabs = qobject_cast<RSSTabBarController*>(nav ? nav->tabBarController() : nullptr))
        tabs->onSelectBackToPublisher();
}

void CategoryViewController::refreshCategory() {
    m_refresh->refreshCategory();
}

void CategoryViewController::refreshOneCategory(qint64 row) {
    m_refresh->refreshOneCategory(row);
}

void CategoryViewController::didSelectRow(int row) {
    const auto channel = m_model->channelAt(row);
    // A row that names no channel, such as a stale index, is ignored.
    if (!channel)
        return;
    // Without a database the count is 0, so the channel is always fetched.
    const int count =
        gVars.database()
            ? LibraryQueries::getChannelItemCount(*gVars.database(), channel->id).value()
            : 0;
    FeedViewController* feed = m_feedViewController;
    // The row is kept so that giving up a search can return the pane to this channel.
    feed->itemIndex = row;
    feed->stringChannelId = channel->id;
    feed->stringPublisher = stringPublisher;
    feed->setItems({});
    if (isTablet()) {
        // On a tablet the channel's title goes in this screen's bar. On a phone it goes on the
        // pushed feed screen.
        navigationItem()->setTitle(channel->title);
    } else {
        feed->setTitle(channel->title);
        NavigationController* nav = navigationController();
        // Pushed once: a second open of a channel only refills it.
        if (nav && !nav->viewControllers().contains(feed))
            nav->pushViewController(feed);
    }
    // A channel with no stored items is fetched. When its items arrive, itemsChanged reloads the
    // feed.
    if (count == 0)
        refreshOneCategory(row);
    feed->stringSectionTitle.clear();
    // Stops the earlier list's downloads before the reload, so that only the new channel's
    // downloads run.
    feed->stopDownloadQueue();
    feed->reloadData();
    showPaneChannelInList();
}

void CategoryViewController::commitDelete(int row) {
    // The feed is reloaded only when a row was actually deleted.
    if (m_model->deleteRow(row))
        m_feedViewController->reloadData();
}

void CategoryViewController::addSearchBar() {
    // When the setting is on, the field is added without taking focus.
    ArticleSearchField::followSetting(gVars, m_searchBox, [this] { showSearchBox(false); });
}

void CategoryViewController::showSearchBox(bool focus) {
    if (!m_searchBox) {
        // Made on first need. The Find key can add the field while the setting is off, and the
        // next viewWillAppear then removes it again.
        m_searchBox = ArticleSearchField::insertAtTop(m_listColumn, "channelSearch");
        connect(m_searchBox, &QLineEdit::returnPressed, this,
                &CategoryViewController::searchBarSearchButtonClicked);
    }
    if (focus)
        m_searchBox->setFocus();
}

// The search is given up: its text goes, and a pane showing its answer shows
// the channel again.
void CategoryViewController::searchBarCancelButtonClicked() {
    if (!m_searchBox)
        return;
    m_searchBox->clearFocus();
    m_searchBox->clear();
    FeedViewController* feed = m_feedViewController;
    // Only a tablet pane with an empty channel id shows a search answer to undo.
    if (!isTablet() || !feed->stringChannelId.isEmpty())
        return;
    // Goes back to the channel the pane last listed. When channelAt gives nothing for itemIndex
    // (for example -1), row 0 is tried instead.
    const int row = m_model->channelAt(int(feed->itemIndex)) ? int(feed->itemIndex) : 0;
    if (m_model->channelAt(row))
        didSelectRow(row);
}

void CategoryViewController::searchBarSearchButtonClicked() {
    if (!m_searchBox)
        return;
    // The field keeps the focus until an answer with rows takes it.
    const QString text = m_searchBox->text();
    // With the network reported as "NO", the search runs on the device library for this publisher.
    if (gVars.stringNetwork() == "NO") {
        // The result first: an overlay stays with the screen it was shown on.
        const ItemRowList rows =
            gVars.database()
                ? DeviceSearch::search(*gVars.database(), stringPublisherId, text).value()
                : ItemRowList();
        // An empty device result leaves the screen as it is and shows only the overlay.
        if (!rows.isEmpty())
            onDoSearch(rows);
        showText(localized("No Network, Searching on device..."), 3);
        return;
    }
    showText(localized("Searching..."));
    // The server search sends the keyword and the publisher's id.
    const QString path = ContentQuery::path(gVars, "search.php",
                                            {{"keyword", text}, {"publisher", stringPublisherId}});
    gVars.contentClients().lists().jsonDownloadFeeds(
        QString(), path, QString(), QVariant(), this,
        [this](const std::optional<FeedItem>& feed, const QString&) {
            // A failed download is reported as a failed search.
            if (!feed) {
                onDoSearch(std::nullopt);
                return;
            }
            ItemRowList rows;
            // Each item's map becomes one row, in the order the server gave.
            for (const QVariant& item : feed->items)
                rows << ItemRow::fromMap(item.toMap());
            onDoSearch(rows);
        });
}

void CategoryViewController::onDoSearch(const std::optional<ItemRowList>& result) {
    if (!result) {
        showText(localized("Search failed!"));
        return;
    }
    // The field may have been deleted by followSetting before the answer arrives, and then the
    // title carries an empty text.
    m_feedViewController->showSearchResult(
        *result, LocalizedFormat("Result for %@", m_searchBox ? m_searchBox->text() : QString()),
        navigationController(), m_searchBox);
    // A search result clears the list's highlight on a tablet.
    showPaneChannelInList();
    // Over the result: a phone shows it on a screen of its own.
    if (gVars.stringNetwork() != "NO")
        showText(localized("Search completed!"));
}

void CategoryViewController::reloadTableViewDataSource() {
    m_reloading = true;
    refreshCategory();
    // The pull indicator finishes after 3000 ms on the application's clock.
    m_pull->finishLoadingAfter(gVars.clock(), kPullDoneMs);
}

void CategoryViewController::doneLoadingTableViewData() {
    m_reloading = false;
    // Records the finish time on the same clock.
    m_pull->doneLoading(gVars.clock().now());
}

void CategoryViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    gVars.updateDisableIdleTimer();
    // On a tablet the feed is embedded rather than pushed, so its appearance calls are passed on
    // by hand and paired in viewDidAppear.
    if (isTablet())
        m_feedViewController->beginAppearanceTransition(true, animated);
    // The field follows the setting each time the screen appears, so a change made in the settings
    // takes effect on return.
    addSearchBar();
    m_model->reload();
    SocialHelper::beginLogPageView(stringPublisher);
}

void CategoryViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (isTablet())
        m_feedViewController->endAppearanceTransition();
    // An empty channel list asks for a refresh once the screen is shown.
    if (m_model->rowCount() == 0)
        refreshCategory();
}

void CategoryViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (isTablet())
        m_feedViewController->beginAppearanceTransition(false, animated);
    // The tab's title goes back to "Home" whenever the screen leaves.
    tabBarItem()->setTitle(localized("Home"));
    SocialHelper::endLogPageView(stringPublisher);
}

void CategoryViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Closes the transition begun in viewWillDisappear for the embedded feed.
    if (isTablet())
        m_feedViewController->endAppearanceTransition();
}
