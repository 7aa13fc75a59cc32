/*
 * Tests the real movie player against a short MP4 that is generated once per suite and served over
 * HTTP by the sample server, and then the full-screen movie screen's presentation and dismissal.
 * Static suite setup writes the clip into a temporary media folder shared by the tests, and each
 * test starts its own server over that folder. Playback tests connect to the controller's signals
 * and wait with timeouts, checking the state sequence, the finish reason, the position reached and
 * the frames that reach the view's video item.
 */
#include "SampleServer.h"
#include "platform/ViewController.h"
#include "platform/Window.h"
#include "reader/MoviePlayerController.h"
#include "reader/MoviePlayerSubtitles.h"
#include "reader/MoviePlayerView.h"
#include "reader/MoviePlayerViewController.h"
#include "support/TestEnvironment.h"
#include "support/VideoFiles.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QGraphicsVideoItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = kPatientWaitMs;
// Length of the generated clip; the duration must come within 0.2 s of it, and playback must pass
// 1.0 s.
constexpr double kClipSeconds = 1.5;

// A short real MP4 with sound, served by the sample server from a media
// folder of the test.
class MoviePlayerTest : public ::testing::Test {
protected:
    // The clip is made once for the suite. A failure only logs here, and each test's SetUp then
    // fails on `clipMade`.
    static void SetUpTestSuite() {
        media = new QTemporaryDir;
        QDir().mkpath(media->filePath("media/2024"));
        QString error;
        clipMade =
            VideoFiles::makeMp4(media->filePath("media/2024/clip.mp4"), kClipSeconds, &error);
        if (!clipMade)
            qWarning("%s", qPrintable(error));
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(clipMade);
        // Serves the media folder; start() must report a positive value for the test to go on.
        server = std::make_unique<SampleServer>(QString(), media->path());
        ASSERT_GT(server->start(), 0);
    }
    void TearDown() override { server->stop(); }

    QUrl clipUrl() const { return QUrl(server->baseUrl() + "/media/2024/clip.mp4"); }

    static inline QTemporaryDir* media = nullptr;
    static inline bool clipMade = false;
    std::unique_ptr<SampleServer> server;
};

} // namespace

// With autoplay the clip plays through: the states are exactly Playing and then Stopped, with no
// Paused between, and there is one PlaybackEnded report. After a further 100 ms there must still
// be only one report.
TEST_F(MoviePlayerTest, ARealMoviePlaysToItsEndOnTheVideoItem) {
    MoviePlayerView view;
    view.resize(320, 180);
    view.show();
    MoviePlayerController movie(clipUrl());
    movie.setVideoOutput(view.videoItem());

    QList<int> states;
    QList<int> reasons;
    double furthest = 0;
    int frames = 0;
    QObject::connect(&movie, &MoviePlayback::playbackStateChanged,
                     [&] { states << movie.playbackState(); });
    QObject::connect(&movie, &MoviePlayback::playbackFinished, [&](int r) { reasons << r; });
    QObject::connect(&movie, &MoviePlayerController::positionChanged,
                     [&] { furthest = std::max(furthest, movie.currentPlaybackTime()); });
    QObject::connect(view.videoItem()->videoSink(), &QVideoSink::videoFrameChanged,
                     [&](const QVideoFrame& frame) { frames += frame.isValid() ? 1 : 0; });

    EXPECT_EQ(movie.playbackState(), MoviePlayback::Stopped);
    movie.setShouldAutoplay(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reasons.isEmpty(); }, kWaitMs));
    EXPECT_EQ(reasons, QList<int>{MoviePlayback::PlaybackEnded});
    EXPECT_EQ(states, QList<int>({MoviePlayback::Playing, MoviePlayback::Stopped}));
    EXPECT_GT(furthest, kClipSeconds - 0.5) << "it played to the end";
    EXPECT_NEAR(movie.duration(), kClipSeconds, 0.2);
    EXPECT_GT(frames, 5) << "pictures reached the video item";
    QTest::qWait(100);
    EXPECT_EQ(reasons.size(), 1) << "one report per movie";
}

TEST_F(MoviePlayerTest, PausingAndPlayingReportTheirStates) {
    MoviePlayerView view;
    MoviePlayerController movie(clipUrl());
    movie.setVideoOutput(view.videoItem());
    movie.play();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return movie.playbackState() == MoviePlayback::Playing; }, kWaitMs));
    movie.pause();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return movie.playbackState() == MoviePlayback::Paused; }, kWaitMs));
    movie.stop();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return movie.playbackState() == MoviePlayback::Stopped; }, kWaitMs));
}

