/*
 * Drives the full-screen movie player over a shown window, with the comet article's video and
 * subtitles from the sample server, and checks it through the keyboard, the mouse and the
 * accessibility tree. SetUp starts playback and waits until the movie plays, has a length and has
 * loaded one subtitle part per English paragraph, so every test begins mid-playback with subtitles
 * ready. Helpers read playback state through the controller's player. They send clicks through the
 * video's graphics view, where the controls are embedded through a proxy widget. Subtitle timing
 * comes from the article's paragraph slots, which middleOf turns into a share of the movie's
 * length.
 */
#include "ParagraphTiming.h"
#include "SampleContent.h"
#include "platform/FocusChain.h"
#include "platform/FocusRing.h"
#include "platform/MediaSlider.h"
#include "platform/Window.h"
#include "reader/ArticleVideo.h"
#include "reader/CustomLabel.h"
#include "reader/MoviePlayerController.h"
#include "reader/MoviePlayerSubtitles.h"
#include "reader/MoviePlayerView.h"
#include "reader/MoviePlayerViewController.h"
#include "support/SampleSiteFixture.h"
#include "support/WaitFor.h"

#include <QAccessibleValueInterface>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QMap>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Bounds every qWaitFor in this file; a wait that runs out makes the surrounding ASSERT fail.
constexpr int kWaitMs = kPatientWaitMs;
constexpr const char* kGuid = "pbs-science-comet";

// The comet article's video of the sample server with its subtitles, played
// full screen over a window, as the article screen opens it.
class MovieScreenTest : public SampleSiteFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleSiteFixture::SetUp());
        g->sites().stringTranslationLanguage = "zh-hans";
        window.setRootViewController(&opener);
        window.show();
        const SampleArticle& article = *server.content().article(kGuid);
        english = article.paragraphs;
        // One slot per English paragraph; middleOf reads these to aim the slider at a paragraph's
        // middle.
        timing = ParagraphTiming::paragraphSlots(english);
        movie = std::make_unique<MoviePlayerViewController>(
            *g, QUrl(server.baseUrl() + "/media/2024/" + kGuid + ".mp4"));
        movie->subtitles().playWithSubtitle(ArticleVideo::subtitlePath(*g, kGuid, "301"), {}, {});
        // Subtitles and autoplay are set before presentFrom, so the movie starts playing on its
        // own once shown and SetUp never presses play.
        movie->moviePlayer().setShouldAutoplay(true);
        movie->presentFrom(&opener);
        // Two waits: first for Playing, then for a known length and a full set of subtitle parts.
        // The part count must equal the paragraph count because tests index english and the
        // subtitles by the same paragraph number.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state() == MoviePlayback::Playing; }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return movie->moviePlayer().duration() > 0 &&
                       movie->subtitles().subtitlesParts().size() == english.size();
            },
            kWaitMs));
    }

    void TearDown() override {
        // The movie is destroyed first, while the opener it was presented from is still the
        // window's root.
        movie.reset();
        window.setRootViewController(nullptr);
        SampleSiteFixture::TearDown();
    }

    int state() const { return movie->moviePlayer().playbackState(); }
    double position() const { return movie->moviePlayer().currentPlaybackTime(); }
    double length() const { return movie->moviePlayer().duration(); }
    QWidget* view() const { return movie->view(); }
    // Empty when the subtitles have no label, so startsWith checks fail instead of dereferencing
    // null.
    QString shownLine() const {
        CustomLabel* label = movie->subtitles().subtitleLabel();
        return label ? label->text() : QString();
    }
    // Sends Space to whatever has focus, or to the view when nothing does, and reports whether the
    // movie reached Paused within kWaitMs; callers wrap it in ASSERT_TRUE.
    bool pauseWithSpace() {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view(),
                        Qt::Key_Space);
        return QTest::qWaitFor([&] { return state() == MoviePlayback::Paused; }, kWaitMs);
    }

    // A click through the video's view on the position slider, at `share` of its track.
    void clickSliderAt(double share) {
        MediaSlider* slider = movie->positionSlider();
        // The handle's length is taken off the track, so sliderPositionFromValue gives the
        // handle's left edge, and half the handle is added back to hit its centre. E.g. maximum
        // 1000, share 0.5, width 300, handle 20 gives value 500, x = 140 and a click at 150.
        const int handle = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
        const int x = QStyle::sliderPositionFromValue(0, slider->maximum(),
                                                      int(std::lround(share * slider->maximum())),
                                                      slider->width() - handle);
        // The slider sits in a widget drawn into the view's scene through a proxy, so the point
        // goes slider, its window, scene, view, and the click lands on the viewport, from where
        // the scene passes it back to the slider.
        const QPoint inControls =
            slider->mapTo(slider->window(), QPoint(x + handle / 2, slider->height() / 2));
        QGraphicsProxyWidget* proxy = slider->window()->graphicsProxyWidget();
        auto* graphics = static_cast<MoviePlayerView*>(view());
        const QPoint onViewport = graphics->mapFromScene(proxy->mapToScene(inControls));
        QTest::mouseClick(graphics->viewport(), Qt::LeftButton, {}, onViewport);
    }

    // The share of the movie at the middle of paragraph `index`.
    double middleOf(int index) const {
        // Start plus half the slot's length, divided by the movie's length, so timing and length()
        // must share units. E.g. a slot at 10 lasting 4 in a 40-long movie gives 12 / 40 = 0.3.
        return (timing[index].start + timing[index].length / 2) / length();
    }

    ViewController opener;
    Window window;
    QStringList english;
    QList<ParagraphSlot> timing;
    std::unique_ptr<MoviePlayerViewController> movie;
};

} // namespace

