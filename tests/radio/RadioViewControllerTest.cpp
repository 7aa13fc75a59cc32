/*
 * Runs the radio screen end to end against the sample site: the station list, a tap that plays a
 * group's stream, the retry countdown for a dead station, and deleting a group. It also checks the
 * desktop media controls, screen-reader names and the station banner picture. connectionsTo reads
 * the kernel's IPv4 TCP table so a test can tell the stream's socket from the list downloads and
 * watch it close. The fixture builds and shows the screen after the sample site's fixture.
 * stopAsTheArticleScreenDoes reproduces another screen stopping the shared radio, which several
 * tests use to check that the screen and the controls follow.
 */
#include "radio/RadioViewController.h"
#include "core/GlobalVariables.h"
#include "core/LiveRadioPlayer.h"
#include "core/RSSClient.h"
#include "core/library/RadioLibrary.h"
#include "platform/Accessible.h"
#include "platform/ImageButton.h"
#include "platform/LibraryListView.h"
#include "platform/MprisPlayerAdaptor.h"
#include "platform/MprisService.h"
#include "platform/ProgressHudRecorder.h"
#include "radio/RadioChannelListModel.h"
#include "radio/RadioPlayback.h"
#include "radio/RadioRefresh.h"
#include "support/SampleSiteFixture.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The local ends of our established connections to `port` on 127.0.0.1,
// from the kernel's table.
QSet<QByteArray> connectionsTo(int port) {
    // Only the IPv4 table is read. An unreadable file gives an empty set rather than a failure.
    QFile tcp("/proc/net/tcp");
    QSet<QByteArray> ends;
    if (!tcp.open(QIODevice::ReadOnly))
        return ends;
    // Ports appear as four upper-case hex digits after a colon: port 8080 becomes ":1F90" and port
    // 80 becomes ":0050".
    const QByteArray remote = ":" + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    for (const QByteArray& line : tcp.readAll().split('\n')) {
        // After simplified() the fields are slot, local, remote and state, and state 01 means
        // established. The local end is what tells one socket from another across calls.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[2].endsWith(remote) && fields[3] == "01")
            ends.insert(fields[1]);
    }
    return ends;
}

// The radio screen against the sample site: its list, a tap that plays, the
// download offer and a delete.
class RadioViewControllerTest : public SampleSiteFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleSiteFixture::SetUp());
        screen = std::make_unique<RadioViewController>(*g);
        screen->view()->resize(600, 800);
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
    }
    void TearDown() override {
        // The screen was built on the fixture's globals, so it is destroyed before the fixture's
        // own teardown.
        screen.reset();
        SampleSiteFixture::TearDown();
    }

    int rows() const { return screen->model()->rowCount(); }
    // The article screen's stop of the playing radio; false without one.
    bool stopAsTheArticleScreenDoes() {
        // Returns false when there is no shared player or it is not a LiveRadioPlayer, so tests
        // can assert there was a radio to stop.
        auto* radio = qobject_cast<LiveRadioPlayer*>(g->radioPlayer());
        if (!radio)
            return false;
        // The steps keep the article screen's order: pause, stop recording, shut down, drop the
        // delegate, then clear the shared player.
        radio->pause();
        radio->stopRecording();
        radio->shutdown();
        radio->setDelegate(nullptr);
        g->setRadioPlayer(nullptr);
        return true;
    }
    // Gives -1 when no row has that title.
    int rowTitled(const QString& title) const {
        for (int r = 0; r < rows(); ++r)
            if (screen->model()->channelAt(r)->title == title)
                return r;
        return -1;
    }

    std::unique_ptr<RadioViewController> screen;
};

