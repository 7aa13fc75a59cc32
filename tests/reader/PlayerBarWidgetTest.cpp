/*
 * Tests the PlayerBar widget connected to a controller. It covers which buttons the playerBar
 * setting shows and where, accessible names, tooltips, check and focus states, and presses that
 * reach the controller with its state coming back to the widgets. It also covers seeking by slider
 * keys and clicks, and the article screen's keys. Finally it checks that the timer row and the
 * download bar overlap nothing. The fixture builds a 320x75 bar, connects it and shows it before
 * each test, so visibility and geometry are real. Tests change state either through the controller
 * or by handing a PlayerBarState of their own to apply().
 */
#include "PlayerBarFixture.h"

#include "platform/Accessible.h"
#include "platform/ImageButton.h"
#include "reader/PlayerBar.h"
#include "reader/PlayerBarLayout.h"
#include "support/LayoutChecks.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTest>

namespace {

class PlayerBarWidgetTest : public PlayerBarFixture {
protected:
    // The base SetUp runs first because connectTo dereferences the controller it creates.
    void SetUp() override {
        PlayerBarFixture::SetUp();
        bar = std::make_unique<PlayerBar>();
        bar->resize(320, 75);
        bar->connectTo(*controller);
        bar->show();
    }
    void TearDown() override { bar.reset(); }

    std::unique_ptr<PlayerBar> bar;
};

} // namespace

TEST_F(PlayerBarWidgetTest, ShowsTheSevenButtonsOfTheSettingInTheirSlots) {
    // The bar is laid out again only through layoutPlayerBar; the ids below are that option's, in
    // slot order.
    gVars->setSettingItemValue("general", "playerBar", QString(), 11); // layout 12
    controller->layoutPlayerBar();
    const QStringList ids{"favorite", "translate", "video", "play", "next", "rewind10", "rewind5"};
    const auto frames = PlayerBarLayout::slotFrames(320);
    for (int i = 0; i < ids.size(); ++i) {
        ImageButton* button = bar->button(ids[i]);
        EXPECT_TRUE(button->isVisible()) << ids[i].toStdString();
        // Each shown button sits at its slot's x rounded to a pixel: at width 320, slot 0's
        // 9.142857 gives 9, and y is 33.
        EXPECT_EQ(button->pos(), QPoint(qRound(frames[i].x()), 33)) << ids[i].toStdString();
    }
    // Buttons the option leaves out are hidden rather than placed.
    for (const char* id : {"startLoop", "endLoop", "replay", "rewind20"})
        EXPECT_FALSE(bar->button(id)->isVisible()) << id;

    // A wider window moves the slots with it.
    bar->resize(640, 75);
    // Resizing lays the slots out again. At 640 the pitch is about 88.57, so slot 0 is at 5 +
    // (88.57 - 36) / 2 = 31.29, which rounds to 31.
    EXPECT_EQ(bar->button("favorite")->x(), qRound(PlayerBarLayout::slotFrames(640)[0].x()));
}

TEST_F(PlayerBarWidgetTest, ButtonsAreNamedByWhatTheyDoNow) {
    // The failure message lists every control that has no accessible name.
    EXPECT_TRUE(Accessible::unnamedControls(bar.get()).isEmpty())
        << Accessible::unnamedControls(bar.get()).join(", ").toStdString();
    // Names describe the current action: with nothing playing, play says Play, and an unset
    // favorite says Add to favorites.
    const QMap<QString, QString> names{{"play", "Play"},
                                       {"favorite", "Add to favorites"},
                                       {"translate", "Show translation"},
                                       {"video", "Play video"},
                                       {"startLoop", "Start of loop"},
                                       {"endLoop", "End of loop"},
                                       {"next", "Next article"},
                                       {"replay", "Repeat"},
                                       {"rewind5", "Rewind 5 seconds"},
                                       {"rewind10", "Rewind 10 seconds"},
                                       {"rewind20", "Rewind 20 seconds"},
                                       {"setting", "Settings"}};
    for (auto it = names.begin(); it != names.end(); ++it)
        EXPECT_EQ(bar->button(it.key())->accessibleName(), it.value()) << it.key().toStdString();
    // Tooltips add the key that does the same as the button.
    EXPECT_EQ(bar->button("play")->toolTip(), "Play (Space)");
    EXPECT_EQ(bar->button("rewind5")->toolTip(), "Rewind 5 seconds (Left)");
}

