/*
 * Tests the article screen's video button. A fixture subclass builds an article row that carries a
 * video address and a size above the threshold, caches its page and a recording, and opens it. The
 * main test presses the button and checks the order of what follows. The radio is shut down and
 * forgotten, and the recording's player is stopped and dropped. A movie screen is then presented
 * with autoplay, and subtitles are fetched with the right query and read by a screen reader.
 * Escape brings the article back with a new player. Two shorter tests cover a video address that
 * fails and a second press while the video shows.
 */
#include "ArticleScreenFixture.h"
#include "FakeRadio.h"
#include "platform/Accessible.h"
#include "reader/MoviePlayerController.h"
#include "reader/MoviePlayerSubtitles.h"
#include "reader/MoviePlayerViewController.h"

#include <QUrlQuery>

namespace {

// The guid also forms the video's file name, so both the content address and the subtitle request
// can be checked against it.
constexpr const char* kGuid = "pbs-science-comet";

// The article screen's video button, with the sample video of the comet article.
class ArticleVideoScreenTest : public ArticleScreenTest {
protected:
    // Moves the sample row to publisher 3 and channel 301. Its video size of 600000 lies above the
    // 100000 bytes that isVideoEnabled needs, so the video button is enabled.
    ItemRow videoItem() const {
        ItemRow row = sampleItem(kGuid);
        row.publisher = "3";
        row.channel = "301";
        row.video = server.baseUrl() + "/media/2024/" + kGuid + ".mp4";
        row.videoSize = "600000";
        return row;
    }
    // The cached page and the 4096-byte recording let the page show without the server and let the
    // recording start on appearance, which the "1 start" check relies on. The channel id set after
    // opening is the one the subtitle request must carry.
    ArticleViewController& openVideoArticle() {
        const ItemRow row = videoItem();
        cachePage(row.guid, articlePage(row.guid, "comet page"));
        cacheFile(row.guid + ".mp3", QByteArray(4096, '\0'));
        ArticleViewController& article = open(row.guid, row);
        article.stringChannelId = "301";
        return article;
    }
};

} // namespace

