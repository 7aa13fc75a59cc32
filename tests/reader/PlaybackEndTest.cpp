/*
 * Tests what the player bar's controller does at and after the end of playback, using fake article
 * players from PlayerBarFixture. It covers stopping and releasing keep-awake, repeat counts and
 * infinite repeat, and moving on to the next article. It also covers ignoring reports from
 * replaced players, tearing down timers, and download and cache state. Each test drives the
 * controller through its button and slider methods and has the current fake player report time,
 * end, download progress or failure. It then checks the bar's state, the play button, the log of
 * player calls and creations, and the hooks called. Dropped players are deleted only once settle()
 * runs.
 */
#include "PlayerBarFixture.h"

#include <QRegularExpression>
#include <SQLiteCpp/SQLiteCpp.h>

namespace {

class PlaybackEndTest : public PlayerBarFixture {
protected:
    // Presses play and requires a player; tests that need a started player call this first.
    void startPlaying() {
        controller->playButtonPressed();
        ASSERT_NE(current(), nullptr);
    }
};

} // namespace

TEST_F(PlaybackEndTest, WithoutRepeatOrNextPlaybackStopsAndReleasesKeepAwake) {
    startPlaying();
    // Turned on here so the end can be seen turning it off again.
    GlobalVariables::disableIdleMode(true);
    current()->reportEnd();
    EXPECT_EQ(play(), "play");
    EXPECT_EQ(controller->player(), nullptr);
    EXPECT_TRUE(log->calls.contains("1 stop"));
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());
    EXPECT_TRUE(hooksCalled.contains("end PlayAudio"));
    EXPECT_TRUE(hooksCalled.contains("playNextArticle"));
    // The stopped player is not deleted inside reportEnd, so the count reaches 1 only after
    // settle.
    settle();
    EXPECT_EQ(log->deleted, 1);
}

TEST_F(PlaybackEndTest, RepeatCountPlaysTheArticleAgainAndCountsDown) {
    startPlaying();
    // Two presses set a repeat count of two.
    controller->replayButtonPressed();
    controller->replayButtonPressed();
    ASSERT_EQ(controller->state().replayLabel, "2");

    struct Step {
        QString label;
        bool labelHidden;
        QString image;
        int players;
    };
    // Each end: what the repeat shows and how many players were made.
    const QList<Step> steps{{"1", false, "replayX", 2}, {"0", true, "replay", 3}};
    for (const Step& step : steps) {
        current()->reportEnd();
        EXPECT_EQ(controller->state().replayLabel, step.label);
        EXPECT_EQ(controller->state().replayLabelHidden, step.labelHidden);
        EXPECT_EQ(controller->image("replay"), step.image);
        EXPECT_EQ(log->created, step.players);
        EXPECT_EQ(play(), "pause");
        ASSERT_NE(current(), nullptr);
        EXPECT_TRUE(current()->playing);
    }
    // With the count used up, the third end stops instead of making a fourth player.
    current()->reportEnd();
    EXPECT_EQ(play(), "play");
    EXPECT_EQ(controller->player(), nullptr);
    EXPECT_EQ(log->created, 3);
}

TEST_F(PlaybackEndTest, InfiniteRepeatReplaysUntilChanged) {
    startPlaying();
    // Four presses reach infinite repeat; the fifth press below turns repeat off.
    for (int i = 0; i < 4; ++i)
        controller->replayButtonPressed();
    ASSERT_EQ(controller->state().replayLabel, QString::fromUtf8("\u221E"));
    for (int i = 0; i < 5; ++i)
        current()->reportEnd();
    // One player from the start plus one per end, 1 + 5 = 6, and the label stays at infinity.
    EXPECT_EQ(log->created, 6);
    EXPECT_EQ(controller->state().replayLabel, QString::fromUtf8("\u221E"));
    controller->replayButtonPressed(); // off
    current()->reportEnd();
    EXPECT_EQ(controller->player(), nullptr);
    EXPECT_EQ(play(), "play");
}

TEST_F(PlaybackEndTest, AutomaticNextArticleCreatesAndStartsTheNextPlayer) {
    // One next article with automatic moving on: the end makes player 2, stops player 1 and starts
    // the new one.
    autoPlayNext = true;
    nextArticles = 1;
    startPlaying();
    current()->reportEnd();
    EXPECT_EQ(log->created, 2);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->number, 2);
    EXPECT_TRUE(current()->playing);
    EXPECT_EQ(play(), "pause");
    EXPECT_TRUE(log->calls.contains("1 stop"));
    // The next end, with no article left, stops.
    current()->reportEnd();
    EXPECT_EQ(play(), "play");
    EXPECT_EQ(controller->player(), nullptr);
}

