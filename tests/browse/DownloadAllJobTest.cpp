/*
 * Tests DownloadAllJob in two layers: the planning step (planFor, sizeLimitOf) run on hand-built
 * rows, and the full job run against the sample server fixture with its cache folder, library,
 * alerts and fake clock. The fixture stores the server's latest items and hands the ten newest
 * rows to the job through callbacks, along with a bar button whose image switches between the
 * download and stop states. Faults set on the server (throttling, 404, truncation, a reply without
 * length) push each row to a tick or a cross. Advancing the clock by kTimerIntervalMs lets the
 * job's timer see that everything is finished and end the run. The tests then check the cache
 * folder, the mediaCached flags in the library and the shared counters.
 */
#include "browse/DownloadAllJob.h"
#include "browse/HomeAddresses.h"
#include "core/ContentClients.h"
#include "core/FeedCellContents.h"
#include "core/GlobalVariables.h"
#include "core/OperationQueue.h"
#include "core/library/HomeQueries.h"
#include "core/library/ItemUpsert.h"
#include "platform/ActivityIndicator.h"
#include "platform/BarButtonItem.h"
#include "platform/ObservingEvent.h"
#include "support/LibraryFixture.h"
#include "support/SampleSiteFixture.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a row whose recording and picture addresses end in the guid, so the cache names a plan
// looks up are "<guid>.mp3" and "<guid>.jpg". An empty audioSize means no size is known.
ItemRow item(const QString& guid, const QString& audioSize = QString(),
             const QString& channel = "101") {
    ItemRow row;
    row.guid = guid;
    row.channel = channel;
    row.audio = "http://127.0.0.1:9/media/2024/" + guid + ".mp3";
    row.image = "http://127.0.0.1:9/media/2024/" + guid + ".jpg";
    row.audioSize = audioSize;
    return row;
}

// Wraps planFor with a cache lookup that answers from the given file names and a page maker that
// returns "page:<guid>@<channel>". This lets a test tell which channel's page an entry asked for.
// The cache lambda captures `cached` by reference and is used only during this call.
DownloadAllJob::Plan plan(const ItemRowList& items, double limit, const QStringList& cached = {}) {
    return DownloadAllJob::planFor(
        items, limit, [&](const QString& name) { return cached.contains(name); },
        [](const ItemRow& row) { return "page:" + row.guid + "@" + row.channel; });
}

// Lists the guids in entry order, so both order and de-duplication can be checked with one
// comparison.
QStringList guidsOf(const QList<MediaDownloadEntry>& entries) {
    QStringList guids;
    for (const MediaDownloadEntry& entry : entries)
        guids << entry.guid;
    return guids;
}

} // namespace

TEST(DownloadAllPlanTest, ItemsAboveTheSizeLimitAreSkippedAndCounted) {
    struct Case {
        const char* name;
        QString audioSize;
        double limit;
        bool queued;
    } cases[] = {
        {"no size is never skipped", QString(), 0, true},
        {"empty size is never skipped", "", 0, true},
        {"exactly the limit", "128000000", 128, true},
        {"above the limit", "129000000", 128, false},
        {"a fractional limit counts as it is", "12600000", 12.5, false},
        {"below a fractional limit", "12400000", 12.5, true},
    };
    for (const Case& c : cases) {
        // One item per case: a skip adds one to `skipped` and makes no entry, so the two counts
        // always sum to one here.
        const auto result = plan({item("g", c.audioSize)}, c.limit);
        EXPECT_EQ(result.entries.size(), c.queued ? 1 : 0) << c.name;
        EXPECT_EQ(result.skipped, c.queued ? 0 : 1) << c.name;
    }
}

// The cache holds a.mp3, a.html, b.html and c.jpg. "a" has its recording, so it gets no entry at
// all. "b" asks for no page but wants its picture, "c" wants its page but no picture, and "d" asks
// for everything.
TEST(DownloadAllPlanTest, EntriesAskOnlyForWhatTheCacheLacks) {
    const ItemRowList items{item("a"), item("b"), item("c"), item("d")};
    const auto result = plan(items, 128, {"a.mp3", "a.html", "b.html", "c.jpg"});
    // A cached recording makes no entry, even when the page or picture is missing.
    ASSERT_EQ(guidsOf(result.entries), QStringList({"b", "c", "d"}));
    const MediaDownloadEntry& b = result.entries[0];
    EXPECT_EQ(b.audio, items[1].audio);
    EXPECT_EQ(b.html, QString());
    EXPECT_EQ(b.image, items[1].image);
    // An entry with a recording to fetch starts at precent 0. The fixture's helpers treat 1 or
    // more as done and anything below 0 as failed.
    EXPECT_EQ(b.precent, 0);
    const MediaDownloadEntry& c = result.entries[1];
    EXPECT_EQ(c.html, "page:c@101");
    EXPECT_EQ(c.image, QString());
    EXPECT_EQ(result.entries[2].html, "page:d@101");
    EXPECT_EQ(result.entries[2].image, items[3].image);
}