// A screen reader offers to focus only what Tab reaches: a disabled button
// (no video yet, no loop before playback) is not focusable.
TEST_F(PlayerBarWidgetTest, DisabledButtonsAreNotOfferedFocusable) {
    // Installed before a bar exists, so the fixture's bar, built earlier, is replaced by a new one
    // here.
    Accessible::install(); // as the window does before any screen is made
    bar = std::make_unique<PlayerBar>();
    bar->resize(320, 75);
    bar->connectTo(*controller);
    bar->show();
    controller->setVideoEnabled(false);
    QStringList disabled;
    for (const char* id : {"play", "favorite", "translate", "video", "startLoop", "endLoop", "next",
                           "replay", "rewind5", "rewind10", "rewind20"}) {
        ImageButton* button = bar->button(id);
        // Buttons outside the current layout are hidden and skipped.
        if (!button->isVisible())
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr);
        // For every visible button, being offered as focusable must match being enabled.
        EXPECT_EQ(face->state().focusable, button->isEnabled()) << id;
        if (!button->isEnabled())
            disabled << id;
    }
    // At least one button must be disabled, so the check above covers the disabled case.
    EXPECT_FALSE(disabled.isEmpty());
    controller->setVideoEnabled(true);
    // video is checked only when the layout shows it.
    if (bar->button("video")->isVisible()) {
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(bar->button("video"))->state().focusable);
    }
}

TEST_F(PlayerBarWidgetTest, TogglesExposeTheirStateAndTheRepeatCountIsSaid) {
    for (const char* id : {"favorite", "translate", "startLoop", "endLoop"}) {
        ImageButton* toggle = bar->button(id);
        EXPECT_TRUE(toggle->isCheckable()) << id;
        EXPECT_FALSE(toggle->isChecked()) << id;
        // Enabled first because the loop buttons start disabled before playback, and a disabled
        // button ignores click().
        toggle->setEnabled(true);
        toggle->click();
        EXPECT_TRUE(toggle->isChecked()) << id;
        toggle->click();
        EXPECT_FALSE(toggle->isChecked()) << id;
    }
    // The state decides, not the click: a favorite set by the screen shows checked.
    controller->setFavorite(true);
    EXPECT_TRUE(bar->button("favorite")->isChecked());
    EXPECT_FALSE(bar->button("play")->isCheckable());

    // Five clicks from plain Repeat pass through once, 2 times, 4 times and without end, then back
    // to Repeat.
    const QStringList replays{"Repeat once", "Repeat 2 times", "Repeat 4 times",
                              "Repeat without end", "Repeat"};
    for (const QString& name : replays) {
        bar->button("replay")->click();
        EXPECT_EQ(bar->button("replay")->accessibleName(), name);
    }
}

TEST_F(PlayerBarWidgetTest, PressesReachTheControllerAndItsStateComesBack) {
    ImageButton* play = bar->button("play");
    ASSERT_TRUE(play->isEnabled());
    // A real mouse click: the image and name switch to pause and Pause only through the state the
    // controller sends back.
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(play->imageName(), "pause");
    EXPECT_EQ(play->accessibleName(), "Pause");
    ASSERT_NE(current(), nullptr);

    // One replay press shows the count label with 1 and switches the image to replayX.
    controller->replayButtonPressed();
    EXPECT_TRUE(bar->replayLabel()->isVisibleTo(bar.get()));
    EXPECT_EQ(bar->replayLabel()->text(), "1");
    EXPECT_EQ(bar->button("replay")->imageName(), "replayX");

    // At 50 of 100 seconds, the labels read 00:50 and 01:40 and the slider is at 500.
    current()->reportTime(50);
    EXPECT_EQ(bar->currentPlayTime()->text(), "00:50");
    EXPECT_EQ(bar->totalPlayTime()->text(), "01:40");
    EXPECT_EQ(bar->progressSlider()->value(), 500);

    // The setting button reaches the screen through the openSettings hook.
    bar->button("setting")->click();
    EXPECT_TRUE(hooksCalled.contains("openSettings"));
}

