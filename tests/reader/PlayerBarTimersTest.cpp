/*
 * Tests the bar's three timers on the fixture's fake clock. The paragraph pause counts down after
 * a section, the setting button fades five seconds after the view appears, and the sleep timer
 * counts down minutes, pauses playback and resets its stored setting to zero. The tests also check
 * which timers stop when the view disappears: leaving for settings keeps them running, while an
 * ordinary disappearance stops all three. The helpers write the sleepTimer option through the
 * globals and read it back from the saved settings file, so a reset is checked as persisted.
 */
#include "PlayerBarFixture.h"

#include "core/SettingsStore.h"
#include "reader/PauseCountdown.h"
#include "reader/SettingButtonFade.h"
#include "reader/SleepTimer.h"

namespace {

class PlayerBarTimersTest : public PlayerBarFixture {
protected:
    void setSleepOption(int index) {
        // Stores the option index as the value of the general/sleepTimer item.
        gVars->setSettingItemValue("general", "sleepTimer", QString(), index);
    }
    QVariant savedSleepValue() const {
        // Reads the settings file from disk rather than memory, so the check covers what was
        // saved. A failed load or a missing item gives an invalid QVariant, which never equals
        // QVariant(0).
        const auto loaded = SettingsStore::load(gVars->settingsPath(), QString());
        if (!loaded.settings)
            return {};
        for (const QVariant& item : loaded.settings->value("general").toList())
            if (item.toMap().value("key") == "sleepTimer")
                return item.toMap().value("value");
        return {};
    }
};

} // namespace

TEST_F(PlayerBarTimersTest, ParagraphPauseCountsDownAndHidesOnResume) {
    // The fixture's pause length for the next section, 3 seconds here.
    pauseAnswer = 3;
    controller->playButtonPressed();
    controller->section(2, 12.5f);
    EXPECT_EQ(log->calls.last(), "1 insertPause 2 12.5");
    EXPECT_FALSE(controller->state().pauseViewHidden);
    QStringList shown{controller->state().pauseSeconds};
    // One-second ticks show 3, 2, 1. The count stops at 1 instead of reaching 0, so the fourth
    // label is 1 again and the countdown is no longer running.
    for (int i = 0; i < 3; ++i) {
        env.clock().advanceSeconds(1);
        shown << controller->state().pauseSeconds;
    }
    EXPECT_EQ(shown, (QStringList{"3", "2", "1", "1"}));
    EXPECT_FALSE(controller->pauseCountdown().isRunning());
    // The pause view hides only when the player reports resuming, not when the count ends.
    current()->reportResume();
    EXPECT_TRUE(controller->state().pauseViewHidden);
}

TEST_F(PlayerBarTimersTest, NoPauseShowsNothing) {
    controller->playButtonPressed();
    controller->section(1, 2);
    EXPECT_TRUE(controller->state().pauseViewHidden);
    EXPECT_FALSE(controller->pauseCountdown().isRunning());
}

TEST_F(PlayerBarTimersTest, ARunningCountdownGoesOnFromANewPause) {
    PauseCountdown countdown(env.clock());
    countdown.begin(4);
    // 1.5 seconds into a 4-second count, one tick has passed, so the label reads 3.
    env.clock().advanceSeconds(1.5);
    EXPECT_EQ(countdown.label(), "3");
    // A new begin shows the new count at once but keeps the running tick's phase, so half a second
    // more reaches the next tick, 6 to 5.
    countdown.begin(6);
    EXPECT_EQ(countdown.label(), "6");
    env.clock().advanceSeconds(0.5); // the running ticks, not a new second
    EXPECT_EQ(countdown.label(), "5");
    EXPECT_TRUE(countdown.isRunning());
}

TEST_F(PlayerBarTimersTest, SettingButtonFadesAfterFiveSeconds) {
    controller->viewDidAppear();
    EXPECT_FALSE(controller->state().settingButtonFaded);
    // 4.9 seconds leaves the button unfaded; it fades at exactly 5 seconds, and the fade timer
    // then stops.
    env.clock().advanceSeconds(4.9);
    EXPECT_FALSE(controller->state().settingButtonFaded);
    env.clock().advanceSeconds(0.1);
    EXPECT_TRUE(controller->state().settingButtonFaded);
    EXPECT_FALSE(controller->settingButtonFade().isRunning());

    // A full disappear and reappear unfades the button at viewWillAppear. A disappearance 3
    // seconds into the next appearance cancels the fade, so 10 more seconds leave it unfaded.
    controller->viewWillDisappear();
    controller->viewDidDisappear();
    controller->viewWillAppear();
    EXPECT_FALSE(controller->state().settingButtonFaded);
    controller->viewDidAppear();
    env.clock().advanceSeconds(3);
    controller->viewWillDisappear();
    controller->viewDidDisappear();
    env.clock().advanceSeconds(10);
    EXPECT_FALSE(controller->state().settingButtonFaded);
}