// Guid "a" appears in channels 101 and 102. Only its first row makes an entry, and that entry uses
// channel 101's page. The row with an empty guid makes no entry.
TEST(DownloadAllPlanTest, EachGuidIsFetchedOnceWithThePageOfItsOwnChannel) {
    const ItemRowList items{item("a", {}, "101"), item("b", {}, "201"), item("a", {}, "102"),
                            item("", {}, "101")};
    const auto result = plan(items, 128);
    ASSERT_EQ(guidsOf(result.entries), QStringList({"a", "b"}));
    EXPECT_EQ(result.entries[0].html, "page:a@101");
    EXPECT_EQ(result.entries[1].html, "page:b@201");
}

// With no recording address there is nothing to fetch, so the entry starts already failed (precent
// below 0). It still carries its page address.
TEST(DownloadAllPlanTest, AnItemWithoutRecordingCountsAsFailedAtOnce) {
    ItemRow silent = item("s");
    silent.audio.clear();
    const auto result = plan({silent}, 128);
    ASSERT_EQ(result.entries.size(), 1);
    EXPECT_LT(result.entries[0].precent, 0);
    EXPECT_EQ(result.entries[0].html, "page:s@101");
}

// A missing or non-numeric setting falls back to 128. A numeric string is read as megabytes, and a
// fractional value keeps its fraction.
TEST(DownloadAllPlanTest, SizeLimitSettingIsReadAsMegabytes) {
    const std::pair<QVariant, double> cases[] = {
        {QVariant(), 128}, {QVariant("64"), 64}, {QVariant("12.5"), 12.5}, {QVariant("lots"), 128}};
    for (const auto& [setting, limit] : cases)
        EXPECT_DOUBLE_EQ(DownloadAllJob::sizeLimitOf(setting), limit) << setting.toString().data();
}