TEST_F(PlayerBarWidgetTest, KeysOnTheSliderSeekLikeADrag) {
    controller->playButtonPressed();
    current()->reportTime(50);
    QSlider* slider = bar->progressSlider();
    ASSERT_TRUE(slider->isEnabled());
    // From 50 seconds, PageUp seeks to 55, so a page step is 5 seconds; Home seeks to the start.
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(log->calls.last(), "1 seek 55.0");
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(log->calls.last(), "1 seek 0.0");
}

TEST_F(PlayerBarWidgetTest, AClickOnTheTrackSeeksThere) {
    controller->playButtonPressed();
    current()->reportTime(10);
    QSlider* slider = bar->progressSlider();
    // Clicks three quarters of the way across the slider's own rect, halfway down.
    const QRect groove = slider->rect();
    QTest::mouseClick(slider, Qt::LeftButton, {},
                      QPoint(groove.left() + groove.width() * 3 / 4, groove.center().y()));
    ASSERT_TRUE(log->calls.last().startsWith("1 seek ")) << log->calls.last().toStdString();
    // The seconds follow the seven-character prefix "1 seek ".
    const double seconds = log->calls.last().mid(7).toDouble();
    EXPECT_NEAR(seconds, 75, 6) << "a click three quarters along a 100-second recording";
}

