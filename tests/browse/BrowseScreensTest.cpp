/*
 * Drives the browse screens through BrowseScreenTest, once in the phone idiom and once in the
 * tablet idiom. Each test enters a publisher against the sample server and works the controllers
 * directly: selecting rows, pressing search, sending Delete keys and pulling to refresh. It then
 * checks the models, the navigation stack, the library rows through the LibraryFixture, and how
 * often the server was asked. Small helpers read titles, guids and visible overlay labels, create
 * cache files, and count player stops through a counter that the test holds as well.
 */
#include "BrowseScreenFixture.h"
#include "browse/ChannelListModel.h"
#include "browse/HomeListModel.h"
#include "browse/HomeViewController.h"
#include "browse/ItemListModel.h"
#include "browse/RSSTabBarController.h"
#include "core/library/ItemQueries.h"
#include "core/library/LibraryQueries.h"
#include "platform/BarButtonItem.h"
#include "platform/LibraryListView.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"
#include "platform/PullToRefresh.h"
#include "platform/Window.h"
#include "reader/ArticlePlayer.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

namespace {

// Reads column 0's display text of each row in row order. An empty model gives an empty list.
QStringList titles(QAbstractItemModel* model) {
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data(Qt::DisplayRole).toString();
    return out;
}

// Keeps the list's order, so a comparison checks the order as well as the members.
QStringList guidsOf(const ItemRowList& list) {
    QStringList out;
    for (const ItemRow& row : list)
        out << row.guid;
    return out;
}

// An ArticlePlayer that only counts calls to stop. The counter is shared, so the test can still
// read it after the article has dropped the player.
class RecordingPlayer : public ArticlePlayer {
public:
    explicit RecordingPlayer(std::shared_ptr<int> stopCount) : stops(std::move(stopCount)) {}
    void stop() override { ++*stops; }
    void setCallbacks(QObject*, Callbacks) override {}
    void start() override {}
    void pause() override {}
    // Counts as playing until stop has been called once.
    bool isPlaying() const override { return *stops == 0; }
    bool isLocalPlayer() const override { return true; }
    float getDruation() override { return 0; }
    float getCurrentTime() override { return 0; }
    void seekToTime(double) override {}
    qint64 insertPause(qint64, float) override { return 0; }
    std::shared_ptr<int> stops;
};

// The row is made current first, because the Delete key acts on the current index. sendEvent
// delivers the press synchronously, so the deletion has run by the time this returns. No key
// release is sent.
void pressDelete(LibraryListView* table, int row) {
    table->setCurrentIndex(table->model()->index(row, 0));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(table, &press);
}

// Writes one byte so that the file exists. A failed ASSERT here returns only from this helper, not
// from the calling test.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// After entering, only the channel list has been fetched. No items are stored yet, so each cell
// shows the refresh hint and the download counter stays at 0.
TEST_P(BrowseScreenTest, EnteringAnEmptyPublisherFetchesItsChannels) {
    enter();
    EXPECT_EQ(titles(channels->model()),
              QStringList({"Health Report", "Science in the News", "Education Report"}));
    EXPECT_EQ(channels->navigationItem()->title(), "VOA Special English");
    const auto cell =
        channels->model()->index(0, 0).data(ChannelListModel::CellRole).value<FeedCellContents>();
    EXPECT_EQ(cell.detail, "No Articles Item, Please refresh!");
    EXPECT_EQ(g->counters().downloadCounter, 0);

    // Within the hour the channel list is not asked again; the channels' items are.
    channels->refreshCategory();
    ASSERT_TRUE(waitIdle());
    // One request from entering, plus one for each of the three channels' items. The channel list
    // itself is not asked for again within the hour.
    EXPECT_EQ(server.requestCount("/quillory/channels.php"), 1 + 3);
    EXPECT_GT(LibraryQueries::getChannelItemCount(*g->database(), 101).value(), 0);
    EXPECT_TRUE(channels->model()
                    ->index(0, 0)
                    .data(ChannelListModel::CellRole)
                    .value<FeedCellContents>()
                    .detail.startsWith("Items: "));
}

TEST_P(BrowseScreenTest, OpeningAChannelShowsItsItemsOnce) {
    enterWithItems();
    channels->didSelectRow(0);
    const int items = LibraryQueries::getChannelItemCount(*g->database(), 101).value();
    EXPECT_EQ(feed->stringChannelId, "101");
    EXPECT_EQ(feed->model()->rowCount(), items);
    // On a tablet the item list sits in a pane beside the channels, so the channel title moves to
    // the channel screen and the stack keeps one screen. On a phone the item list is pushed.
    if (tablet()) {
        EXPECT_EQ(channels->navigationItem()->title(), "Health Report");
        EXPECT_EQ(navigation()->viewControllers().size(), 1);
        EXPECT_TRUE(feed->isOnScreen());
    } else {
        EXPECT_EQ(feed->title(), "Health Report");
        EXPECT_EQ(navigation()->topViewController(), feed);
        channels->didSelectRow(1); // already on the stack: not pushed again
        // The item list already on the stack is reused and switched to channel 102, so the depth
        // stays at 2.
        EXPECT_EQ(navigation()->viewControllers().size(), 2);
        EXPECT_EQ(feed->stringChannelId, "102");
    }
}

TEST_P(BrowseScreenTest, OpeningAnItemHandsTheArticleTheChannelList) {
    enterWithItems();
    // Older dates sort below the server's items. The hidden row has the newest of the three dates
    // but is marked deleted, so it must not show anywhere.
    rows->addItem("101", "older", "2020-01-02 00:00:00");
    rows->addItem("101", "oldest", "2020-01-01 00:00:00");
    rows->addItem("101", "hidden", "2020-01-03 00:00:00");
    rows->db().exec("update Items set deleted = 1 where guid = 'hidden'");
    channels->didSelectRow(0);
    ASSERT_EQ(feed->model()->rowCount(),
              LibraryQueries::getChannelItemCount(*g->database(), 101).value() - 1);
    const QStringList expected =
        rows->column("select guid from Items where channel = 101 and deleted = 0 "
                     "order by pubDate desc");
    // The second row is opened, so the article should get the whole list in date order and stand
    // on its second entry.
    feed->didSelectRow(1);
    auto* article = qobject_cast<ArticleViewController*>(feed->articleView.data());
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(guidsOf(article->items()), expected);
    EXPECT_EQ(article->stringGuid(), expected[1]);
    EXPECT_EQ(article->item().guid, expected[1]);
    EXPECT_EQ(article->stringPublisher, "VOASE");
    EXPECT_EQ(article->stringChannelId, "101");
    EXPECT_EQ(navigation()->topViewController(), article);
    EXPECT_TRUE(delegate->tabBarMainController()->isTabBarHidden());

    // Coming back ends the article's playback and lets the article go.
    auto stops = std::make_shared<int>(0);
    // The article takes ownership of the player, while the test keeps its own handle on the stop
    // counter.
    article->setPlayer(std::make_unique<RecordingPlayer>(stops));
    QPointer<ArticleViewController> watched = article;
    // Popping must stop playback, clear the list's handle to the article and drop the article's
    // player before the article itself goes.
    navigation()->popViewController(false);
    EXPECT_GE(*stops, 1);
    EXPECT_EQ(feed->articleView, nullptr);
    EXPECT_EQ(watched->player(), nullptr);
    // The article is only deleted once deferred deletions run. Flushing them here lets the
    // QPointer show that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_FALSE(delegate->tabBarMainController()->isTabBarHidden());
}

TEST_P(BrowseScreenTest, AnItemOpenedTwiceIsPushedOnce) {
    enterWithItems();
    channels->didSelectRow(0);
    feed->didSelectRow(0);
    QPointer<ViewController> first = feed->articleView;
    ASSERT_NE(first, nullptr);
    // The stack depth with the article on top, which later activations must leave unchanged.
    const qsizetype depth = navigation()->viewControllers().size();
    // A second activation (a double click) while the article shows changes nothing.
    feed->didSelectRow(0);
    // A different row is ignored as well while an article is showing.
    feed->didSelectRow(1);
    // Any deferred deletion of the first article would happen here and null the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(feed->articleView, first);
    EXPECT_EQ(navigation()->viewControllers().size(), depth);
    EXPECT_EQ(navigation()->topViewController(), first);
}

TEST_P(BrowseScreenTest, AServerSearchResultOpensWithItsOwnPublisher) {
    // The search box is created only if this setting is on when the publisher is entered.
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    enterWithItems();
    ASSERT_NE(channels->searchBox(), nullptr);
    channels->searchBox()->setText("the");
    channels->searchBarSearchButtonClicked();
    ASSERT_TRUE(waitFor([this] { return feed->isGivenListMode(); }));
    EXPECT_EQ(feed->stringSectionTitle, "Result for the");
    const auto last = server.lastRequest("/quillory/search.php");
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->params.find("keyword")->second, "the");
    // The publisher parameter is the library id of VOASE, which the fixture's setup stores as
    // publisher 1.
    EXPECT_EQ(last->params.find("publisher")->second, "1");
    if (!tablet()) {
        EXPECT_EQ(navigation()->topViewController(), feed);
    }