// The shared state on the sample server, with the server's latest items in
// the library, and a job over the ten newest of them.
class DownloadAllJobTest : public SampleSiteFixture {
protected:
    // The base fixture must start the shared state and database first, because storing items and
    // querying rows need the database.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleSiteFixture::SetUp());
        ASSERT_TRUE(g->database());
        storeLatestItems();
        // Takes the first ten rows of the home query's first page. Tests may edit `ten` in place,
        // and the job sees those edits because listItems returns `ten` on each call.
        ten = HomeQueries::rows(*g->database(), 0).value().mid(0, 10);
        ASSERT_EQ(ten.size(), 10);
        button = new BarButtonItem(g);
        button->setImageName("download");
        g->setActivityIndicator(new ActivityIndicator);
        job = makeJob();
    }

    // The job is destroyed first, before the activity indicator is deleted and before the base
    // fixture tears down the server.
    void TearDown() override {
        job.reset();
        delete g->activityIndicator();
        SampleSiteFixture::TearDown();
    }

    // The callbacks read `ten` and `button` when they are called, not when the job is made.
    std::unique_ptr<DownloadAllJob> makeJob() {
        auto made = std::make_unique<DownloadAllJob>(*g);
        made->listItems = [this] { return ten; };
        made->rightBarItem = [this] { return button; };
        return made;
    }

    // Requests the latest-items feed and spins the event loop until the callback answers, for up
    // to kPatientWaitMs. No answer, or a null feed, fails the setup. The items are then written to
    // the library so HomeQueries can list them.
    void storeLatestItems() {
        std::optional<FeedItem> latest;
        bool answered = false;
        g->contentClients().lists().jsonDownloadFeeds(
            "", HomeAddresses::latestItems(*g), "", {}, nullptr,
            [&](const std::optional<FeedItem>& feed, const QString&) {
                latest = feed;
                answered = true;
            });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, kPatientWaitMs));
        ASSERT_TRUE(latest);
        ItemUpsert::storeHomeItems(*g->database(), latest->items);
    }

    // Server faults are keyed by URL path, so a recording's fault is set on the path part of its
    // address only.
    static std::string pathOf(const QString& address) { return QUrl(address).path().toStdString(); }

    bool cached(const QString& name) const { return QFileInfo(env.caches() + "/" + name).isFile(); }
    QByteArray cachedBytes(const QString& name) const {
        QFile file(env.caches() + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Hidden files are listed too, so the extension checks see every file in the folder.
    QStringList cacheFolder() const {
        return QDir(env.caches()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The recording the server sends for an item (any "_" suffix names the same file).
    QByteArray served(const ItemRow& row) const {
        // Reads the recording straight from the server's media folder, to compare with the cached
        // bytes.
        QFile file(server.mediaDir() + "/media/2024/" + row.guid + ".mp3");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An empty list counts as not finished, because the job clears its list when it ends.
    bool allFinished() const {
        const auto& entries = job->filesToDownload();
        return !entries.isEmpty() && std::all_of(entries.begin(), entries.end(), [](const auto& e) {
            return e.precent >= 1 || e.precent < 0;
        });
    }
    // Every recording has its state and every file of the job (pages and
    // pictures too, which may end after their recording) was answered.
    bool everyDownloadEnded() const { return allFinished() && g->counters().downloadCounter == 0; }
    // Counts only the entries that were stored; failed entries are not counted.
    int doneCount() const {
        const auto& entries = job->filesToDownload();
        return int(std::count_if(entries.begin(), entries.end(),
                                 [](const auto& e) { return e.precent >= 1; }));
    }

    // The cell as a list would draw the row, using the job's entry for that guid (null when the
    // guid has none).
    FeedCellContents rowOf(const ItemRow& row) const {
        return FeedCellData::itemCell(row, "sVOA.png", job->entryOf(row.guid), 0);
    }

    // The "*" key applies the throttle to every path, which slows the run enough to observe states
    // while it is under way.
    void throttleEverything(long bytesPerSecond) {
        ReplyFault slow;
        slow.throttleBytesPerSecond = bytesPerSecond;
        server.setFault("*", slow);
    }

    ItemRowList ten;
    BarButtonItem* button = nullptr;
    std::unique_ptr<DownloadAllJob> job;
};

// Of the ten rows, index 2 answers 404, index 5 is cut after 50000 bytes and index 7 is sent
// without a length at a lower speed. The filter is set to "2" first, to show that a press resets
// it to "0".
TEST_F(DownloadAllJobTest, TenItemsWithFaultsEndWithEveryRowInItsState) {
    throttleEverything(600000);
    const ItemRow& missing = ten[2];
    const ItemRow& truncated = ten[5];
    const ItemRow& unknownLength = ten[7];
    ReplyFault notFound;
    notFound.status = 404;
    server.setFault(pathOf(missing.audio), notFound);
    ReplyFault cut;
    cut.truncateAfter = 50000;
    server.setFault(pathOf(truncated.audio), cut);
    ReplyFault chunked;
    chunked.withoutLength = true;
    chunked.throttleBytesPerSecond = 300000;
    server.setFault(pathOf(unknownLength.audio), chunked);
    g->observingEvent()->setValue("onShowDownloadOnlyChanged", "2");

    job->downloadFeeds();

    // These checks run right after the press: the job is running, the filter is reset, the button
    // shows stop, the indicator spins, the idle timer is off and no alert is shown.
    ASSERT_TRUE(job->isDownloading());
    EXPECT_EQ(g->observingEvent()->value("onShowDownloadOnlyChanged"), "0");
    EXPECT_EQ(button->imageName(), "stopDownload");
    EXPECT_TRUE(g->activityIndicator()->isAnimating());
    EXPECT_TRUE(env.keepAwake().idleTimerDisabled());
    EXPECT_TRUE(env.alerts().shown.empty());
    ASSERT_EQ(job->filesToDownload().size(), 10);
    // The last row is still shown as waiting right after the press.
    EXPECT_TRUE(rowOf(ten[9]).wait);

    // The recording without a length shows as under way, never as failed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const MediaDownloadEntry* e = job->entryOf(unknownLength.guid);
            return e && (e->lengthUnknown || e->precent != 0);
        },
        kPatientWaitMs));
    // This is only checked while the recording is still under way; a finished one shows a tick
    // instead.
    if (job->entryOf(unknownLength.guid)->precent < 1) {
        const FeedCellContents underWay = rowOf(unknownLength);
        EXPECT_TRUE(underWay.progressVisible && underWay.progressIndeterminate);
        EXPECT_FALSE(underWay.cross || underWay.wait);
    }

    // Waits until every entry has a final state and downloadCounter is back to 0, because pages
    // and pictures can end after their recording.
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyDownloadEnded(); }, kPatientWaitMs));
    for (const ItemRow& row : ten) {
        // Both the 404 and the truncated reply count as failures. A cut recording leaves no cached
        // file rather than a short one.
        const bool fails = row.guid == missing.guid || row.guid == truncated.guid;
        const FeedCellContents cell = rowOf(row);
        EXPECT_EQ(cell.tick, !fails) << row.guid.toStdString();
        EXPECT_EQ(cell.cross, fails) << row.guid.toStdString();
        EXPECT_EQ(cached(row.guid + ".mp3"), !fails) << row.guid.toStdString();
        if (!fails) {
            // A stored recording must match the served file byte for byte, including the one sent
            // without a length.
            EXPECT_EQ(cachedBytes(row.guid + ".mp3"), served(row)) << row.guid.toStdString();
        }
        // Pages and pictures come whatever became of the recording.
        EXPECT_TRUE(cached(row.guid + ".html")) << row.guid.toStdString();
        EXPECT_TRUE(cached(QUrl(row.image).fileName())) << row.guid.toStdString();
        // Only a stored recording marks its rows.
        LibraryFixture rows(*g->database());
        // Counts the rows of this guid in any channel that are marked as cached.
        EXPECT_EQ(rows.count("select count(*) from Items where mediaCached=1 and guid='" +
                             row.guid + "'") > 0,
                  !fails)
            << row.guid.toStdString();
    }
    // lengthUnknown stays set on the entry after its download is done.
    EXPECT_TRUE(job->entryOf(unknownLength.guid)->lengthUnknown);
    // Any other extension would be a leftover partial file.
    for (const QString& name : cacheFolder())
        EXPECT_TRUE(name.endsWith(".mp3") || name.endsWith(".html") || name.endsWith(".jpg"))
            << name.toStdString();

    // The next tick of the timer sees everything finished and ends the job.
    env.clock().advance(DownloadAllJob::kTimerIntervalMs);
    // After the tick, the job is idle, its list is cleared, and the button, indicator, idle timer
    // and counter are all back to where they started.
    EXPECT_FALSE(job->isDownloading());
    EXPECT_TRUE(job->filesToDownload().isEmpty());
    EXPECT_EQ(button->imageName(), "download");
    EXPECT_FALSE(g->activityIndicator()->isAnimating());
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());
    EXPECT_EQ(g->counters().downloadCounter, 0);
}