TEST_F(PlayerBarTimersTest, SleepTimerCountsMinutesThenPausesAndResetsTheSetting) {
    setSleepOption(1); // "10" minutes
    controller->viewDidAppear();
    ASSERT_NE(current(), nullptr);
    ASSERT_EQ(play(), "pause");
    // Idle mode is disabled here so the check after expiry shows that the sleep timer turns it
    // back on.
    GlobalVariables::disableIdleMode(true);
    EXPECT_FALSE(controller->state().sleepTimerLabelHidden);
    EXPECT_EQ(controller->state().sleepTimerLabel, "10 mins to sleep");
    // After 9 minutes the label reads 1 min. The tenth minute pauses the player, hides the label,
    // stops the timer and stores 0 both on disk and in memory.
    env.clock().advanceSeconds(60 * 9);
    EXPECT_EQ(controller->state().sleepTimerLabel, "1 mins to sleep");
    EXPECT_EQ(play(), "pause");
    env.clock().advanceSeconds(60);
    EXPECT_EQ(play(), "play");
    EXPECT_EQ(log->calls.last(), "1 pause");
    EXPECT_TRUE(controller->state().sleepTimerLabelHidden);
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());
    EXPECT_FALSE(controller->sleepTimer().isRunning());
    EXPECT_EQ(savedSleepValue(), QVariant(0));
    EXPECT_EQ(gVars->getSettingItemValue("general", "sleepTimer", QString(), SettingType::Text)
                  .toString(),
              "0");
}

TEST_F(PlayerBarTimersTest, SleepTimerWhilePausedOnlyResetsTheSetting) {
    // A standalone timer started at 1 minute fires expired at exactly 60 seconds, not at 59, and
    // then hides its label.
    SleepTimer timer(env.clock());
    bool expired = false;
    timer.expired = [&expired] { expired = true; };
    timer.start(1);
    EXPECT_EQ(timer.labelText(), "1 mins to sleep");
    env.clock().advanceSeconds(59);
    EXPECT_FALSE(expired);
    env.clock().advanceSeconds(1);
    EXPECT_TRUE(expired);
    EXPECT_TRUE(timer.labelHidden());

    setSleepOption(1);
    // With nothing playing, expiry sends no call to the player, so the log stays empty, yet the
    // setting is still saved as 0.
    localRecording = false; // nothing starts on appearance
    controller->viewDidAppear();
    env.clock().advanceSeconds(600);
    EXPECT_EQ(play(), "play");
    EXPECT_TRUE(log->calls.isEmpty());
    EXPECT_EQ(savedSleepValue(), QVariant(0));
}

TEST_F(PlayerBarTimersTest, InactiveSleepTimerShowsNothing) {
    setSleepOption(0);
    controller->viewDidAppear();
    EXPECT_TRUE(controller->state().sleepTimerLabelHidden);
    EXPECT_FALSE(controller->sleepTimer().isRunning());
}

TEST_F(PlayerBarTimersTest, TimersStopWhenTheScreenGoesButNotForSettings) {
    setSleepOption(1);
    // A 4-second pause answer makes the section start a countdown beside the sleep timer.
    pauseAnswer = 4;
    controller->viewDidAppear();
    controller->section(3, 30);
    // Opening settings before the view disappears keeps both timers running through that
    // disappearance.
    controller->settingButtonPressed();
    controller->viewWillDisappear();
    controller->viewDidDisappear();
    EXPECT_TRUE(controller->sleepTimer().isRunning());
    EXPECT_TRUE(controller->pauseCountdown().isRunning());
    controller->viewWillAppear();
    controller->viewDidAppear();

    // The second disappearance is not for settings, so it stops all three timers.
    controller->viewWillDisappear();
    controller->viewDidDisappear();
    EXPECT_FALSE(controller->sleepTimer().isRunning());
    EXPECT_FALSE(controller->pauseCountdown().isRunning());
    EXPECT_FALSE(controller->settingButtonFade().isRunning());
    env.clock().advanceSeconds(3600);
    // An hour later the player still plays, because the sleep timer that would pause it was
    // stopped.
    EXPECT_EQ(play(), "pause"); // the player goes on; the list that reappears stops it
}
