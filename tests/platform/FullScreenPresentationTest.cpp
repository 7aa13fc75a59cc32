/*
 * Tests that presenting a movie screen full screen over an article fires the appearance hooks of
 * the covered and covering screens in a fixed order. They also check that the movie's view becomes
 * a full-screen, application-modal window on the primary screen, and that dismissing it, or
 * closing that window, undoes all of this. Each test starts from the fixture's shown window with
 * home and article pushed. The hook log is drained with take() after each step, so every
 * expectation sees only the hooks of that one step.
 */
#include "platform/FullScreenPresentation.h"
#include "support/NavigationWindowFixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An article on a navigation stack in a shown window, and a movie screen to present over it.
class FullScreenPresentationTest : public NavigationWindowFixture {
protected:
    // Article is on top, so the navigation controller and article are the screens the movie
    // covers, while home stays silent.
    void SetUp() override { show({&home, &article}); }
};

} // namespace

TEST_F(FullScreenPresentationTest, TheCoveredScreensDisappearAndComeBackInHookOrder) {
    FullScreenPresentation presentation(&article, &movie);
    QSignalSpy dismissed(&presentation, &FullScreenPresentation::dismissed);
    presentation.present();
    // Every will- hook comes before any did- hook; within each phase the covered screens go first,
    // nav before article, and the movie last.
    EXPECT_EQ(log.take(),
              QStringList({"nav:will-disappear", "article:will-disappear", "movie:will-appear",
                           "nav:did-disappear", "article:did-disappear", "movie:did-appear"}));
    QWidget* view = movie.view();
    EXPECT_TRUE(view->isWindow());
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->windowState() & Qt::WindowFullScreen);
    // Application modality is what keeps clicks and keys away from the covered window while the
    // movie shows.
    EXPECT_EQ(view->windowModality(), Qt::ApplicationModal) << "the window below takes no input";
    EXPECT_EQ(view->geometry(), QGuiApplication::primaryScreen()->geometry());

    // A second present while already presented must add no hooks.
    presentation.present();
    EXPECT_TRUE(log.take().isEmpty()) << "presented once";

    presentation.dismiss();
    EXPECT_EQ(log.take(),
              QStringList({"movie:will-disappear", "nav:will-appear", "article:will-appear",
                           "movie:did-disappear", "nav:did-appear", "article:did-appear"}));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(dismissed.size(), 1);
    // A second dismiss must neither emit dismissed again nor log hooks.
    presentation.dismiss();
    EXPECT_EQ(dismissed.size(), 1) << "dismissed once";
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(FullScreenPresentationTest, ClosingTheWindowDismisses) {
    FullScreenPresentation presentation(&article, &movie);
    QSignalSpy dismissed(&presentation, &FullScreenPresentation::dismissed);
    presentation.present();
    // Drains the presentation hooks so the next check sees only what closing causes.
    log.take();
    // Closing the view by the window system is expected to take the same path as dismiss().
    EXPECT_TRUE(movie.view()->close());
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_FALSE(presentation.isPresented());
    EXPECT_TRUE(log.take().contains("article:did-appear"));
}

TEST_F(FullScreenPresentationTest, AScreenThatIsNotShownIsNotMadeToAppear) {
    LoggedController elsewhere{"elsewhere", log};
    // The screen is never put in the shown window, so only the movie's own hooks are logged, in
    // both directions.
    FullScreenPresentation presentation(&elsewhere, &movie);
    presentation.present();
    presentation.dismiss();
    EXPECT_EQ(log.take(), QStringList({"movie:will-appear", "movie:did-appear",
                                       "movie:will-disappear", "movie:did-disappear"}));
}

// The window under the movie takes the keys again once the movie goes, so
// its shortcuts (Escape to go back) answer without a click first.
TEST_F(FullScreenPresentationTest, TheCoveredWindowIsActiveAgainAfterTheMovie) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Runs both ways of ending the movie against one window, each with a fresh presentation.
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "closed" : "dismissed");
        FullScreenPresentation presentation(&article, &movie);
        presentation.present();
        ASSERT_TRUE(QTest::qWaitForWindowActive(movie.view()));
        if (byClosing)
            movie.view()->close();
        else
            presentation.dismiss();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(QApplication::activeWindow(), &window);
    }
}