// The throttle is low enough that two recordings can finish while others are still running when
// the stop comes.
TEST_F(DownloadAllJobTest, StoppedHalfwayAndStartedAgainKeepsWhatIsStoredAndFetchesNothingTwice) {
    throttleEverything(250000);
    job->downloadFeeds();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doneCount() >= 2; }, kPatientWaitMs));
    // This precondition makes sure the stop lands in the middle of a run.
    ASSERT_FALSE(allFinished());
    QStringList stored;
    for (const MediaDownloadEntry& entry : job->filesToDownload())
        if (entry.precent >= 1)
            stored << entry.guid;

    // A second press stops at once: no partial file stays, the marks go.
    job->downloadFeeds();
    EXPECT_FALSE(job->isDownloading());
    EXPECT_TRUE(job->filesToDownload().isEmpty());
    EXPECT_EQ(g->counters().downloadCounter, 0);
    for (const ItemRow& row : ten) {
        EXPECT_EQ(cached(row.guid + ".mp3"), stored.contains(row.guid)) << row.guid.toStdString();
        EXPECT_FALSE(rowOf(row).showDownload);
    }
    for (const QString& name : cacheFolder())
        EXPECT_TRUE(name.endsWith(".mp3") || name.endsWith(".html") || name.endsWith(".jpg"))
            << name.toStdString();
    // What was stored before the stop is listed as downloaded, nothing else.
    LibraryFixture rows(*g->database());
    // Rows are counted by distinct guid, so a guid kept in several channels counts once.
    EXPECT_EQ(rows.count("select count(distinct guid) from Items where mediaCached=1"),
              stored.size());

    // The restart runs without faults. Guids already stored have their .mp3 in the cache, so the
    // plan gives them no entry.
    server.clearFaults();
    job->downloadFeeds();
    ASSERT_TRUE(job->isDownloading());
    for (const QString& guid : stored)
        EXPECT_EQ(job->entryOf(guid), nullptr) << guid.toStdString();
    EXPECT_EQ(job->filesToDownload().size(), 10 - stored.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return allFinished(); }, kPatientWaitMs));
    env.clock().advance(DownloadAllJob::kTimerIntervalMs);
    EXPECT_FALSE(job->isDownloading());
    for (const ItemRow& row : ten) {
        EXPECT_TRUE(cached(row.guid + ".mp3")) << row.guid.toStdString();
        EXPECT_EQ(cachedBytes(row.guid + ".mp3"), served(row)) << row.guid.toStdString();
        if (stored.contains(row.guid)) {
            // A recording stored before the stop was requested only once across both runs.
            EXPECT_EQ(server.requestCount(pathOf(row.audio)), 1) << row.guid.toStdString();
        }
    }
}

