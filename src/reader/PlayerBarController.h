#pragma once

#include "platform/RemoteControlEvent.h"
#include "reader/ArticlePlayer.h"
#include "reader/PlaybackLoop.h"
#include "reader/PlayerBarState.h"
#include "reader/ReplayCounter.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class GlobalVariables;
class MprisService;
class PauseCountdown;
class SettingButtonFade;
class SleepTimer;

// What the article screen's player bar decides: the buttons and the slider,
// the player's reports (position, download, end of playback with repeats and
// the automatic next article, paragraph pauses), the bar's three timers and
// the remote-control events. It owns the screen's one player and a
// PlayerBarState that PlayerBar draws; it knows no widgets. The article
// screen gives it its hooks, forwards its own appearance and the page's
// reports, and connects a PlayerBar (PlayerBar::connectTo).
//
// Main thread only. The hooks may be empty: an empty hook does nothing (and
// answers false or 0). Reports of a player that was dropped are ignored, and
// a dropped player is deleted only after the call that dropped it returned.
class PlayerBarController : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // A new player for the article on screen (the audio address rule
        // applies), or null.
        std::function<std::unique_ptr<ArticlePlayer>()> createPlayer;
        // Runs a script in the article page, when there is one.
        std::function<void(const QString& script)> runScript;
        // The page's "getCurrentTime()", in seconds.
        std::function<float()> pageCurrentTime;
        // Shows the playing position in the page; without it the page is
        // given "updateCurrentTime" through runScript at every report.
        std::function<void(float seconds)> showPageTime;
        std::function<void()> setForceGoto;
        // Stops the live radio; called before every start of the recording
        // and at every press of Play.
        std::function<void()> stopRadioPlayer;
        std::function<bool()> jumpToNextArticle;
        // Moves on only with "general"/"autoPlayNext" on.
        std::function<bool()> playNextArticle;
        // Stores the article as a favorite, or clears the mark
        // (ItemUpsert::setFavorite).
        std::function<void(bool favorite)> storeFavorite;
        // Pushes the settings screen; the controller has already noted it.
        std::function<void()> openSettings;
        std::function<void()> playVideo;
        // The timed analytics event "PlayAudio".
        std::function<void(const QString& event)> beginEvent;
        std::function<void(const QString& event)> endEvent;
        // A short overlay text over the screen, hidden after `seconds`.
        std::function<void(const QString& text, int seconds)> showHudText;
    };

    static constexpr const char* kPlayAudioEvent = "PlayAudio";
    static constexpr int kStartDownloadingHudSecs = 2;

    explicit PlayerBarController(GlobalVariables& gVars, QObject* parent = nullptr);
    // Stops the player, if there is one.
    ~PlayerBarController() override;

    Hooks hooks;

    const PlayerBarState& state() const { return m_state; }
    QString image(const QString& id) const { return m_state.image(id); }
    // The play button shows "pause": the user wants playback.
    bool isPlayPressed() const { return m_state.image("play") != QLatin1String("play"); }

    // ---- the article ----
    void setGuid(const QString& guid) { m_guid = guid; }
    QString guid() const { return m_guid; }
    // A new article page is shown: the position, slider, download bar and
    // loop points start over; without the cached recording (`localAudio`
    // false) the download bar shows and the rewinds and loops wait for it.
    void resetForNewArticle(bool localAudio);
    // The page just shown starts with its translations shown or hidden: the
    // translate button says which ("btnTranslate": shown), so that its first
    // press changes what the page shows.
    void setTranslationShown(bool shown);
    void setFavorite(bool favorite);
    void setVideoEnabled(bool enabled);
    // No page of the article shows yet (the loading page, a failure): Play
    // and the slider wait for it, unless a recording plays and can be paused.
    void waitForPage();

    // ---- appearance of the article screen ----
    // Returning from the settings screen only lays the bar out again.
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    bool isSettingPageActive() const { return m_settingPageActive; }
    // Places the seven buttons of "general"/"playerBar".
    void layoutPlayerBar();

    // ---- buttons (ids of PlayerBarLayout) and slider ----
    void pressButton(const QString& id);
    void playButtonPressed();
    void rewindButtonPressed(int seconds);
    void startLoopButtonPressed();
    void endLoopButtonPressed();
    void replayButtonPressed();
    void favoriteButtonPressed();
    void translateButtonPressed();
    void playNextButtonPressed();
    void settingButtonPressed();
    void videoButtonPressed();
    void sliderTouchDown();
    void sliderValueChanged(double value);
    void sliderTouchUp(double value);

    // ---- the player and its reports ----
    ArticlePlayer* player() const { return m_player.get(); }
    // Takes `player` as the screen's player, with this controller's callbacks.
    void setPlayer(std::unique_ptr<ArticlePlayer> player);
    void createPlayer();
    // Stops the player and drops it.
    void stopPlayer();
    void updateProgress(float seconds);
    void updateDownload(float fraction);
    void didFinishPlaying();
    void didResumePlaying();
    // The stream failed and its player stopped: the play button shows "play"
    // again and the next press makes a new player.
    void didFailPlaying();
    bool replayAudio();
    // The page reached paragraph `section` at `currentTime`.
    void section(qint64 section, float currentTime);

    void remoteControlReceived(const RemoteControlEvent& event);
    // The desktop's media controls: offered from each full appearance of the
    // screen until it goes (not while the settings screen covers it), and
    // told whether the play button shows "pause".
    void setRemoteControl(MprisService* service);

    // ---- position ----
    // Plays on from `seconds`, as a drag of the slider there does.
    void seekTo(double seconds);
    // The last known position; asks the page when it is 0.
    float getCurrentTime();
    // The player's length, or the last known one without a player.
    float getDuration();
    float currentTime() const { return m_currentTime; }
    bool isLocalAudio() const { return m_localAudio; }
    const PlaybackLoop& loop() const { return m_loop; }
    const ReplayCounter& replayCounter() const { return m_replay; }

    PauseCountdown& pauseCountdown() const { return *m_pauseCountdown; }
    SleepTimer& sleepTimer() const { return *m_sleepTimer; }
    SettingButtonFade& settingButtonFade() const { return *m_settingFade; }

    static QString timeText(float seconds);