    const ItemRowList result = feed->items();
    ASSERT_FALSE(result.isEmpty());
    // A publisher left over from an earlier screen. Opening a result row must replace it with the
    // row's own publisher, looked up by id.
    feed->stringPublisher = "PBS"; // whatever was shown before
    feed->didSelectRow(0);
    auto* article = qobject_cast<ArticleViewController*>(feed->articleView.data());
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(guidsOf(article->items()), guidsOf(result));
    EXPECT_EQ(article->stringGuid(), result[0].guid);
    EXPECT_EQ(feed->stringPublisher,
              LibraryQueries::getPublisherById(*g->database(), result[0].publisher).value());
    EXPECT_EQ(feed->stringChannelId, result[0].channel);
}

// The overlays standing over `view` now.
QStringList shownOverlays(QWidget* view) {
    // Only direct children of the view are searched. isVisibleTo checks visibility relative to
    // that view, so it does not depend on whether the view itself is on screen.
    QStringList texts;
    for (ProgressHud* hud : view->findChildren<ProgressHud*>(Qt::FindDirectChildrenOnly))
        if (hud->isVisibleTo(view))
            texts << hud->labelText();
    return texts;
}

// A search answered by the server says so over its result, on the home and in
// a publisher, also where the result comes on a screen of its own.
TEST_P(BrowseScreenTest, ASuccessfulSearchSaysSoOverItsResult) {
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    HomeViewController* home = delegate->homeView();
    // The home screen's search bar is added explicitly before its box is used.
    home->addSearchBar();
    ASSERT_NE(home->searchBox(), nullptr);
    home->searchBox()->setText("heart");
    home->searchBarSearchButtonClicked();
    QWidget* homeView = home->navigationController()->view();
    // The searching overlay appears at once, before the server answers. Once the result's title is
    // set, it has been replaced by the completion message.
    EXPECT_EQ(shownOverlays(homeView), QStringList{"Searching..."});
    FeedViewController* homeFeed = home->feedViewController();
    ASSERT_TRUE(waitFor([&] { return homeFeed->stringSectionTitle == "Result for heart"; }));
    EXPECT_EQ(shownOverlays(homeView), QStringList{"Search completed!"});

    // The same sequence inside a publisher, with the overlay standing over the publisher's
    // navigation view.
    enterWithItems();
    channels->searchBox()->setText("heart");
    channels->searchBarSearchButtonClicked();
    EXPECT_EQ(shownOverlays(navigation()->view()), QStringList{"Searching..."});
    ASSERT_TRUE(waitFor([this] { return feed->stringSectionTitle == "Result for heart"; }));
    EXPECT_EQ(shownOverlays(navigation()->view()), QStringList{"Search completed!"});
}