TEST_F(RadioViewControllerTest, ListsTheStationGroupsAndPlaysATappedOne) {
    EXPECT_EQ(screen->title(), "Live Radio");
    EXPECT_EQ(screen->statusLabel()->text(), "Radio Ready");
    EXPECT_FALSE(screen->playButton()->isEnabled());
    // Four rows are expected. A refreshCounter of 0 means the refresh requests have finished,
    // after which the stations list must have been fetched exactly once.
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }));
    ASSERT_TRUE(waitFor([&] { return screen->refresh()->refreshCounter() == 0; }));
    EXPECT_EQ(server.requestCount("/quillory/stations.php"), 1);
    // Within the hour neither a second appearance nor the button asks again.
    screen->refreshCategory();
    EXPECT_EQ(server.requestCount("/quillory/channels.php"), 1);

    // Tapping News Talk plays its stream, and the title label then shows the ICY title with "Now
    // Playing: " in front.
    const int news = rowTitled("News Talk");
    screen->didSelectRow(news);
    ASSERT_TRUE(waitFor([&] { return screen->statusLabel()->text() == QString("Playing"); }));
    ASSERT_TRUE(waitFor(
        [&] { return screen->titleLabel()->text().startsWith("Now Playing: Quillory News: "); }));
    // A screen reader walking the screen reads the state and the title.
    screen->view()->show();
    QStringList heard;
    for (const Accessible::Node& node : Accessible::walk(screen->view()))
        heard << node.name;
    EXPECT_TRUE(heard.contains("Playing")) << heard.join(" | ").toStdString();
    EXPECT_TRUE(heard.contains(screen->titleLabel()->text())) << heard.join(" | ").toStdString();
    EXPECT_EQ(Accessible::labelsHidingText(screen->view()).join(", ").toStdString(), "");
    // While playing, the button shows pause and is named Pause, recording is allowed, and the
    // shared player is the screen's.
    EXPECT_EQ(screen->playButton()->imageName(), "btnRadioPause");
    EXPECT_EQ(screen->playButton()->accessibleName(), "Pause");
    EXPECT_TRUE(screen->recordButton()->isEnabled());
    EXPECT_EQ(g->radioPlayer(), screen->playback()->radio());
    // The playing group's cell carries a checkmark and reads its title to screen readers.
    const auto cell = screen->model()
                          ->data(screen->model()->index(news), RadioChannelListModel::CellRole)
                          .value<FeedCellContents>();
    EXPECT_TRUE(cell.checkmark);
    EXPECT_EQ(screen->model()->data(screen->model()->index(news), Qt::AccessibleTextRole),
              "News Talk");

    // The download offer opens its page and leaves the radio alone.
    RadioPlayer* playing = screen->playback()->radio();
    // The download row opens exactly one URL on the site and leaves the player untouched.
    screen->didSelectRow(rowTitled("Download Stand-alone Radio Player"));
    ASSERT_EQ(env.urls().opened.size(), 1u);
    EXPECT_TRUE(
        env.urls().opened[0].toString().startsWith(server.baseUrl() + "/quillory/download.php"));
    EXPECT_EQ(screen->playback()->radio(), playing);

    // The play button pauses a playing stream.
    screen->playButton()->click();
    EXPECT_EQ(screen->statusLabel()->text(), "Stopped");
}

TEST_F(RadioViewControllerTest, ADeadStationCountsDownAndADeletedGroupLeavesTheList) {
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }));
    ASSERT_TRUE(waitFor([&] { return screen->refresh()->refreshCounter() == 0; }));
    // Off the Air leads to broken.pls, so the error shown is PlaylistParse, and after 30 seconds
    // of test clock the playlist is requested again.
    screen->didSelectRow(rowTitled("Off the Air"));
    ASSERT_TRUE(waitFor(
        [&] { return screen->statusLabel()->text() == QString("Error Retry In 30 Secs"); }));
    EXPECT_EQ(screen->titleLabel()->text(), "Playlist could not be parsed.");
    const int before = server.requestCount("/radio/broken.pls");
    for (int i = 0; i < 30; ++i)
        env.clock().advance(1000);
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/radio/broken.pls") > before; }));

    // Deleting the group removes it from the model at once, leaving three rows.
    screen->commitDelete(rowTitled("Off the Air"));
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(rowTitled("Off the Air"), -1);
}

