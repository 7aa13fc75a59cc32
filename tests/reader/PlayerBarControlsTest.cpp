/*
 * Drives PlayerBarController through the fixture's fake players and recording hooks. The tests
 * check what each button, player report and remote event does to the button images, the shown
 * state, the scripts sent to the page and the calls logged by the fake player. Player calls show
 * up in log->calls as the player's number followed by the call, so "1 seek 10.0" is a seek on the
 * first player created. Some tests call SetUp again or replace the controller to start from a
 * fresh state.
 */
#include "PlayerBarFixture.h"

#include "platform/MprisService.h"

namespace {

class PlayerBarControlsTest : public PlayerBarFixture {};

// The label shown for the last, unlimited repeat count.
const QString kInfinity = QString::fromUtf8("\u221E");

} // namespace

TEST_F(PlayerBarControlsTest, PlayAndPauseToggleTheButtonAndThePlayer) {
    controller->playButtonPressed();
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(play(), "pause");
    // The radio stops before the recording starts.
    EXPECT_EQ(hooksCalled, (QStringList{"begin PlayAudio", "setForceGoto", "stopRadioPlayer"}));
    EXPECT_EQ(log->calls, QStringList{"1 start"});
    // A cached recording does not change the page's scrolling speed.
    EXPECT_FALSE(scripts.contains("setScrollSpeed(100)"));

    controller->playButtonPressed();
    EXPECT_EQ(play(), "play");
    EXPECT_EQ(log->calls.last(), "1 pause");
    EXPECT_EQ(hooksCalled.last(), "end PlayAudio");
    // Pausing ends the PlayAudio event and stops the radio a second time.
    EXPECT_EQ(hooksCalled.count("stopRadioPlayer"), 2);
}

TEST_F(PlayerBarControlsTest, PauseWhileStartingIsKept) {
    // With buffering set, the new player is not yet playing after the first press, which makes the
    // second press a pause during startup.
    buffering = true;
    controller->playButtonPressed();
    ASSERT_FALSE(current()->playing);
    controller->playButtonPressed();
    EXPECT_EQ(log->calls.last(), "1 pause");
    EXPECT_EQ(play(), "play");
    // The player's reports that follow do not bring the button back.
    current()->reportTime(1);
    current()->reportDownload(0.5f);
    current()->reportResume();
    EXPECT_EQ(play(), "play");
    EXPECT_FALSE(current()->isPlaying());
}

TEST_F(PlayerBarControlsTest, ReturningShowsWhatThePlayerReallyDoes) {
    controller->playButtonPressed();
    struct Case {
        bool playing;
        QString shown;
    };
    for (const Case& c : {Case{true, "pause"}, Case{false, "play"}}) {
        // Both playing and wanted are set on the fake, so it reports the same state however it is
        // asked.
        current()->playing = current()->wanted = c.playing;
        controller->viewWillDisappear();
        controller->viewDidDisappear();
        controller->viewWillAppear();
        // Between viewWillAppear and viewDidAppear the button shows "play" whatever the player
        // does, and only viewDidAppear makes it match the player.
        EXPECT_EQ(play(), "play"); // first images until the player is asked
        controller->viewDidAppear();
        EXPECT_EQ(play(), c.shown) << c.playing;
        EXPECT_EQ(log->created, 1);
    }
}

// With a cached recording, viewDidAppear alone makes and starts a player and stops the radio once.
TEST_F(PlayerBarControlsTest, AppearingWithACachedRecordingStartsIt) {
    controller->viewDidAppear();
    ASSERT_NE(current(), nullptr);
    EXPECT_TRUE(current()->playing);
    EXPECT_EQ(play(), "pause");
    EXPECT_TRUE(controller->isLocalAudio());
    EXPECT_EQ(hooksCalled.count("stopRadioPlayer"), 1) << "the radio does not play under it";
}