TEST_F(MovieScreenTest, TabWalksTheControlsRoundWithTheRingRoundEach) {
    auto* ring = view()->findChild<FocusRing*>();
    ASSERT_NE(ring, nullptr) << "the movie's window has a ring of its own";
    const QList<QWidget*> order{movie->doneButton(), movie->playButton(), movie->positionSlider(),
                                movie->subtitles().subtitleButton()};
    for (const bool forward : {true, false}) {
        // Five presses each way. Forward expects Done, play, position, subtitles, then Done again
        // as focus wraps. Backward carries on from Done: order.size() - 1 - i gives 3, 2, 1, 0,
        // -1, and the modulo below turns -1 into 3, the subtitle button.
        for (int i = 0; i < order.size() + 1; ++i) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
            const qsizetype expected = forward ? i % order.size() : order.size() - 1 - i;
            QWidget* focus = FocusChain::focusedControl(QApplication::focusWidget());
            ASSERT_EQ(focus, order[(expected + order.size()) % order.size()]) << forward << i;
            ASSERT_TRUE(ring->isVisible()) << i;
            EXPECT_EQ(ring->target(), focus);
            // Round the control where the video's view shows it.
            const QPoint topLeft = static_cast<MoviePlayerView*>(view())->mapFromScene(
                focus->window()->graphicsProxyWidget()->mapToScene(
                    focus->mapTo(focus->window(), QPoint(0, 0))));
            // Expected ring: the control's rectangle in view coordinates grown by kWidth on every
            // side, then clipped to the view, so a control at the edge gets a ring cut off at the
            // view's border.
            EXPECT_EQ(ring->geometry(), QRect(topLeft, focus->size())
                                            .adjusted(-FocusRing::kWidth, -FocusRing::kWidth,
                                                      FocusRing::kWidth, FocusRing::kWidth)
                                            .intersected(view()->rect()))
                << focus->accessibleName().toStdString();
        }
    }
    QTest::mouseClick(movie->playButton(), Qt::LeftButton);
    EXPECT_FALSE(ring->isVisible()) << "a click hides it";
}

TEST_F(MovieScreenTest, SpacePlaysAndPausesWhereverTheFocusIs) {
    // Done, the slider and the video itself. isPresented staying true shows Space was not taken as
    // a press of Done while Done had focus.
    for (QWidget* focus : {static_cast<QWidget*>(movie->doneButton()),
                           static_cast<QWidget*>(movie->positionSlider()), view()}) {
        focus->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(pauseWithSpace()) << focus->accessibleName().toStdString();
        EXPECT_TRUE(movie->isPresented()) << "Done is not pressed";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state() == MoviePlayback::Playing; }, kWaitMs));
    }
    // The loop ends with the movie playing again, so the tooltip names the action Space would take
    // now.
    EXPECT_EQ(movie->playButton()->toolTip(), "Pause (Space)");
}

