/*
 * Checks that the shared ActivityIndicator follows the running content requests counted in the
 * shared download counter, and also screens that spin it themselves. SetUp shows a NavigationBar
 * and moves the indicator onto it, so its visibility can be read. heard() reads the indicator
 * through the Qt accessibility interface to see what a screen reader gets. Server faults that
 * delay replies keep requests running long enough to be observed.
 */
#include "ContentServerFixture.h"
#include "core/FeedItem.h"
#include "core/RSSClient.h"
#include "platform/ActivityIndicator.h"
#include "platform/NavigationBar.h"

#include <QAccessible>

namespace {

// What a screen reader learns of the indicator.
struct Heard {
    QString name;
    QAccessible::Role role;
    bool busy;
    bool invisible;
};

Heard heard(ActivityIndicator* indicator) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(indicator);
    // The state flags are bit fields of QAccessible::State, so they are turned into bool for the
    // struct.
    return {a->text(QAccessible::Name), a->role(), bool(a->state().busy),
            bool(a->state().invisible)};
}

} // namespace

// The shared indicator on the window's bar follows the running content
// requests, whichever screen is in sight.
class NetworkActivityTest : public ContentServerTest {
protected:
    void SetUp() override {
        ContentServerTest::SetUp();
        // The indicator must exist before it can be moved. An ASSERT in SetUp stops the test early
        // if it is missing.
        ASSERT_TRUE(g->activityIndicator());
        bar.resize(600, NavigationBar::kHeight);
        bar.show();
        // In Qt, isVisible needs every ancestor shown, so putting the indicator on a shown bar
        // makes visibility depend on the indicator alone.
        g->activityIndicator()->moveToBar(&bar);
    }

    ActivityIndicator* indicator() const { return g->activityIndicator(); }

    NavigationBar bar;
};

TEST_F(NetworkActivityTest, ShowsWhileRequestsRunAndHidesWhenTheLastEnds) {
    ASSERT_FALSE(indicator()->isVisible());
    EXPECT_FALSE(heard(indicator()).busy);

    // A 150 000 byte file with a 1.5 s reply delay keeps the download running after the list
    // request has finished.
    writeMedia("media/2024/slow.mp3", QByteArray(150000, 'x'));
    ReplyFault slow;
    slow.delayMs = 1500;
    mainServer->setFault("/media/2024/slow.mp3", slow);
    bool slowDone = false;
    downloads().downloadFile(
        mainSite + "/media/2024/slow.mp3", "slow.mp3", nullptr,
        [&](const std::optional<QString>&) { slowDone = true; }, nullptr);
    bool listDone = false;
    lists().jsonDownloadFeeds(
        "VOASE", "channels.php?publisher=VOASE&channel=101", "101", {}, nullptr,
        [&](const std::optional<FeedItem>&, const QString&) { listDone = true; });
    // Each request raises the shared counter when it starts, so the download and the feed list
    // together give 2.
    EXPECT_EQ(g->counters().downloadCounter, 2);
    EXPECT_TRUE(indicator()->isVisible());
    EXPECT_TRUE(indicator()->isNetworkActive());
    // Network activity alone makes it visible and busy without starting the animation.
    EXPECT_FALSE(indicator()->isAnimating()) << "no screen started it";
    const Heard running = heard(indicator());
    EXPECT_EQ(running.name, "Loading");
    EXPECT_EQ(running.role, QAccessible::Animation);
    EXPECT_TRUE(running.busy);
    EXPECT_FALSE(running.invisible);

    // The list ends first and brings the counter down to 1. The indicator stays up while any
    // request runs.
    ASSERT_TRUE(waitFor([&] { return listDone; }));
    EXPECT_FALSE(slowDone);
    EXPECT_EQ(g->counters().downloadCounter, 1);
    EXPECT_TRUE(indicator()->isVisible()) << "one request still runs";

    ASSERT_TRUE(waitFor([&] { return slowDone; }));
    // Once the counter reaches 0, the indicator hides and reports itself invisible and not busy.
    EXPECT_EQ(g->counters().downloadCounter, 0);
    EXPECT_FALSE(indicator()->isVisible());
    const Heard idle = heard(indicator());
    EXPECT_FALSE(idle.busy);
    EXPECT_TRUE(idle.invisible);
}

TEST_F(NetworkActivityTest, AScreensOwnSpinningOutlastsTheNetworkAndAStoppedQueueHidesIt) {
    writeMedia("media/2024/held.mp3", QByteArray(150000, 'x'));
    ReplyFault held;
    // A 30 s delay keeps the media download pending for the whole test. It ends only when the
    // queue is stopped.
    held.delayMs = 30000;
    mainServer->setFault("/media/2024/held.mp3", held);
    QList<MediaDownloadEntry> entries(1);
    entries[0].guid = "held";
    entries[0].audio = mainSite + "/media/2024/held.mp3";
    downloads().downloadMedia(entries, nullptr,
                              [](const QString&, const QString&, std::optional<double>) {});
    EXPECT_TRUE(indicator()->isVisible());

    // A screen starts and stops it while the download runs: it keeps spinning.
    indicator()->startAnimating();
    indicator()->stopAnimating();
    EXPECT_TRUE(indicator()->isVisible());
    EXPECT_TRUE(heard(indicator()).busy);

    indicator()->startAnimating();
    // Stopping the queue takes the pending download out of the counter at once, without waiting
    // for its reply.
    downloads().stopMediaDownloadQueue();
    EXPECT_EQ(g->counters().downloadCounter, 0);
    EXPECT_TRUE(indicator()->isVisible()) << "the screen's own spinning goes on";
    indicator()->stopAnimating();
    // With no request running, the screen's own stop is what finally hides the indicator.
    EXPECT_FALSE(indicator()->isVisible());
    EXPECT_FALSE(heard(indicator()).busy);
}