TEST_P(BrowseScreenTest, ASearchThatFindsNothingListsNothing) {
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    enterWithItems();
    channels->didSelectRow(0);
    ASSERT_GT(feed->model()->rowCount(), 0);
    // A baseline count, so the wait below only ends once this search has actually reached the
    // server.
    const int searches = server.requestCount("/quillory/search.php");
    channels->searchBox()->setText("volcano");
    channels->searchBarSearchButtonClicked();
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/quillory/search.php") > searches; }));
    ASSERT_TRUE(waitFor([this] { return feed->stringSectionTitle == "Result for volcano"; }));
    // Not the channel opened before, under the search's title.
    EXPECT_EQ(feed->model()->rowCount(), 0);

    // Opening a channel again lists its items.
    channels->didSelectRow(0);
    // Selecting a channel leaves result mode and lists the channel's stored items again.
    EXPECT_GT(feed->model()->rowCount(), 0);
}

TEST_P(BrowseScreenTest, WithoutNetworkTheSearchRunsOnTheDevice) {
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    enter();
    rows->addItem("101", "pct", "2024-01-03 00:00:00", "Growth of 100% in a year");
    rows->addItem("101", "plain", "2024-01-04 00:00:00", "Growth of 1000 bees");
    // With no network, the search must run on the library and send no request to the server.
    g->setStringNetwork("NO");
    const int searches = server.requestCount("/quillory/search.php");
    channels->searchBox()->setText("100%");
    channels->searchBarSearchButtonClicked();
    EXPECT_EQ(server.requestCount("/quillory/search.php"), searches);
    // Only the title with a literal "100%" matches, so the percent sign is treated as text and not
    // as a wildcard.
    EXPECT_EQ(guidsOf(feed->items()), QStringList{"pct"});
    EXPECT_EQ(feed->stringSectionTitle, "Result for 100%");

    // With the list emptied, a local search that finds nothing must not put the list into result
    // mode.
    feed->setItems({});
    channels->searchBox()->setText("nothing like it");
    channels->searchBarSearchButtonClicked();
    EXPECT_FALSE(feed->isGivenListMode());
}

