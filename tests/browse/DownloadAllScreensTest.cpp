/*
 * Drives the download-all button through the real screens on both phone and tablet, using the
 * BrowseScreenTest parameter. It covers the channel's article list and the home screen. Each test
 * presses the button, follows the row cells and button image while the throttled server answers,
 * then advances the fake clock one timer interval so the job ends. It then checks the cache files
 * and the mediaCached flags; the first test also plays a stored recording with no server.
 */
#include "BrowseScreenFixture.h"
#include "browse/DownloadAllJob.h"
#include "browse/HomeListModel.h"
#include "browse/HomeViewController.h"
#include "browse/ItemListModel.h"
#include "core/ContentNetwork.h"
#include "core/FeedCellContents.h"
#include "core/GlobalVariables.h"
#include "core/OperationQueue.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationItem.h"
#include "platform/ObservingEvent.h"
#include "reader/ArticlePlayer.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"

#include <QFileInfo>

namespace {

using DownloadAllScreenTest = BrowseScreenTest;

// Reads a row's cell contents from column 0 under the given role.
FeedCellContents cellAt(QAbstractItemModel* model, int row, int role) {
    return model->index(row, 0).data(role).value<FeedCellContents>();
}

// Same rule as the job fixture's helper: an empty list is not finished; otherwise every entry must
// be done (1 or more) or failed (below 0).
bool finished(const DownloadAllJob& job) {
    const auto& entries = job.filesToDownload();
    return !entries.isEmpty() && std::all_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.precent >= 1 || e.precent < 0;
    });
}

// Selecting the first channel opens its article list, which owns the job and the button.
TEST_P(DownloadAllScreenTest, TheChannelsButtonFetchesEveryArticleThatThenOpensOffline) {
    enterWithItems();
    channels->didSelectRow(0);
    const int count = feed->model()->rowCount();
    ASSERT_GT(count, 0);
    // On a tablet the list is a pane: its button sits in the channel list's bar.
    BarButtonItem* button = feed->downloadButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, tablet() ? channels->navigationItem()->rightBarButtonItem()
                               : feed->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(button->accessibleName(), "Download All");
    ReplyFault slow;
    slow.throttleBytesPerSecond = 400000;
    server.setFault("*", slow);

    button->trigger();

    DownloadAllJob& job = *feed->downloadJob();
    ASSERT_TRUE(job.isDownloading());
    EXPECT_EQ(button->imageName(), "stopDownload");
    EXPECT_TRUE(env.keepAwake().idleTimerDisabled());
    // While the job runs, every row shows its download mark, the waiting state and progress, and
    // the disclosure is hidden.
    for (int row = 0; row < count; ++row) {
        const FeedCellContents cell = cellAt(feed->model(), row, ItemListModel::CellRole);
        EXPECT_TRUE(cell.showDownload && cell.wait && cell.progressVisible) << row;
        EXPECT_FALSE(cell.disclosure) << row;
    }
    ASSERT_TRUE(waitFor([&] { return finished(job); }, kPatientWaitMs));
    for (int row = 0; row < count; ++row)
        EXPECT_TRUE(cellAt(feed->model(), row, ItemListModel::CellRole).tick) << row;
    env.clock().advance(DownloadAllJob::kTimerIntervalMs);
    EXPECT_FALSE(job.isDownloading());
    EXPECT_EQ(button->imageName(), "download");
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());

    // Newest first, the same order as the list, so guids[0] is the row opened below.
    const QStringList guids = rows->column(
        "select guid from Items where channel = 101 and deleted = 0 order by pubDate desc");
    for (const QString& guid : guids) {
        EXPECT_TRUE(QFileInfo(env.caches() + "/" + guid + ".mp3").isFile()) << guid.toStdString();
        EXPECT_TRUE(QFileInfo(env.caches() + "/" + guid + ".html").isFile()) << guid.toStdString();
    }
    // The rows keep their tick from the cache once the job is over.
    EXPECT_TRUE(cellAt(feed->model(), 0, ItemListModel::CellRole).tick);
    // What the channel's job stored is listed as downloaded.
    EXPECT_EQ(rows->count("select count(*) from Items where channel = 101 and deleted = 0 and "
                          "mediaCached = 0"),
              0);

    // Without the server the article plays its stored recording.
    delete g->findChild<ContentNetwork*>();
    server.stop();
    feed->didSelectRow(0);
    auto* article = qobject_cast<ArticleViewController*>(feed->articleView.data());
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->stringGuid(), guids[0]);
    ASSERT_NE(article->player(), nullptr);
    EXPECT_TRUE(article->player()->isLocalPlayer());
    EXPECT_TRUE(article->player()->isPlaying());
}