// The article screen stops the radio while another screen is shown: the
// stream's connection closes then, not at the next visit of the radio.
TEST_F(RadioViewControllerTest, ARadioStoppedElsewhereClosesItsStream) {
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }));
    ASSERT_TRUE(waitFor([&] { return screen->refresh()->refreshCounter() == 0; }));
    // Connections open before the tap belong to the list fetching, so the difference once Playing
    // is reached is the stream.
    const QSet<QByteArray> lists = connectionsTo(server.port());
    screen->didSelectRow(rowTitled("News Talk"));
    ASSERT_TRUE(waitFor([&] { return screen->statusLabel()->text() == "Playing"; }));
    const QSet<QByteArray> stream = connectionsTo(server.port()) - lists;
    ASSERT_FALSE(stream.isEmpty());
    // Hiding the screen first shows that the stream closes on the stop itself, not when the radio
    // screen next appears.
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    ASSERT_TRUE(stopAsTheArticleScreenDoes());
    EXPECT_TRUE(waitFor([&] { return !connectionsTo(server.port()).intersects(stream); }));
}

// The desktop's media controls follow the radio while it holds the output,
// also once the user went elsewhere, until another player stops it.
TEST_F(RadioViewControllerTest, TheMediaControlsFollowTheRadio) {
    // The MPRIS adaptor is found as a child of the screen's remote control object.
    auto* controls = screen->remoteControl()->findChild<MprisPlayerAdaptor*>();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->playbackStatus(), "Stopped");
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }));
    ASSERT_TRUE(waitFor([&] { return screen->refresh()->refreshCounter() == 0; }));
    screen->didSelectRow(rowTitled("News Talk"));
    ASSERT_TRUE(waitFor([&] { return screen->statusLabel()->text() == "Playing"; }));
    EXPECT_EQ(controls->playbackStatus(), "Playing");
    ASSERT_TRUE(waitFor([&] {
        return controls->metadata().value("xesam:title").toString().startsWith("Now Playing: ");
    }));
    // The title metadata equals the title label, "Now Playing: " included.
    EXPECT_EQ(controls->metadata().value("xesam:title").toString(), screen->titleLabel()->text());
    // Live radio neither seeks nor skips: the desktop offers no such controls.
    for (const char* name : {"CanSeek", "CanGoNext", "CanGoPrevious"})
        EXPECT_FALSE(controls->property(name).toBool()) << name;

    controls->PlayPause();
    EXPECT_EQ(screen->statusLabel()->text(), "Stopped");
    EXPECT_EQ(controls->playbackStatus(), "Stopped");
    controls->Play();
    ASSERT_TRUE(waitFor([&] { return screen->statusLabel()->text() == "Playing"; }));
    EXPECT_EQ(controls->playbackStatus(), "Playing");

    // While hidden, the screen still owns the controls, so their Pause and Play act on its radio.
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    EXPECT_EQ(controls->playbackStatus(), "Playing") << "still the radio's";
    controls->Pause();
    EXPECT_EQ(screen->statusLabel()->text(), "Stopped");
    controls->Play();
    ASSERT_TRUE(waitFor([&] { return screen->statusLabel()->text() == "Playing"; }));

    // An article's player takes the output over.
    ASSERT_TRUE(stopAsTheArticleScreenDoes());
    EXPECT_EQ(controls->playbackStatus(), "Stopped");
    EXPECT_FALSE(screen->remoteControl()->isRegistered());
}