TEST_P(BrowseScreenTest, DeletingAChannelHidesItAndItsItemsAndRemovesTheirFiles) {
    enterWithItems();
    // A stored item of channel 102, whose cached audio file is named after its guid.
    const QString guid = rows->column("select guid from Items where channel = 102").value(0);
    ASSERT_FALSE(guid.isEmpty());
    touch(g->device().stringCachesPath + guid + ".mp3");
    pressDelete(channels->table(), 1); // "Science in the News"
    EXPECT_EQ(titles(channels->model()), QStringList({"Health Report", "Education Report"}));
    // The channel row stays in the library and is only marked deleted. Its items are marked as
    // well, and the cache file is removed.
    EXPECT_EQ(rows->channelValue(102, "deleted"), "1");
    EXPECT_EQ(rows->count("select count(*) from Items where channel = 102 and deleted = 0"), 0);
    EXPECT_FALSE(QFile::exists(g->device().stringCachesPath + guid + ".mp3"));
}

TEST_P(BrowseScreenTest, DeletingAnItemInChannelModeTakesThatRowsGuidEverywhere) {
    enterWithItems();
    channels->didSelectRow(0);
    const QString guid = feed->model()->rowAt(1).guid;
    // The same guid stored under channel 103. Deleting the row must mark every stored row with
    // that guid, not only the row in the shown channel.
    rows->addItem("103", guid, "2024-01-01 00:00:00"); // the same article in another channel
    const int before = feed->model()->rowCount();
    pressDelete(feed->table(), 1);
    EXPECT_EQ(feed->model()->rowCount(), before - 1);
    EXPECT_EQ(rows->count("select count(*) from Items where guid = '" + guid + "' and deleted = 0"),
              0);
}