TEST_F(ArticleVideoScreenTest, TheVideoButtonStopsTheAudioAndPlaysTheVideoFullScreen) {
    // The fake radio is installed before opening so the press has a live radio to stop, and its
    // call list records the shutdown order.
    FakeRadio radio;
    g->setRadioPlayer(&radio);
    // The subtitle request must carry this value as its language parameter.
    g->sites().stringTranslationLanguage = "zh-hans";
    ArticleViewController& article = openVideoArticle();
    ASSERT_TRUE(waitForPage("comet page"));
    EXPECT_TRUE(article.playerBarController().state().isEnabled("video"));
    EXPECT_EQ(players->calls, QStringList{"1 start"}) << "the cached recording plays";
    // Cleared so that the log checked after the press holds only the events the press caused.
    social.log.clear();

    article.playerBarController().pressButton("video");
    EXPECT_EQ(radio.calls,
              QStringList({"pause", "stopRecording", "shutdown", "setDelegate(none)"}));
    EXPECT_EQ(g->radioPlayer(), nullptr);
    EXPECT_EQ(players->calls, QStringList({"1 start", "1 stop"}));
    EXPECT_EQ(article.player(), nullptr) << "the recording's player is dropped";

    MoviePlayerViewController* movie = article.moviePlayerViewController();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->moviePlayer().contentUrl().toString(),
              server.baseUrl() + "/media/2024/" + kGuid + ".mp4")
        << "from the recording's address";
    EXPECT_TRUE(movie->moviePlayer().shouldAutoplay());
    EXPECT_TRUE(movie->isPresented());
    EXPECT_TRUE(movie->view()->isVisible());
    // The article disappears under the full-screen movie, which is why its page view ends in the
    // social log.
    EXPECT_EQ(article.appearanceState(), ViewController::AppearanceState::Disappeared);
    EXPECT_EQ(social.log, QStringList({"begin event PlayVideo", "end event PlayAudio",
                                       "end page ArticleReader"}));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return movie->moviePlayer().playbackState() == MoviePlayback::Playing; }, kWaitMs));
    // More than one part means the subtitle answer was fetched and split, so the request checked
    // next has been sent.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return movie->subtitles().subtitlesParts().size() > 1; }, kWaitMs));
    const auto request = server.lastRequest("/quillory/feeds.php");
    ASSERT_TRUE(request.has_value());
    const QUrlQuery query(QUrl(QString::fromStdString(request->target)));
    EXPECT_EQ(query.queryItemValue("guid"), kGuid);
    EXPECT_EQ(query.queryItemValue("language"), "zh-hans");
    EXPECT_EQ(query.queryItemValue("channel"), "301");
    EXPECT_EQ(query.queryItemValue("format"), "raw");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The fake clock moves one refresh period on each poll, because the label changes on
            // the subtitle refresh timer and not with real time.
            env.clock().advance(MoviePlayerSubtitles::kRefreshMs);
            return movie->subtitles().subtitleLabel() &&
                   movie->subtitles().subtitleLabel()->text().startsWith("This week");
        },
        kWaitMs));
    // A screen reader walking the video reads the line shown and its
    // controls: the scene's widgets are in the tree.
    QStringList heard;
    for (const Accessible::Node& node : Accessible::walk(movie->view()))
        heard << node.name;
    EXPECT_TRUE(heard.contains(movie->subtitles().subtitleLabel()->text()))
        << heard.join(" | ").toStdString();
    EXPECT_TRUE(heard.contains("Done")) << heard.join(" | ").toStdString();
    // An empty joined list means that no label hides its text from the accessibility tree.
    EXPECT_EQ(Accessible::labelsHidingText(movie->view()).join(", ").toStdString(), "");

    // Escape leaves the video; the article comes back and plays its recording again.
    QTest::keyClick(movie->view(), Qt::Key_Escape);
    EXPECT_FALSE(movie->view()->isVisible());
    EXPECT_EQ(article.appearanceState(), ViewController::AppearanceState::Appeared);
    // The recording restarts on a new player, numbered 2, since player 1 was stopped and dropped.
    EXPECT_EQ(players->calls, QStringList({"1 start", "1 stop", "2 start"}));
    EXPECT_TRUE(social.log.contains("begin page ArticleReader"));
    // The movie controller is cleared only some time after Escape, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !article.moviePlayerViewController(); }, kWaitMs))
        << "the movie screen goes";
    // Leaving ends the video event exactly once, even though both the dismissal and the removal
    // happen.
    EXPECT_EQ(social.log.count("end event PlayVideo"), 1);
    ASSERT_TRUE(waitForPage("comet page")) << "the page is shown again";
}

TEST_F(ArticleVideoScreenTest, AMissingVideoShowsTheNetworkErrorAndReturns) {
    // Only the video address answers 404. The page feed is left alone, so only the movie fails.
    server.setFault("/media/2024/pbs-science-comet.mp4", [] {
        ReplyFault fault;
        fault.status = 404;
        return fault;
    }());
    ArticleViewController& article = openVideoArticle();
    // The movie screen exists at once. The error alert comes only once the content fails to load.
    article.playVideo();
    MoviePlayerViewController* movie = article.moviePlayerViewController();
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env.alerts().shown.empty(); }, kWaitMs));
    EXPECT_EQ(env.alerts().last()->message, "Network Error");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !article.moviePlayerViewController(); }, kWaitMs));
    EXPECT_EQ(article.appearanceState(), ViewController::AppearanceState::Appeared);
}

TEST_F(ArticleVideoScreenTest, ASecondPressWhileTheVideoShowsOpensNoSecondOne) {
    ArticleViewController& article = openVideoArticle();
    article.playVideo();
    // QPointer keeps the first screen comparable and reads as null if that screen were deleted by
    // the second call.
    QPointer<MoviePlayerViewController> first = article.moviePlayerViewController();
    article.playVideo();
    EXPECT_EQ(article.moviePlayerViewController(), first.data());
    // Dismissed so that the movie screen does not stay presented past the test.
    first->dismiss();
}