signals:
    void stateChanged();
    // The button of `id` spins once (rewinds and favorite).
    void spin(const QString& id);
    // The play button changed between "play" and "pause".
    void playingChanged(bool playing);

private:
    void setImage(const QString& id, const QString& image);
    void showPlay();
    void resetImages();
    void syncLoopAndReplay();
    void setSeekControlsEnabled(bool enabled);
    void startPlayer();
    // Stops the live radio and takes the desktop's media controls back.
    void stopOtherSound();
    void startSleepTimer();
    void onSleepTimerExpired();
    void markMediaCached();
    void runScript(const QString& script);
    void call(const std::function<void()>& hook) {
        if (hook)
            hook();
    }
    void event(bool begin);
    void changed() { emit stateChanged(); }

    GlobalVariables& gVars;
    PlayerBarState m_state;
    std::unique_ptr<ArticlePlayer> m_player;
    std::unique_ptr<PauseCountdown> m_pauseCountdown;
    std::unique_ptr<SleepTimer> m_sleepTimer;
    std::unique_ptr<SettingButtonFade> m_settingFade;
    QPointer<MprisService> m_remoteControl;
    PlaybackLoop m_loop;
    ReplayCounter m_replay;
    QString m_guid;
    float m_currentTime = 0;
    float m_duration = 0;
    // Where a player made later starts: the slider was moved while there
    // was none (after the end of the recording).
    std::optional<double> m_startAt;
    bool m_sliderTouchDown = false;
    bool m_localAudio = false;
    bool m_settingPageActive = false;
    bool m_mediaCachedMarked = false;
};