// A 20-second delay on every reply keeps the job running while the list is used.
TEST_P(DownloadAllScreenTest, OpeningAnArticleOrLeavingTheListStopsTheJob) {
    enterWithItems();
    channels->didSelectRow(0);
    ReplyFault stalled;
    stalled.delayMs = 20000;
    server.setFault("*", stalled);
    feed->downloadFeeds();
    ASSERT_TRUE(feed->downloadJob()->isDownloading());
    // Opening an article stops the job, clears the row marks and empties the media queue.
    feed->didSelectRow(0);
    EXPECT_FALSE(feed->downloadJob()->isDownloading());
    EXPECT_FALSE(cellAt(feed->model(), 0, ItemListModel::CellRole).showDownload);
    EXPECT_EQ(g->counters().queueDownloadMedia->operationCount(), 0);
    navigation()->popViewController(false);

    feed->downloadFeeds();
    ASSERT_TRUE(feed->downloadJob()->isDownloading());
    // Leaving the list also stops the job and puts the button back to its download image.
    feed->viewWillDisappear(false);
    EXPECT_FALSE(feed->downloadJob()->isDownloading());
    EXPECT_EQ(feed->downloadButton()->imageName(), "download");
    server.clearFaults();
}

// On a tablet the home bar carries the button of the feed pane, and that pane's job is the one
// that runs.
TEST_P(DownloadAllScreenTest, TheHomeButtonFetchesTheHomeListAndMarksItDownloaded) {
    enterWithItems();
    HomeViewController* home = delegate->homeView();
    ASSERT_NE(home, nullptr);
    BarButtonItem* button = home->navigationItem()->rightBarButtonItem();
    ASSERT_NE(button, nullptr);
    // A tablet's home bar carries the item pane's button, over the pane's list.
    EXPECT_EQ(button,
              tablet() ? home->feedViewController()->downloadButton() : home->downloadButton());
    g->observingEvent()->setValue("onShowDownloadOnlyChanged", "2");
    button->trigger();
    EXPECT_EQ(g->observingEvent()->value("onShowDownloadOnlyChanged"), "0");
    DownloadAllJob& job =
        tablet() ? *home->feedViewController()->downloadJob() : *home->downloadJob();
    ASSERT_TRUE(job.isDownloading());
    EXPECT_EQ(button->imageName(), "stopDownload");
    if (!tablet()) {
        const FeedCellContents first =
            cellAt(home->model(), HomeListModel::kFirstItemRow, HomeListModel::CellRole);
        EXPECT_TRUE(first.showDownload && first.wait);
    }
    ASSERT_TRUE(waitFor([&] { return finished(job); }, kPatientWaitMs));
    env.clock().advance(DownloadAllJob::kTimerIntervalMs);
    EXPECT_FALSE(job.isDownloading());
    EXPECT_EQ(button->imageName(), "download");
    // Counts the distinct guids of publishers below 901 that are not deleted. The expected count
    // is this number capped at 40.
    const int shown = rows->count("select count(distinct guid) from Items where deleted = 0 and "
                                  "publisher < 901");
    // Whichever list's job fetched them, the articles are listed as downloaded.
    EXPECT_EQ(rows->count("select count(distinct guid) from Items where mediaCached = 1"),
              std::min(shown, 40));
    // With the filter set to "2" again, the list's items must number the same as the downloaded
    // guids.
    g->observingEvent()->setValue("onShowDownloadOnlyChanged", "2");
    const ItemRowList downloaded =
        tablet() ? home->feedViewController()->items() : home->model()->items();
    EXPECT_EQ(downloaded.size(), std::min(shown, 40));
}

INSTANTIATE_TEST_SUITE_P(Idioms, DownloadAllScreenTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             // Names the two instances by idiom, so each test runs as Phone and as
                             // Tablet.
                             return std::string(p.param ? "Tablet" : "Phone");
                         });

} // namespace