TEST_P(BrowseScreenTest, EnteringAnotherPublisherLeavesNoItemsOfTheFormerOne) {
    enterWithItems();
    channels->didSelectRow(0);
    ASSERT_GT(feed->model()->rowCount(), 0);
    // On a phone the item list is popped first, so the channel screen's back button is the one on
    // top.
    if (!tablet())
        navigation()->popViewController(false);
    channels->navigationItem()->leftBarButtonItem()->trigger();
    // Its channels are not stored yet: they arrive after the entry.
    enter("VOASD");
    // channelAt can give nothing, which the assertion catches before the id is read.
    const auto first = channels->model()->channelAt(0);
    ASSERT_TRUE(first);
    if (!tablet())
        return; // the phone shows the item list only when a channel is opened
    // On a tablet the pane lists the new publisher's first channel, with only that channel's
    // stored items.
    EXPECT_EQ(feed->stringChannelId, first->id);
    EXPECT_EQ(feed->stringPublisher, "VOASD");
    EXPECT_EQ(feed->model()->rowCount(),
              LibraryQueries::getChannelItemCount(*g->database(), first->id).value());
}

TEST_P(BrowseScreenTest, EnteringAnotherPublisherAfterASearchShowsItsOwnArticles) {
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    enterWithItems();
    channels->searchBox()->setText("heart");
    channels->searchBarSearchButtonClicked();
    ASSERT_TRUE(waitFor([this] { return feed->isGivenListMode(); }));
    if (!tablet())
        navigation()->popViewController(false);
    channels->navigationItem()->leftBarButtonItem()->trigger();
    // The publisher's channels are refreshed after entering, so that the pane can list the items
    // of its first channel.
    enter("PBS");
    channels->refreshCategory();
    ASSERT_TRUE(waitIdle());
    // The previous publisher's search text does not carry over into the new publisher.
    EXPECT_TRUE(channels->searchBox()->text().isEmpty());
    if (!tablet())
        return; // the phone shows the item list only when a channel is opened
    const auto first = channels->model()->channelAt(0);
    ASSERT_TRUE(first);
    // The pane has left result mode. Its section title is cleared and it lists the first channel
    // of the new publisher.
    EXPECT_FALSE(feed->isGivenListMode());
    EXPECT_TRUE(feed->stringSectionTitle.isEmpty());
    EXPECT_EQ(feed->stringChannelId, first->id);
    EXPECT_EQ(feed->stringPublisher, "PBS");
    EXPECT_GT(feed->model()->rowCount(), 0);
    EXPECT_EQ(feed->model()->rowCount(),
              LibraryQueries::getChannelItemCount(*g->database(), first->id).value());
}

// The home list (the tablet's pane) shows what the library holds when the
// reader comes back from a publisher, and hands the article that list.
TEST_P(BrowseScreenTest, AnArticleDeletedInAChannelLeavesTheHomeList) {
    enterWithItems();
    HomeViewController* home = delegate->homeView();
    ASSERT_NE(home, nullptr);
    // The home list as it stood with the articles stored.
    home->updateIpadHomeArticles();
    channels->didSelectRow(0);
    const QString guid = feed->model()->rowAt(0).guid;
    ASSERT_FALSE(guid.isEmpty());
    pressDelete(feed->table(), 0);
    ASSERT_EQ(rows->count("select count(*) from Items where guid = '" + guid + "' and deleted = 0"),
              0);
    if (!tablet())
        navigation()->popViewController(false);
    channels->navigationItem()->leftBarButtonItem()->trigger();
    // Ends the cross-fade back to the home screen, so that it counts as on screen.
    delegate->window()->finishTransition();
    ASSERT_TRUE(home->isOnScreen());

    // The tablet shows the home articles in its item pane, while the phone lists them in the home
    // model.
    const ItemRowList shown =
        tablet() ? home->feedViewController()->items() : home->model()->items();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(guidsOf(shown).contains(guid));
    if (tablet())
        home->feedViewController()->didSelectRow(0);
    else
        home->didSelectItem(0);
    auto* article = qobject_cast<ArticleViewController*>(
        delegate->homeNavigationController()->topViewController());
    ASSERT_NE(article, nullptr);
    // The article's next articles are the same list the home screen shows, which no longer
    // contains the deleted guid.
    EXPECT_EQ(guidsOf(article->items()), guidsOf(shown)) << "the next articles";
}