// A radio that an article stopped reads "Stopped" on the screen and on the
// media controls, and their Play (or PlayPause) plays it again as the
// screen's button does.
TEST_F(RadioViewControllerTest, TheMediaControlsPlayARadioAnArticleStopped) {
    auto* controls = screen->remoteControl()->findChild<MprisPlayerAdaptor*>();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->playbackStatus(), "Stopped") << "nothing chosen yet";
    // With no group chosen the play button is disabled, and CanPlay follows it.
    EXPECT_FALSE(controls->property("CanPlay").toBool()) << "the play button is off";
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }));
    ASSERT_TRUE(waitFor([&] { return screen->refresh()->refreshCounter() == 0; }));
    screen->didSelectRow(rowTitled("News Talk"));
    ASSERT_TRUE(waitFor([&] { return screen->statusLabel()->text() == "Playing"; }));

    const QList<std::function<void()>> plays{[controls] { controls->Play(); },
                                             [controls] { controls->PlayPause(); }};
    // Each round hides the screen, stops the radio elsewhere, shows the screen again and plays
    // through the controls. A higher request count for news.mp3 proves a new stream rather than a
    // resumed one.
    for (int i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "Play" : "PlayPause");
        const int streams = server.requestCount("/radio/news.mp3");
        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
        ASSERT_TRUE(stopAsTheArticleScreenDoes());
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
        ASSERT_TRUE(waitFor([&] { return screen->statusLabel()->text() == "Stopped"; }));
        EXPECT_TRUE(screen->playButton()->isEnabled());
        EXPECT_EQ(controls->playbackStatus(), "Stopped");
        EXPECT_TRUE(controls->property("CanPlay").toBool());

        plays[i]();
        ASSERT_TRUE(waitFor([&] { return screen->statusLabel()->text() == "Playing"; }))
            << screen->statusLabel()->text().toStdString();
        EXPECT_EQ(controls->playbackStatus(), "Playing");
        EXPECT_GT(server.requestCount("/radio/news.mp3"), streams) << "a new stream";
        EXPECT_EQ(g->radioPlayer(), screen->playback()->radio());
    }
}

TEST_F(RadioViewControllerTest, WithoutTheSiteItSaysTheStationsCannotBeFetched) {
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }));
    ASSERT_TRUE(waitFor([&] { return screen->refresh()->refreshCounter() == 0; }));
    server.stop();
    // Clearing the last-update setting lets refreshCategory fetch despite the hourly limit, so the
    // request meets the stopped server.
    g->setSettingItemValue("system", "lastUpdateForPublisherRADIO", "", "");
    ProgressHudRecorder huds;
    screen->refreshCategory();
    ASSERT_TRUE(waitFor([&] { return !huds.texts().isEmpty(); }));
    // Expected: one failure HUD, the refresh counter back at 0, and the stored rows kept.
    EXPECT_EQ(huds.texts(), QStringList{"Refresh failed!"});
    EXPECT_EQ(screen->refresh()->refreshCounter(), 0);
    EXPECT_EQ(rows(), 4) << "the stored groups stay";
}

} // namespace

TEST_F(RadioViewControllerTest, TheBannerReadsAsTheGroupWhosePictureItShows) {
    QPushButton* banner = screen->stationImageButton();
    EXPECT_EQ(banner->accessibleDescription(), "Station");
    // The server's options offer the stand-alone player: its picture shows first.
    g->setSettingItemValue("system", "myInformation2", {}, qint64(1));
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }));
    ASSERT_TRUE(waitFor([&] { return screen->refresh()->refreshCounter() == 0; }));
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    ASSERT_TRUE(waitFor([&] { return !banner->icon().isNull(); }));
    EXPECT_EQ(banner->accessibleName(), "Download Stand-alone Radio Player");

    // Choosing News Talk moves the banner's name from the stand-alone player to the group, while
    // the description stays "Station".
    screen->didSelectRow(rowTitled("News Talk"));
    ASSERT_TRUE(waitFor([&] { return banner->accessibleName() == QString("News Talk"); }))
        << banner->accessibleName().toStdString();
    EXPECT_EQ(banner->accessibleDescription(), "Station");
}