TEST_F(PlaybackEndTest, PositionAtTheLengthEndsBeforeThePlayerDoes) {
    startPlaying();
    FakeArticlePlayer* first = current();
    // A reported time of 100 ends playback at once, without waiting for the player's own end
    // report.
    first->reportTime(100);
    EXPECT_EQ(play(), "play");
    EXPECT_EQ(controller->player(), nullptr);
    // Dropped inside its own report, it lives until that report returned.
    EXPECT_EQ(log->deleted, 0);
    // The dropped player's own end report (and a last tick) change nothing.
    first->reportEnd();
    first->reportTime(100);
    // Only the first ending called the next-article hook; the late end and tick from the dropped
    // player add nothing.
    EXPECT_EQ(hooksCalled.count("playNextArticle"), 1);
    settle();
    EXPECT_EQ(log->deleted, 1);
}

TEST_F(PlaybackEndTest, ReportsOfAReplacedPlayerAreIgnored) {
    startPlaying();
    controller->replayButtonPressed(); // repeat once
    FakeArticlePlayer* first = current();
    first->reportTime(100); // ends: the repeat starts player 2
    ASSERT_EQ(current()->number, 2);
    first->reportEnd(); // late report of player 1: must not use up or stop player 2
    EXPECT_EQ(current()->number, 2);
    EXPECT_EQ(play(), "pause");
    // A time from the replaced player is ignored, so the controller keeps the 100 from the report
    // that ended it.
    first->reportTime(50);
    EXPECT_EQ(controller->currentTime(), 100);
}

TEST_F(PlaybackEndTest, ClosingTheScreenStopsThePlayerAndItsTimers) {
    const int timersBefore = env.clock().activeTimerCount();
    // The sleep timer setting, appearing, playing and a section with a pause answer together leave
    // three more timers running than before.
    gVars->setSettingItemValue("general", "sleepTimer", QString(), 1);
    controller->viewDidAppear();
    startPlaying();
    current()->pauseAnswer = 3;
    controller->section(2, 12);
    EXPECT_EQ(env.clock().activeTimerCount(), timersBefore + 3);
    // Destroying the controller must stop and delete its player and bring the timer count back to
    // where it started.
    controller.reset();
    EXPECT_TRUE(log->calls.contains("1 stop"));
    EXPECT_EQ(log->deleted, 1);
    EXPECT_EQ(env.clock().activeTimerCount(), timersBefore);
    env.clock().advanceSeconds(120); // nothing left to fire
}

TEST_F(PlaybackEndTest, EndWhilePausedDoesNothing) {
    startPlaying();
    // The end arrives while paused, so the player stays and no next-article hook runs.
    controller->playButtonPressed(); // pause
    current()->reportEnd();
    EXPECT_NE(controller->player(), nullptr);
    EXPECT_FALSE(hooksCalled.contains("playNextArticle"));
}

TEST_F(PlaybackEndTest, NextButtonMovesOnOrLeavesTheBarStopped) {
    startPlaying();
    nextArticles = 1;
    controller->playNextButtonPressed();
    EXPECT_TRUE(log->calls.contains("1 stop"));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->number, 2);
    EXPECT_TRUE(current()->playing);
    EXPECT_EQ(play(), "pause");

    // On the last article the player stops and the button says so.
    controller->playNextButtonPressed();
    EXPECT_EQ(controller->player(), nullptr);
    EXPECT_EQ(play(), "play");
    // Play after that starts a fresh player, the third one made in the test.
    controller->playButtonPressed();
    EXPECT_EQ(log->created, 3);
    EXPECT_EQ(play(), "pause");
}