// A missing file over HTTP, a file: address, an ftp: address, an empty string and text that is not
// an address each finish with PlaybackError and leave the player Stopped.
TEST_F(MoviePlayerTest, AMissingOrRefusedMovieFinishesWithAnError) {
    const QString cases[] = {server->baseUrl() + "/media/2024/missing.mp4",
                             "file://" + media->filePath("media/2024/clip.mp4"),
                             "ftp://127.0.0.1/clip.mp4", "", "not an address"};
    for (const QString& address : cases) {
        MoviePlayerController movie{QUrl(address)};
        QSignalSpy finished(&movie, &MoviePlayback::playbackFinished);
        movie.setShouldAutoplay(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() > 0; }, kWaitMs))
            << address.toStdString();
        EXPECT_EQ(finished.first().first().toInt(), int(MoviePlayback::PlaybackError));
        EXPECT_EQ(movie.playbackState(), MoviePlayback::Stopped);
    }
    // Shows that the missing-file case reached the server rather than being refused before any
    // request.
    EXPECT_EQ(server->requestCount("/media/2024/missing.mp4") > 0, true);
}

// Presenting full screen sends the opener will- and did-disappear. When the movie ends by itself,
// the screen dismisses and the opener gets will- and did-appear, with no alert shown. The QPointer
// allows deleting the controller at the end.
TEST_F(MoviePlayerTest, TheMovieScreenCoversItsOpenerUntilTheMovieEnds) {
    TestEnvironment env;
    env.sites = {server->baseUrl()};
    GlobalVariables& g = env.startGlobals();

    struct Recorder : ViewController {
        void viewWillAppear(bool) override { log << "will appear"; }
        void viewDidAppear(bool) override { log << "did appear"; }
        void viewWillDisappear(bool) override { log << "will disappear"; }
        void viewDidDisappear(bool) override { log << "did disappear"; }
        QStringList log;
    } opener;
    Window window;
    window.setRootViewController(&opener);
    window.show();
    opener.log.clear();

    // The subtitle path names a guid that the sample site does not have.
    QPointer<MoviePlayerViewController> movie = new MoviePlayerViewController(g, clipUrl());
    QSignalSpy dismissed(movie.data(), &MoviePlayerViewController::dismissed);
    movie->subtitles().playWithSubtitle("feeds.php?guid=none&format=raw", {}, {});
    movie->moviePlayer().setShouldAutoplay(true);
    movie->presentFrom(&opener);
    EXPECT_TRUE(movie->isPresented());
    EXPECT_EQ(opener.log, QStringList({"will disappear", "did disappear"}));
    QWidget* view = movie->view();
    EXPECT_TRUE(view->isWindow());
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(view->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(movie->doneButton()->accessibleName().isEmpty());
    EXPECT_FALSE(movie->positionSlider()->accessibleName().isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.size() == 1; }, kWaitMs))
        << "the end of the movie leaves full screen";
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(opener.log,
              QStringList({"will disappear", "did disappear", "will appear", "did appear"}));
    EXPECT_TRUE(g.platform().alerts && env.alerts().shown.empty()) << "an ending is no error";
    delete movie;
}

// Escape and the Done button are each checked in turn. Each dismisses exactly once, leaves the
// screen unpresented and stops playback.
TEST_F(MoviePlayerTest, EscapeAndDoneLeaveFullScreen) {
    TestEnvironment env;
    env.sites = {server->baseUrl()};
    GlobalVariables& g = env.startGlobals();
    for (const bool escape : {true, false}) {
        MoviePlayerViewController movie(g, clipUrl());
        ViewController opener;
        QSignalSpy dismissed(&movie, &MoviePlayerViewController::dismissed);
        movie.presentFrom(&opener);
        ASSERT_TRUE(movie.isPresented());
        if (escape)
            QTest::keyClick(movie.view(), Qt::Key_Escape);
        else
            movie.doneButton()->click();
        EXPECT_EQ(dismissed.size(), 1) << escape;
        EXPECT_FALSE(movie.isPresented());
        EXPECT_EQ(movie.moviePlayer().playbackState(), MoviePlayback::Stopped);
    }
}