TEST_P(BrowseScreenTest, AResultLosesTheArticlesDeletedElsewhere) {
    enterWithItems();
    ItemRow kept;
    kept.guid = "se-health-walking";
    ItemRow deleted;
    deleted.guid = "se-science-bees";
    ItemRow unstored;
    unstored.guid = "only-on-the-server";
    // One stored item, one about to be deleted, and one guid the library does not hold.
    feed->setItems({kept, deleted, unstored});
    feed->reloadData();
    ASSERT_EQ(feed->model()->rowCount(), 3);
    ItemQueries::markDeleted(*g->database(), deleted.guid);
    // Reloading drops only rows that the library marks deleted. A guid that is not stored at all
    // stays in the list.
    feed->reloadData();
    EXPECT_EQ(guidsOf(feed->items()), QStringList({kept.guid, unstored.guid}));
    EXPECT_EQ(feed->model()->rowCount(), 2);
}

TEST_P(BrowseScreenTest, DeletingAResultRowDeletesThatRowsOwnItem) {
    enterWithItems();
    channels->didSelectRow(0);
    // Of channel 102 only: the list shown is channel 101's.
    const QStringList other{"se-science-bees"};
    // The row exists in channel 102 and is not yet deleted before the test starts.
    ASSERT_EQ(rows->itemValue("102", other[0], "deleted"), "0");
    ItemRow foreign;
    foreign.guid = other[0];
    foreign.title = "From another channel";
    foreign.publisher = "1";
    foreign.channel = "102";
    ItemRow second = foreign;
    second.guid = "se-health-walking";
    // Both rows name channel 102 while the list is showing channel 101. A deletion must therefore
    // use the row's own channel, not the list's.
    feed->setItems({foreign, second});
    feed->reloadData();
    pressDelete(feed->table(), 0);
    EXPECT_EQ(rows->itemValue("102", other[0], "deleted"), "1");
    // No row of channel 101 is touched, and the list keeps only the row that was not deleted.
    EXPECT_EQ(rows->count("select count(*) from Items where channel = 101 and deleted = 1"), 0);
    EXPECT_EQ(guidsOf(feed->items()), QStringList{second.guid});
}

TEST_P(BrowseScreenTest, PullingTheItemListRefreshesItsChannel) {
    enterWithItems();
    channels->didSelectRow(2);
    // Make the channel's stamp stale so that the pull asks the server.
    g->setSettingItemValue("system", "lastUpdateForChannel103", "", QString("2000-01-01 00:00:00"));
    const int asked = server.requestCount("/quillory/channels.php");
    // A pull of 79 is below the threshold and starts nothing. A pull of 80 starts the reload.
    feed->pullToRefresh()->pulled(79);
    feed->pullToRefresh()->released();
    EXPECT_FALSE(feed->isReloading());
    feed->pullToRefresh()->pulled(80);
    feed->pullToRefresh()->released();
    EXPECT_TRUE(feed->isReloading());
    feed->pullToRefresh()->pulled(120); // a second pull while loading does nothing
    feed->pullToRefresh()->released();
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/quillory/channels.php") > asked; }));
    // The reloading state lasts 2000 ms of the test clock: still on after 1999 ms and off one
    // millisecond later. The server was asked only once in all.
    env.clock().advance(1999);
    EXPECT_TRUE(feed->isReloading());
    env.clock().advance(1);
    EXPECT_FALSE(feed->isReloading());
    EXPECT_EQ(server.requestCount("/quillory/channels.php"), asked + 1);
}