// A picture asked for earlier that arrives after the chosen station's does
// not take the banner back.
TEST_F(RadioViewControllerTest, AStandAlonePlayerPictureArrivingLateLeavesTheChosenStation) {
    QPushButton* banner = screen->stationImageButton();
    g->setSettingItemValue("system", "myInformation2", {}, qint64(1));
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }));
    ASSERT_TRUE(waitFor([&] { return screen->refresh()->refreshCounter() == 0; }));
    ASSERT_TRUE(waitFor([&] { return !banner->icon().isNull(); }));
    // The banner asks for the 400x200 variant of the download image, whose name has "_400x200"
    // inserted before ".png".
    const QString offer =
        RadioLibrary::downloadImage(*g->database()).replace(".png", "_400x200.png");
    const std::string offerPath = QUrl(offer).path().toStdString();
    // The cache file is named by RSSClient::cacheNameOf, so deleting it forces a fresh request,
    // which the fault then delays by 2 seconds.
    const QString cachedOffer = env.caches() + "/" + RSSClient::cacheNameOf(offer);
    ASSERT_TRUE(QFile::remove(cachedOffer));
    ReplyFault slow;
    slow.delayMs = 2000;
    server.setFault(offerPath, slow);
    const int asked = server.requestCount(offerPath);

    // Shown again, the screen asks for the player's picture, held back.
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    ASSERT_TRUE(waitFor([&] { return server.requestCount(offerPath) > asked; }));
    // The delayed picture is still on its way when News Talk is chosen, so it lands after the
    // station's picture.
    screen->didSelectRow(rowTitled("News Talk"));
    ASSERT_TRUE(waitFor([&] { return banner->accessibleName() == QString("News Talk"); }));
    // The file reappearing shows the late reply was handled, so the final check on the banner is
    // not made too early.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(cachedOffer); })) << "the late picture came";
    EXPECT_EQ(banner->accessibleName().toStdString(), "News Talk");
}

// The banner keeps its place from the start: the picture arriving above the
// list does not move the rows under the pointer, on a narrow window or a wide one.
TEST_F(RadioViewControllerTest, TheListKeepsItsPlaceWhenTheBannerPictureArrives) {
    g->setSettingItemValue("system", "myInformation2", {}, qint64(1));
    ASSERT_TRUE(waitFor([&] { return rows() == 4; }));
    ASSERT_TRUE(waitFor([&] { return screen->refresh()->refreshCounter() == 0; }));
    const QString offer =
        RadioLibrary::downloadImage(*g->database()).replace(".png", "_400x200.png");
    const QString cached = env.caches() + "/" + RSSClient::cacheNameOf(offer);
    // Each width gets a fresh screen with the cache file removed, so the picture arrives after the
    // first layout.
    for (int width : {360, 800, 1280}) {
        SCOPED_TRACE(width);
        QFile::remove(cached);
        screen = std::make_unique<RadioViewController>(*g);
        QWidget* view = screen->view();
        view->resize(width, 600);
        view->show();
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
        view->layout()->activate();
        const QPushButton* banner = screen->stationImageButton();
        ASSERT_TRUE(banner->icon().isNull()) << "the picture is on its way";
        // The table's top is compared before and after the icon arrives, so the banner's space
        // must be reserved from the start.
        const int before = screen->table()->geometry().top();

        ASSERT_TRUE(waitFor([&] { return !banner->icon().isNull(); }));
        view->layout()->activate();
        EXPECT_EQ(screen->table()->geometry().top(), before);
        // The icon must fit within the width less 16 and within the banner's height. It must also
        // be at least half the smaller of 400 and width - 16, less one: 171 at width 360 and 199
        // at 800 and 1280.
        EXPECT_LE(banner->iconSize().width(), width - 16);
        EXPECT_LE(banner->iconSize().height(), banner->height());
        EXPECT_GE(banner->iconSize().height(), std::min(400, width - 16) / 2 - 1);
    }
}