// Each recording is pre-written with placeholder bytes, so the plan is empty. The press only
// resets the filter from "1" to "0": no job, no alert, and no queued operations. The queue may not
// exist yet, which counts as 0.
TEST_F(DownloadAllJobTest, WithEveryRecordingCachedAPressOnlyResetsTheFilter) {
    for (const ItemRow& row : ten) {
        QFile file(env.caches() + "/" + row.guid + ".mp3");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("cached");
    }
    g->observingEvent()->setValue("onShowDownloadOnlyChanged", "1");
    job->downloadFeeds();
    EXPECT_FALSE(job->isDownloading());
    EXPECT_EQ(g->observingEvent()->value("onShowDownloadOnlyChanged"), "0");
    EXPECT_EQ(button->imageName(), "download");
    EXPECT_TRUE(env.alerts().shown.empty());
    EXPECT_EQ(g->counters().queueDownloadMedia ? g->counters().queueDownloadMedia->operationCount()
                                               : 0,
              0);
}

TEST_F(DownloadAllJobTest, SkippedItemsAreToldOnlyWhenSomethingIsQueued) {
    // With a limit of 1.5 MB, rows 0 and 1 are given sizes above it. The test expects the other
    // eight to be queued.
    g->setSettingItemValue("general", "downloadSizeLimit", "", QString("1.5"));
    ten[0].audioSize = "5000000";
    ten[1].audioSize = "7000000";
    job->downloadFeeds();
    ASSERT_TRUE(job->isDownloading());
    EXPECT_EQ(job->filesToDownload().size(), 8);
    EXPECT_EQ(job->entryOf(ten[0].guid), nullptr);
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    EXPECT_EQ(env.alerts().last()->title, "Information");
    // The alert reports the two skipped rows.
    EXPECT_EQ(env.alerts().last()->message,
              "We skipped download 2 files, which size exceeds 1MB, You can change the limit in "
              "settings page.");
    // Stops the first run so the second press starts from idle.
    job->stopDownloadQueue();

    env.alerts().shown.clear();
    for (ItemRow& row : ten)
        row.audioSize = "5000000";
    job->downloadFeeds();
    EXPECT_FALSE(job->isDownloading());
    EXPECT_TRUE(env.alerts().shown.empty());
}