// A pull while the job is downloading cancels it instead of starting another. No refresh or
// download is counted, and nothing is left reloading after 3000 ms.
TEST_P(BrowseScreenTest, PullingTheChannelListWhileItRefreshesStopsIt) {
    enter();
    channels->refreshCategory();
    ASSERT_TRUE(channels->refreshJob()->isDownloading());
    channels->pullToRefresh()->pulled(100);
    channels->pullToRefresh()->released();
    EXPECT_FALSE(channels->refreshJob()->isDownloading());
    EXPECT_EQ(channels->refreshJob()->refreshCounter(), 0);
    env.clock().advance(3000);
    EXPECT_FALSE(channels->isReloading());
    EXPECT_EQ(g->counters().downloadCounter, 0);
}

TEST_P(BrowseScreenTest, BackLeadsToThePublishers) {
    enter();
    ASSERT_NE(channels->navigationItem()->leftBarButtonItem(), nullptr);
    // The back button's accessible name is what a screen reader says for it.
    EXPECT_EQ(channels->navigationItem()->leftBarButtonItem()->accessibleName(), "Publishers");
    // On a tablet the right-hand side belongs to the item pane's download button.
    if (tablet())
        EXPECT_EQ(channels->navigationItem()->rightBarButtonItem(), feed->downloadButton());
    else
        EXPECT_EQ(channels->getRightBarItem()->accessibleName(), "Refresh");
    channels->navigationItem()->leftBarButtonItem()->trigger();
    // Triggering the back button makes the home navigation the window's root again.
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->homeNavigationController());
}

TEST_P(BrowseScreenTest, TheTabletHighlightsTheChannelItsPaneLists) {
    // The phone pushes a channel's list over the channels, so there is no highlighted row to
    // check.
    if (!tablet())
        GTEST_SKIP() << "the phone idiom pushes the channel's list over the channels";
    enterWithItems();
    LibraryListView* list = channels->table();
    // Joins the ids of the selected rows in selection order. Empty when nothing is selected.
    auto highlighted = [&] {
        QStringList ids;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            ids << channels->model()->channelAt(index.row())->id;
        return ids.join(",").toStdString();
    };
    auto channelId = [&](int row) { return channels->model()->channelAt(row)->id.toStdString(); };
    ASSERT_GE(channels->model()->rowCount(), 3);
    // On entry, the row highlighted is the channel the pane already lists.
    EXPECT_EQ(highlighted(), feed->stringChannelId.toStdString());

    // Chosen as a click or Return chooses: the row, then its opening.
    list->selectionModel()->setCurrentIndex(channels->model()->index(2, 0),
                                            QItemSelectionModel::ClearAndSelect);
    channels->didSelectRow(2);
    EXPECT_EQ(feed->stringChannelId.toStdString(), channelId(2));
    EXPECT_EQ(highlighted(), channelId(2));

    // Entering the publisher again shows its first channel in the pane.
    enter();
    EXPECT_EQ(feed->stringChannelId.toStdString(), channelId(0));
    EXPECT_EQ(highlighted(), channelId(0));

    // A search result in the pane is no channel's.
    ItemRow hit;
    hit.guid = "se-science-bees";
    hit.title = "Scientists Count Fewer Bees in Cities";
    hit.publisher = "1";
    hit.channel = "102";
    channels->onDoSearch(ItemRowList{hit});
    // Results handed over by a search belong to no channel, so the highlight is cleared.
    EXPECT_EQ(highlighted(), "");
}

// Names each instance after its idiom: false runs as Phone and true as Tablet.
INSTANTIATE_TEST_SUITE_P(Idioms, BrowseScreenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Tablet" : "Phone");
                         });

} // namespace