TEST_F(PlayerBarControlsTest, WhatPlaysOnAppearanceCanBePausedBeforeAnyPageShows) {
    // This is a fresh controller with only createPlayer set: it has no guid, no resetForNewArticle
    // and no other hooks.
    controller = std::make_unique<PlayerBarController>(*gVars);
    controller->hooks.createPlayer = [this]() -> std::unique_ptr<ArticlePlayer> {
        return std::make_unique<FakeArticlePlayer>(log, duration, true);
    };
    controller->viewWillAppear();
    // Play is disabled until something can play, and viewDidAppear both starts the player and
    // enables the button.
    EXPECT_FALSE(controller->state().isEnabled("play")) << "nothing to play yet";
    controller->viewDidAppear();
    EXPECT_EQ(play(), "pause");
    EXPECT_TRUE(controller->state().isEnabled("play"));
    controller->playButtonPressed();
    EXPECT_EQ(play(), "play");
}

// The downloading notice appears only for a streamed recording started at position 0. A stream
// resumed at 12 and a cached file both start without it.
TEST_F(PlayerBarControlsTest, StartingAStreamFromItsBeginningSaysThatItDownloads) {
    const QString hud = "hud Start downloading audio file! 2";
    struct Case {
        const char* name;
        bool local;
        float position;
        bool shown;
    };
    const Case cases[] = {
        {"streamed from the start", false, 0, true},
        {"streamed, resumed later", false, 12, false},
        {"cached", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        localRecording = c.local;
        controller->stopPlayer();
        controller->createPlayer();
        current()->position = c.position;
        // A player that is already running is paused first, so the press under test is always a
        // start.
        if (play() == "pause")
            controller->playButtonPressed();
        // Clearing the hook record here leaves only what the press under test caused.
        hooksCalled.clear();
        controller->playButtonPressed();
        EXPECT_EQ(play(), "pause");
        EXPECT_EQ(hooksCalled.contains(hud), c.shown);
    }
    // A repeat that streams again from the start says so too.
    controller->stopPlayer();
    localRecording = false;
    controller->replayButtonPressed();
    hooksCalled.clear();
    // replayAudio after a stop, with a streamed recording, reports success and shows the same
    // notice.
    EXPECT_TRUE(controller->replayAudio());
    EXPECT_TRUE(hooksCalled.contains(hud));
}

// A streamed recording gets a player on appearance, but the player logs no calls and the button
// stays on "play".
TEST_F(PlayerBarControlsTest, AppearingWithAStreamedRecordingWaitsForPlay) {
    localRecording = false;
    controller->viewDidAppear();
    ASSERT_NE(current(), nullptr);
    EXPECT_TRUE(log->calls.isEmpty());
    EXPECT_EQ(play(), "play");
}

// Opening settings and coming back keeps the images and the replay count and makes no new player.
// Only the layout changes, and it follows the playerBar value written while the bar was away. The
// PlayAudio event is not ended by the round trip.
TEST_F(PlayerBarControlsTest, ReturningFromSettingsOnlyLaysTheBarOut) {
    controller->playButtonPressed();
    controller->favoriteButtonPressed();
    controller->replayButtonPressed();
    controller->translateButtonPressed();
    controller->startLoopButtonPressed();
    const PlayerBarState before = controller->state();
    controller->settingButtonPressed();
    EXPECT_TRUE(hooksCalled.contains("openSettings"));
    controller->viewWillDisappear();
    controller->viewDidDisappear();
    gVars->setSettingItemValue("general", "playerBar", QString(), 4);
    controller->viewWillAppear();
    controller->viewDidAppear();
    EXPECT_EQ(controller->state().images, before.images);
    EXPECT_EQ(controller->state().replayLabel, "1");
    EXPECT_EQ(controller->state().layout, (QStringList{"video", "startLoop", "endLoop", "play",
                                                       "rewind20", "rewind10", "rewind5"}));
    EXPECT_EQ(log->created, 1);
    EXPECT_FALSE(controller->isSettingPageActive());
    EXPECT_EQ(hooksCalled.count("end PlayAudio"), 0);
}

// The cycle wraps: after the hidden "0" the next press gives "1" again.
TEST_F(PlayerBarControlsTest, RepeatPressesCycle) {
    struct Step {
        QString label;
        bool hidden;
        QString image;
    };
    const QList<Step> steps{{"1", false, "replayX"}, {"2", false, "replayX"},
                            {"4", false, "replayX"}, {kInfinity, false, "replayX"},
                            {"0", true, "replay"},   {"1", false, "replayX"}};
    for (const Step& step : steps) {
        controller->replayButtonPressed();
        EXPECT_EQ(controller->state().replayLabel, step.label);
        EXPECT_EQ(controller->state().replayLabelHidden, step.hidden);
        EXPECT_EQ(controller->image("replay"), step.image);
    }
}

// Three presses reach "4", and one reported end uses a repeat and brings it to "3". A press then
// gives "4" again.
TEST_F(PlayerBarControlsTest, RepeatPressedWhileCountingDownGoesUpAgain) {
    controller->playButtonPressed();
    for (int i = 0; i < 3; ++i)
        controller->replayButtonPressed();
    ASSERT_EQ(controller->state().replayLabel, "4");
    current()->reportEnd();
    EXPECT_EQ(controller->state().replayLabel, "3");
    controller->replayButtonPressed();
    EXPECT_EQ(controller->state().replayLabel, "4");
}

// Each press happens at the position reported just before it, and the last report decides whether
// the player is told to seek. For example, start 10, end 20 and then start off leaves a loop from
// 0 to 20, so a report at 20 seeks to 0.0. An end at or before the start gives no seek.
TEST_F(PlayerBarControlsTest, LoopsJumpBackOnlyWhenTheEndIsAfterTheStart) {
    struct Case {
        const char* name;
        std::vector<std::pair<char, float>> presses; // 's' start, 'e' end, at a position
        float report;
        QString expectedSeek; // empty: no jump
    };
    const QList<Case> cases{
        {"start 10, end 20", {{'s', 10}, {'e', 20}}, 20, "seek 10.0"},
        {"past the end", {{'s', 10}, {'e', 20}}, 21.5f, "seek 10.0"},
        {"before the end", {{'s', 10}, {'e', 20}}, 19.9f, ""},
        {"end without start loops from 0", {{'e', 30}}, 30, "seek 0.0"},
        {"start turned off with an end", {{'s', 10}, {'e', 20}, {'s', 0}}, 20, "seek 0.0"},
        {"end turned off", {{'s', 10}, {'e', 20}, {'e', 0}}, 25, ""},
        {"end before the start", {{'s', 20}, {'e', 10}}, 25, ""},
        {"end at the start", {{'s', 20}, {'e', 20}}, 25, ""},
    };
    for (const Case& c : cases) {
        // A new log and a repeated SetUp give each case a fresh controller and player, so the
        // expected seek is always on player "1".
        log = std::make_shared<FakeArticlePlayer::Log>();
        SetUp();
        controller->playButtonPressed();
        for (const auto& [button, at] : c.presses) {
            current()->reportTime(at);
            if (button == 's')
                controller->startLoopButtonPressed();
            else
                controller->endLoopButtonPressed();
        }
        log->calls.clear();
        current()->reportTime(c.report);
        // Only seek calls are compared, so other calls made by the report do not count.
        const QStringList seeks = log->calls.filter(" seek ");
        if (c.expectedSeek.isEmpty())
            EXPECT_TRUE(seeks.isEmpty()) << c.name << " " << seeks.join(",").toStdString();
        else
            EXPECT_EQ(seeks, QStringList{"1 " + c.expectedSeek}) << c.name;
    }
}

TEST_F(PlayerBarControlsTest, LoopButtonsShowTheirPoints) {
    controller->playButtonPressed();
    current()->reportTime(42);
    // Pressing end at 42 with no start point sets the start to 0 and lights both images. The page
    // is also sent a seek to 0.
    controller->endLoopButtonPressed();
    EXPECT_EQ(controller->image("startLoop"), "startLoopEnable");
    EXPECT_EQ(controller->image("endLoop"), "endLoopEnable");
    EXPECT_EQ(controller->loop().startTime, 0);
    EXPECT_EQ(controller->loop().endTime, 42);
    EXPECT_TRUE(scripts.contains("seek('0.000000')"));
    // Turning start off keeps the start at 0 rather than -1, so a set end still loops from the
    // beginning.
    controller->startLoopButtonPressed(); // off: from the beginning
    EXPECT_EQ(controller->image("startLoop"), "startLoop");
    EXPECT_EQ(controller->loop().startTime, 0);
    controller->endLoopButtonPressed();
    EXPECT_EQ(controller->image("endLoop"), "endLoop");
    EXPECT_EQ(controller->loop().endTime, 0);

    // A new page clears the points but not the images.
    controller->startLoopButtonPressed();
    // A new article sets the start back to -1 but leaves the start image lit.
    controller->resetForNewArticle(true);
    EXPECT_EQ(controller->image("startLoop"), "startLoopEnable");
    EXPECT_EQ(controller->loop().startTime, -1);
}

// Each rewind counts back from the last reported time and stops at 0. For example, 4 minus 10
// gives 0.0, while 30 minus 20 gives 10.0.
TEST_F(PlayerBarControlsTest, RewindsWorkOnTheLastKnownPosition) {
    controller->playButtonPressed();
    struct Case {
        float at;
        int step;
        QString seek;
    };
    for (const Case& c : {Case{4, 10, "seek 0.0"}, Case{30, 5, "seek 25.0"},
                          Case{30, 10, "seek 20.0"}, Case{30, 20, "seek 10.0"}}) {
        current()->reportTime(c.at);
        QList<QString> spun;
        // The connection is removed after each press, so spun holds only the spin signal of that
        // press.
        auto spinConnection = QObject::connect(controller.get(), &PlayerBarController::spin,
                                               [&spun](const QString& id) { spun << id; });
        controller->rewindButtonPressed(c.step);
        QObject::disconnect(spinConnection);
        EXPECT_EQ(log->calls.last(), "1 " + c.seek);
        EXPECT_EQ(spun, QList<QString>{QString("rewind%1").arg(c.step)});
    }
}

TEST_F(PlayerBarControlsTest, PositionLabelsAndSlider) {
    controller->playButtonPressed();
    // At 65.7 s of 100 s the labels truncate to whole seconds and the slider shows the fraction
    // 0.657. The page script prints the float value 65.7 as stored, 65.699997.
    current()->reportTime(65.7f);
    EXPECT_EQ(controller->state().currentPlayTime, "01:05");
    EXPECT_EQ(controller->state().totalPlayTime, "01:40");
    EXPECT_NEAR(controller->state().sliderValue, 0.657, 1e-6);
    EXPECT_EQ(scripts.last(), "updateCurrentTime(65.699997)");

    // While the slider is held the player's reports only store the position.
    controller->sliderTouchDown();
    // While the slider is held, its value times the length (0.5 × 100) drives the label. A touch
    // up at 0.25 seeks to 25.0.
    controller->sliderValueChanged(0.5);
    EXPECT_EQ(controller->state().currentPlayTime, "00:50");
    current()->reportTime(70);
    EXPECT_EQ(controller->state().currentPlayTime, "00:50");
    controller->sliderTouchUp(0.25);
    EXPECT_EQ(log->calls.last(), "1 seek 25.0");

    // A length of 0 is not known yet: only the position is kept.
    current()->duration = 0;
    const int shown = scripts.size();
    current()->reportTime(80);
    EXPECT_EQ(controller->currentTime(), 80);
    EXPECT_EQ(scripts.size(), shown);
}

TEST_F(PlayerBarControlsTest, FavoriteAndTranslateToggleTheirImages) {
    controller->favoriteButtonPressed();
    EXPECT_EQ(controller->image("favorite"), "playerFavoriteEnable");
    controller->favoriteButtonPressed();
    EXPECT_EQ(controller->image("favorite"), "playerFavorite");
    // The favorite hook gets the new state as 1 and then 0.
    EXPECT_EQ(hooksCalled, (QStringList{"storeFavorite 1", "storeFavorite 0"}));

    // The translate image starts at "translateChinese". Presses then switch between showing and
    // hiding the translation, and each press sends the page its flag and calls setForceGoto.
    EXPECT_EQ(controller->image("translate"), "translateChinese");
    controller->translateButtonPressed();
    EXPECT_EQ(controller->image("translate"), "btnTranslate");
    EXPECT_EQ(scripts.last(), "displayTranslation = true; hideTranslation();");
    controller->translateButtonPressed();
    EXPECT_EQ(controller->image("translate"), "btnNoTranslation");
    EXPECT_EQ(scripts.last(), "displayTranslation = false; hideTranslation();");
    controller->translateButtonPressed();
    EXPECT_EQ(controller->image("translate"), "btnTranslate");
    EXPECT_EQ(hooksCalled.count("setForceGoto"), 3);
}

TEST_F(PlayerBarControlsTest, WithoutAPlayerTheSeeksGoNowhere) {
    // With no way to make a player, rewinds, slider seeks and sections reach no player, yet the
    // play press still switches the image to "pause".
    controller->hooks.createPlayer = nullptr;
    controller->rewindButtonPressed(5);
    controller->sliderTouchDown();
    controller->sliderTouchUp(0.5);
    controller->playButtonPressed();
    controller->section(3, 20);
    EXPECT_TRUE(log->calls.isEmpty());
    EXPECT_EQ(play(), "pause");
}

// The cases run in order on one playing player, each after a report at 30 s. Play and Pause both
// toggle, so the first pauses and the second starts. NextTrack rewinds 5 s to 25.0 and
// PreviousTrack rewinds 10 s to 20.0. Stop, BeginSeekingBackward and events not of the
// RemoteControl type do nothing.
TEST_F(PlayerBarControlsTest, RemoteControlSubtypes) {
    struct Case {
        RemoteControlEvent event;
        QString call; // on player 1, empty for none
        QString play;
    };
    using E = RemoteControlEvent;
    const QList<Case> cases{
        {{E::Type::RemoteControl, E::Play}, "pause", "play"},
        {{E::Type::RemoteControl, E::Pause}, "start", "pause"}, // every play-type event toggles
        {{E::Type::RemoteControl, E::TogglePlayPause}, "pause", "play"},
        {{E::Type::RemoteControl, E::NextTrack}, "seek 25.0", "play"},
        {{E::Type::RemoteControl, E::PreviousTrack}, "seek 20.0", "play"},
        {{E::Type::RemoteControl, E::Stop}, "", "play"},
        {{E::Type::RemoteControl, E::BeginSeekingBackward}, "", "play"},
        {{E::Type::Touches, E::TogglePlayPause}, "", "play"},
    };
    controller->playButtonPressed();
    for (const Case& c : cases) {
        current()->reportTime(30);
        log->calls.clear();
        controller->remoteControlReceived(c.event);
        if (c.call.isEmpty())
            EXPECT_TRUE(log->calls.isEmpty()) << c.event.subtype;
        else
            EXPECT_EQ(log->calls, QStringList{"1 " + c.call}) << c.event.subtype;
        EXPECT_EQ(play(), c.play) << c.event.subtype;
    }
}

TEST_F(PlayerBarControlsTest, MediaControlsDriveThePlayButtonAndHearItsState) {
    // The service is built on an empty bus connection, and delivering events still works.
    MprisService service{QDBusConnection(QString())}; // no bus: still no failure
    controller->setRemoteControl(&service);
    controller->viewWillAppear();
    EXPECT_FALSE(service.isPlaying());
    service.deliver(RemoteControlEvent::TogglePlayPause);
    EXPECT_EQ(play(), "pause");
    EXPECT_TRUE(service.isPlaying());
    controller->playButtonPressed();
    EXPECT_FALSE(service.isPlaying());
    // From position 0, NextTrack's rewind seeks to 0.0.
    service.deliver(RemoteControlEvent::NextTrack);
    EXPECT_EQ(log->calls.last(), "1 seek 0.0");
    // Next and Previous rewind, and seeks reach the player: all advertised.
    EXPECT_TRUE(service.canGoNext());
    EXPECT_TRUE(service.canGoPrevious());
    EXPECT_TRUE(service.canSeek());

    // After the controller is destroyed, a delivered toggle makes no new player.
    controller.reset(); // a screen that is gone gets nothing
    service.deliver(RemoteControlEvent::TogglePlayPause);
    EXPECT_EQ(log->created, 1);
}