// `answer` is the index of the button pressed in the cellular prompt: 0 No, 1 Yes, 2 "Yes and
// Don't ask again". An empty network value starts without asking, "NO" shows a plain Network Error
// alert, and "WWAN" asks unless mobileDownload is already set. Only answer 2 stores 1 in the
// setting.
TEST_F(DownloadAllJobTest, TheNetworkDecidesWhetherTheJobStarts) {
    struct Case {
        const char* name;
        QString network;
        bool mobileDownload;
        int answer;
        bool prompt;
        bool starts;
        QString alert; // title of a plain alert, when one shows
        bool storesChoice;
    } cases[] = {
        {"not known yet", "", false, 0, false, true, "", false},
        {"wifi", "WIFI", false, 0, false, true, "", false},
        {"no network", "NO", false, 0, false, false, "Network Error", false},
        {"cellular, no", "WWAN", false, 0, true, false, "", false},
        {"cellular, yes", "WWAN", false, 1, true, true, "", false},
        {"cellular, yes and don't ask", "WWAN", false, 2, true, true, "", true},
        {"cellular, allowed", "WWAN", true, 0, false, true, "", true},
    };
    for (const Case& c : cases) {
        env.alerts().shown.clear();
        env.alerts().modalAnswer = c.answer;
        g->setStringNetwork(c.network);
        // The setting is written on every pass, so no case inherits the choice stored by the one
        // before it.
        g->setSettingItemValue("general", "mobileDownload", "", c.mobileDownload);
        job->downloadFeeds();
        EXPECT_EQ(job->isDownloading(), c.starts) << c.name;
        // Exactly one alert is expected when either the prompt or a plain alert shows, and none
        // otherwise.
        ASSERT_EQ(env.alerts().shown.size(), c.prompt || !c.alert.isEmpty() ? 1u : 0u) << c.name;
        if (c.prompt) {
            const AlertViewPtr& prompt = env.alerts().shown.front();
            EXPECT_EQ(prompt->message,
                      "Are you sure use the cellular network connection to download?");
            EXPECT_EQ(prompt->buttonTitles(),
                      QStringList({"No", "Yes", "Yes and Don't ask again"}));
        }
        if (!c.alert.isEmpty()) {
            EXPECT_EQ(env.alerts().last()->title, c.alert) << c.name;
            EXPECT_EQ(env.alerts().last()->message, "No internet connection.") << c.name;
        }
        // In the "allowed" case, 1 is what the case set itself; in the "don't ask" case, 1 is
        // stored by the answer.
        EXPECT_EQ(
            g->getSettingItemValue("general", "mobileDownload", "", SettingType::Number).toInt(),
            c.storesChoice ? 1 : 0)
            << c.name;
        // Each case ends with the job stopped, so the next press starts from idle.
        job->stopDownloadQueue();
    }
}

// Three changes that happen while the cellular prompt is open, each checked against the "Yes"
// answer.
TEST_F(DownloadAllJobTest, ThePromptsAnswerIsWeighedAgainstTheStateItLeaves) {
    g->setStringNetwork("WWAN");
    env.alerts().modalAnswer = 1;
    // The connection goes while the question waits.
    env.alerts().whileModal = [this](const AlertViewPtr&) { g->setStringNetwork("NO"); };
    job->downloadFeeds();
    EXPECT_FALSE(job->isDownloading());
    ASSERT_EQ(env.alerts().shown.size(), 2u);
    EXPECT_EQ(env.alerts().last()->title, "Network Error");

    // The job started by other means while the question waited is not started twice.
    g->setStringNetwork("WWAN");
    env.alerts().shown.clear();
    // During the prompt the network becomes WIFI and a nested press starts the job without asking.
    // whileModal is cleared first so the nested press cannot recurse. The outer "Yes" must not
    // queue the files a second time.
    env.alerts().whileModal = [this](const AlertViewPtr&) {
        g->setStringNetwork("WIFI");
        env.alerts().whileModal = nullptr;
        job->downloadFeeds();
    };
    job->downloadFeeds();
    EXPECT_TRUE(job->isDownloading());
    ASSERT_EQ(job->filesToDownload().size(), 10);
    int files = 0;
    for (const MediaDownloadEntry& entry : job->filesToDownload())
        files += 1 + (entry.html.isEmpty() ? 0 : 1) + (entry.image.isEmpty() ? 0 : 1);
    EXPECT_EQ(g->counters().queueDownloadMedia->operationCount(), files);
    job->stopDownloadQueue();

    // A screen gone while the question waited starts nothing.
    g->setStringNetwork("WWAN");
    env.alerts().whileModal = [this](const AlertViewPtr&) { job.reset(); };
    // The raw pointer is taken before the call, because the prompt's callback resets the
    // unique_ptr while downloadFeeds is still running. The test then expects nothing to be queued.
    DownloadAllJob* doomed = job.get();
    doomed->downloadFeeds();
    EXPECT_EQ(g->counters().queueDownloadMedia ? g->counters().queueDownloadMedia->operationCount()
                                               : 0,
              0);
}