TEST_F(MovieScreenTest, AClickOnThePositionPlaysFromWhereItWasAimed) {
    // The movie is paused first, so each click must seek without starting playback, and the
    // position is read right after the click.
    ASSERT_TRUE(pauseWithSpace());
    for (const double share : {0.49, 0.2, 0.8}) {
        clickSliderAt(share);
        // Two percent absorbs the rounding of the share to a slider value and of the value to a
        // pixel.
        EXPECT_NEAR(position() / length(), share, 0.02) << share;
        EXPECT_EQ(state(), MoviePlayback::Paused);
    }
    // The keys move it in steps, each a move of the movie.
    movie->positionSlider()->setFocus();
    const double before = position();
    // PageUp steps by a twentieth of the movie, e.g. 5 in a 100-long movie, with 0.1 of slack.
    QTest::keyClick(movie->positionSlider(), Qt::Key_PageUp);
    EXPECT_NEAR(position() - before, length() / 20, 0.1);
}

TEST_F(MovieScreenTest, AMoveWhilePausedShowsTheLineOfTheNewMoment) {
    ASSERT_GE(english.size(), 3);
    // The fake clock moves only when the test advances it, so each poll advances one refresh
    // interval until the first paragraph's line shows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            env.clock().advance(MoviePlayerSubtitles::kRefreshMs);
            return shownLine().startsWith(english[0]);
        },
        kWaitMs));
    // After the pause, no clock advance comes before the checks, so the seek itself must update
    // the label; startsWith lets the label hold more after the English text.
    ASSERT_TRUE(pauseWithSpace());
    clickSliderAt(middleOf(2));
    EXPECT_TRUE(shownLine().startsWith(english[2])) << shownLine().toStdString();
    clickSliderAt(middleOf(0));
    EXPECT_TRUE(shownLine().startsWith(english[0])) << "back: " << shownLine().toStdString();
    // One more refresh interval while paused must not move the line away from paragraph 0.
    env.clock().advance(MoviePlayerSubtitles::kRefreshMs);
    EXPECT_TRUE(shownLine().startsWith(english[0])) << "kept while paused";
}

TEST_F(MovieScreenTest, ScreenReadersReadThePositionAsATime) {
    ASSERT_TRUE(pauseWithSpace());
    // Paused at the middle so the position stays put while the accessible value is read.
    clickSliderAt(0.5);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(movie->positionSlider());
    ASSERT_NE(face, nullptr);
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    // The value interface works in the player's time, not in slider steps: its maximum is the
    // length, and its current value is within half a unit of the position.
    EXPECT_NEAR(value->maximumValue().toDouble(), length(), 0.01);
    EXPECT_NEAR(value->currentValue().toDouble(), position(), 0.5);
    // The read-out text is the slider's own time formatting of the current value.
    EXPECT_EQ(face->text(QAccessible::Value),
              MediaSlider::timeText(value->currentValue().toDouble()));
    // Setting the value moves the movie.
    value->setCurrentValue(length() / 4);
    EXPECT_NEAR(position(), length() / 4, 0.5);
}

// Each control once in the tree, as a screen reader walks it from the
// application, and no unnamed stop on the video itself, nor an unnamed
// second focus under the video that has it.
TEST_F(MovieScreenTest, TheTreeListsEachControlOnceAndNothingUnnamedTakesTheFocus) {
    // The view's window is made active and the view focused, so the walk meets the view while it
    // holds focus.
    QApplication::setActiveWindow(view()->window());
    view()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(view()->hasFocus());
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(application, nullptr);
    QMap<QObject*, int> met;
    QStringList unnamed;
    std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            // Null, invalid and invisible children are skipped together with their subtrees, so
            // hidden objects neither count nor fail the name check.
            if (!child || !child->isValid() || child->state().invisible)
                continue;
            // Counts by the underlying QObject, so one control reached through two parents shows
            // as 2.
            ++met[child->object()];
            // A child that can take or holds focus but has no name is recorded by class name, and
            // the joined list must end up empty.
            if ((child->state().focusable || child->state().focused) &&
                child->text(QAccessible::Name).isEmpty())
                unnamed << child->object()->metaObject()->className();
            visit(child);
        }
    };
    visit(application);
    const QList<QObject*> controls{movie->doneButton(),
                                   movie->playButton(),
                                   movie->positionSlider(),
                                   movie->subtitles().subtitleButton(),
                                   movie->subtitles().subtitleLabel(),
                                   view()};
    // met.value gives 0 for a control never reached, so a missing control fails just as a
    // duplicated one does.
    for (QObject* control : controls)
        EXPECT_EQ(met.value(control), 1) << control->metaObject()->className();
    EXPECT_EQ(unnamed.join(", ").toStdString(), "");
}