TEST_F(PlaybackEndTest, CompletedDownloadMarksTheItemAndFreesTheSeekControls) {
    // A 20-column Items row: 14 bound values, with guid-1 as the fourth, then six zeros.
    // mediaCached is read back below once the download completes.
    SQLite::Statement insert(*gVars->database(),
                             "insert or IGNORE into Items values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,"
                             "0,0,0)");
    const char* values[] = {"0", "1", "2", "guid-1", "2024-01-01", "t", "",
                            "a", "",  "",  "0",      "0",          "0", "0"};
    for (int i = 0; i < 14; ++i)
        insert.bind(i + 1, values[i]);
    insert.exec();

    // A streamed recording: the progress bar shows, rewind5 and endLoop stay disabled, and the
    // slider is dimmed to 0.8.
    localRecording = false;
    controller->resetForNewArticle(false);
    EXPECT_FALSE(controller->state().progressBarHidden);
    EXPECT_FALSE(controller->state().isEnabled("rewind5"));
    EXPECT_FALSE(controller->state().isEnabled("endLoop"));
    EXPECT_DOUBLE_EQ(controller->state().sliderOpacity, 0.8);
    startPlaying();
    EXPECT_TRUE(scripts.contains("setScrollSpeed(100)"));

    current()->reportDownload(0.5f);
    EXPECT_DOUBLE_EQ(controller->state().progressValue, 0.5);
    EXPECT_FALSE(controller->state().progressBarHidden);

    // A complete download hides the bar, enables the seek controls, raises the slider to full
    // opacity and sets mediaCached to 1 for the item.
    current()->reportDownload(1.0f);
    EXPECT_TRUE(controller->state().progressBarHidden);
    EXPECT_TRUE(controller->state().isEnabled("rewind5"));
    EXPECT_TRUE(controller->state().isEnabled("startLoop"));
    EXPECT_DOUBLE_EQ(controller->state().sliderOpacity, 1.0);
    SQLite::Statement query(*gVars->database(), "select mediaCached from Items where guid=?");
    query.bind(1, "guid-1");
    ASSERT_TRUE(query.executeStep());
    EXPECT_EQ(query.getColumn(0).getInt(), 1);

    // After the switch to the cached file the first update past 3 seconds
    // slows the page's scrolling, once.
    current()->local = true;
    current()->reportTime(2);
    EXPECT_FALSE(scripts.contains("setScrollSpeed(10)"));
    current()->reportTime(4);
    current()->reportTime(5);
    EXPECT_EQ(scripts.count("setScrollSpeed(10)"), 1);
}

TEST_F(PlaybackEndTest, CachedRecordingAfterAnUnfinishedDownloadCanBeRewound) {
    // A reset for a stream followed by one for a cached recording must leave the cached state:
    // seek controls enabled and the progress bar hidden.
    controller->resetForNewArticle(false);
    controller->resetForNewArticle(true);
    EXPECT_TRUE(controller->state().isEnabled("rewind10"));
    EXPECT_TRUE(controller->state().isEnabled("startLoop"));
    EXPECT_TRUE(controller->state().progressBarHidden);
}

TEST_F(PlaybackEndTest, AFailedStreamShowsPlayAgainAndTheNextPressTriesAgain) {
    localRecording = false;
    autoPlayNext = true;
    nextArticles = 1;
    startPlaying();
    GlobalVariables::disableIdleMode(true);
    // A failure stops like an end and fires the end hook, but not the next-article hook, even with
    // a next article waiting and automatic moving on set.
    current()->reportFailure();
    EXPECT_EQ(play(), "play");
    EXPECT_EQ(controller->player(), nullptr);
    EXPECT_TRUE(hooksCalled.contains("end PlayAudio"));
    EXPECT_FALSE(hooksCalled.contains("playNextArticle")) << "a failure is no end of the article";
    settle();
    EXPECT_EQ(log->deleted, 1);

    // Play then makes a new player, number 2, and starts it.
    controller->playButtonPressed();
    EXPECT_EQ(play(), "pause");
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->number, 2);
    EXPECT_TRUE(log->calls.contains("2 start"));
}

TEST_F(PlaybackEndTest, AfterTheEndTheSliderChoosesWherePlayStarts) {
    startPlaying();
    current()->reportTime(100);
    EXPECT_EQ(play(), "play");
    ASSERT_EQ(controller->player(), nullptr);
    // After the end the knob rests at the far end, 1.0.
    EXPECT_EQ(controller->state().sliderValue, 1.0);

    controller->sliderTouchDown();
    // Dragging to 0.25 shows 00:25, so this article maps 0.25 to 25 seconds, and the knob is not
    // pulled back while it is dragged.
    controller->sliderValueChanged(0.25);
    EXPECT_EQ(controller->state().sliderValue, 0.25) << "the knob stays where it is dragged";
    EXPECT_EQ(controller->state().currentPlayTime, "00:25");
    controller->sliderTouchUp(0.25);
    EXPECT_EQ(controller->state().sliderValue, 0.25);

    controller->playButtonPressed();
    ASSERT_NE(current(), nullptr);
    // The new player seeks to the chosen 25.0 before it starts.
    EXPECT_EQ(log->calls.filter(QRegularExpression("^2 ")).join(", "), "2 seek 25.0, 2 start");

    // A new article starts from its beginning again.
    current()->reportTime(100);
    controller->sliderTouchDown();
    controller->sliderValueChanged(0.5);
    controller->sliderTouchUp(0.5);
    // resetForNewArticle drops the chosen point, so player 3 only starts.
    controller->resetForNewArticle(true);
    controller->playButtonPressed();
    EXPECT_EQ(log->calls.filter(QRegularExpression("^3 ")).join(", "), "3 start");
}