TEST_F(PlayerBarWidgetTest, KeysOfTheArticleScreenWorkWhileTheBarIsShown) {
    // The window must be active for key clicks to reach the bar's shortcuts.
    bar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
    QTest::keyClick(bar.get(), Qt::Key_Space);
    EXPECT_EQ(play(), "pause");
    current()->reportTime(50);
    // From 50 seconds, Left seeks to 45. Right then moves one slider step from the new value 45 to
    // 46.
    QTest::keyClick(bar.get(), Qt::Key_Left);
    EXPECT_EQ(log->calls.last(), "1 seek 45.0");
    QTest::keyClick(bar.get(), Qt::Key_Right);
    EXPECT_EQ(log->calls.last(), "1 seek 46.0") << "one step of the slider";

    // Ctrl+Down only where the bar offers the next article.
    nextArticles = 5;
    gVars->setSettingItemValue("general", "playerBar", QString(), 11); // next article in slot 5
    controller->layoutPlayerBar();
    // Option 11 places next in the bar, so Ctrl+Down calls the jump hook; option 1 places no next
    // button, so the hook stays uncalled.
    QTest::keyClick(bar.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(hooksCalled.contains("jumpToNextArticle"));
    hooksCalled.clear();
    gVars->setSettingItemValue("general", "playerBar", QString(), 1); // no next article
    controller->layoutPlayerBar();
    QTest::keyClick(bar.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FALSE(hooksCalled.contains("jumpToNextArticle"));

    const QString before = play();
    bar->hide();
    // Once the bar is hidden, Space leaves play as it was.
    QTest::keyClick(bar.get(), Qt::Key_Space);
    EXPECT_EQ(play(), before) << "a hidden bar takes no keys";
}

// The sleep countdown and the paragraph pause run beside the slider's row,
// never over the slider, its handle, the time labels or the buttons, at the
// phone idiom's width as at a wide window's; the bar grows by their row while
// they run.
TEST_F(PlayerBarWidgetTest, TheTimersCoverNoOtherControl) {
    // A copy of the controller's state, edited by hand and given to apply() without going through
    // the controller.
    PlayerBarState state = controller->state();
    state.progressBarHidden = false;
    state.progressValue = 0.4;
    state.sliderEnabled = true;
    state.sliderValue = 0.0; // the handle at the slider's start
    struct Timers {
        bool sleep, pause;
    };
    // Each width is tried with the sleep timer alone, the pause alone, and both together.
    for (const int width : {320, 360, 800, 1920}) {
        for (const Timers timers : {Timers{true, false}, Timers{false, true}, Timers{true, true}}) {
            SCOPED_TRACE(testing::Message()
                         << width << " sleep " << timers.sleep << " pause " << timers.pause);
            state.sleepTimerLabel = "120 mins to sleep";
            state.sleepTimerLabelHidden = !timers.sleep;
            state.pauseSeconds = "12";
            state.pauseViewHidden = !timers.pause;
            bar->apply(state);
            // Resized to the height the bar now asks for, so the timers' extra row is included
            // before the layout is checked.
            bar->resize(width, bar->sizeHint().height());
            const QStringList faults = LayoutChecks::faults(bar.get());
            // Every fault LayoutChecks reports is printed, one per line.
            EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
            EXPECT_GE(bar->sleepTimerLabel()->width(), bar->sleepTimerLabel()->sizeHint().width())
                << "the whole text shows";
            // While any timer shows, the height hint is above the plain 75.
            EXPECT_GT(bar->sizeHint().height(), 75);
        }
    }
    state.sleepTimerLabelHidden = true;
    state.pauseViewHidden = true;
    bar->apply(state);
    // With both timers hidden, the hint returns to 75 and the slider goes back to the top, y 0.
    EXPECT_EQ(bar->sizeHint().height(), 75) << "the row goes with the timers";
    EXPECT_EQ(bar->progressSlider()->y(), 0);
}

// A streamed recording shows its download bar along the slider while the
// sleep timer shows its label: neither covers the other, at the phone idiom's
// width as at the tablet idiom's.
TEST_F(PlayerBarWidgetTest, TheSleepLabelLeavesTheDownloadBarInSight) {
    PlayerBarState state = controller->state();
    state.progressBarHidden = false;
    state.progressValue = 0.4;
    state.sleepTimerLabel = "10 mins to sleep";
    state.sleepTimerLabelHidden = false;
    for (const int width : {320, 1024}) {
        SCOPED_TRACE(width);
        bar->apply(state);
        bar->resize(width, bar->sizeHint().height());
        const QWidget* label = bar->sleepTimerLabel();
        const QWidget* progress = bar->progressBar();
        ASSERT_TRUE(label->isVisible());
        ASSERT_TRUE(progress->isVisible());
        // At both widths the label and the download bar must not overlap; the label must lie
        // inside the bar, show its whole text and end no further right than the download bar.
        EXPECT_FALSE(label->geometry().intersects(progress->geometry()));
        EXPECT_TRUE(bar->rect().contains(label->geometry()));
        EXPECT_GE(label->width(), label->sizeHint().width()) << "the whole text shows";
        EXPECT_LE(label->geometry().right(), progress->geometry().right());
    }
}

// A listener hears the position and the length as times, each label saying
// which it is, and the slider as the position in seconds of the length.
TEST_F(PlayerBarWidgetTest, TheTimesReadAsTimes) {
    // Play is pressed so the reported times reach the slider and the labels.
    controller->playButtonPressed();
    struct Case {
        float seconds;
        const char* value;
        const char* description;
        const char* elapsed;
    };
    // The value is m:ss with seconds cut, not rounded: 23.7 gives 0:23 and 0.5 gives 0:00. The
    // description adds " of " and the length, and the elapsed label is padded to mm:ss.
    const Case cases[] = {{0.5f, "0:00", "0:00 of 1:40", "00:00"},
                          {23.7f, "0:23", "0:23 of 1:40", "00:23"},
                          {99, "1:39", "1:39 of 1:40", "01:39"}};
    for (const Case& c : cases) {
        current()->reportTime(c.seconds);
        QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(bar->progressSlider());
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->text(QAccessible::Name), "Playing position");
        EXPECT_EQ(slider->text(QAccessible::Value), c.value);
        EXPECT_EQ(slider->text(QAccessible::Description), c.description);
        ASSERT_NE(slider->valueInterface(), nullptr);
        // The value interface gives the position in seconds to within 0.1, and a maximum equal to
        // the 100-second length.
        EXPECT_NEAR(slider->valueInterface()->currentValue().toDouble(), c.seconds, 0.1);
        EXPECT_DOUBLE_EQ(slider->valueInterface()->maximumValue().toDouble(), 100);
        // Each time label's accessible name is its own text.
        for (QLabel* label : {bar->currentPlayTime(), bar->totalPlayTime()}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->text(QAccessible::Name), label->text());
        }
        EXPECT_EQ(bar->currentPlayTime()->text(), c.elapsed);
    }
    // The descriptions say which label is elapsed time and which is length.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar->currentPlayTime())
                  ->text(QAccessible::Description),
              "Elapsed");
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(bar->totalPlayTime())->text(QAccessible::Description),
        "Length");
}
