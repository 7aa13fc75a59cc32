/*
 * Keeps a PlayerBarState in step with the article's player, the page, the three clock-driven
 * helpers and the desktop media service; each change ends in changed(), which the bar draws from.
 * Presses arrive through pressButton and slider calls, and player reports arrive through the
 * callbacks that setPlayer installs. Those paths converge on updateProgress, updateDownload and
 * didFinishPlaying. The view lifecycle calls come in will/did pairs, and all four do little or
 * nothing while m_settingPageActive is set, so a trip to the settings page keeps playback and
 * timers running. The play button's image ("play" or something else) drives playingChanged, which
 * setRemoteControl forwards to the media service.
 */
#include "reader/PlayerBarController.h"

#include "core/GlobalVariables.h"
#include "core/library/ItemQueries.h"
#include "platform/Localization.h"
#include "platform/MprisService.h"
#include "reader/ArticlePageScript.h"
#include "reader/PauseCountdown.h"
#include "reader/PlayerBarLayout.h"
#include "reader/SettingButtonFade.h"
#include "reader/SleepTimer.h"

#include <QPointer>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cmath>

namespace {

// These ids are switched on and off together by setSeekControlsEnabled: on at once for a cached
// recording, and otherwise only once updateDownload reports the download complete.
const QStringList kSeekButtons{"rewind5", "rewind10", "rewind20", "startLoop", "endLoop"};

} // namespace

// The three helpers share the globals' clock. Each helper's changed signal copies its output into
// m_state and then calls changed(), so the bar needs no direct link to them.
PlayerBarController::PlayerBarController(GlobalVariables& globals, QObject* parent)
    : QObject(parent), gVars(globals),
      m_pauseCountdown(std::make_unique<PauseCountdown>(globals.clock())),
      m_sleepTimer(std::make_unique<SleepTimer>(globals.clock())),
      m_settingFade(std::make_unique<SettingButtonFade>(globals.clock())) {
    resetImages();
    m_state.layout = PlayerBarLayout::defaultIds();
    // Until a page is shown there is nothing to play.
    m_state.setEnabled("play", false);
    m_state.sliderEnabled = false;

    connect(m_pauseCountdown.get(), &PauseCountdown::changed, this, [this] {
        m_state.pauseSeconds = m_pauseCountdown->label();
        changed();
    });
    connect(m_sleepTimer.get(), &SleepTimer::changed, this, [this] {
        m_state.sleepTimerLabel = m_sleepTimer->labelText();
        m_state.sleepTimerLabelHidden = m_sleepTimer->labelHidden();
        changed();
    });
    // expired is a plain callback member, not a signal, so it is assigned rather than connected.
    m_sleepTimer->expired = [this] { onSleepTimerExpired(); };
    connect(m_settingFade.get(), &SettingButtonFade::changed, this, [this] {
        m_state.settingButtonFaded = m_settingFade->faded();
        changed();
    });
}

PlayerBarController::~PlayerBarController() {
    if (m_player)
        m_player->stop();
}

// ---- the article ----

void PlayerBarController::resetForNewArticle(bool localAudio) {
    m_localAudio = localAudio;
    m_state.progressValue = 0;
    // A streamed recording shows the download bar and a slider dimmed to 0.8; updateDownload
    // restores full opacity and hides the bar once the fraction reaches 1.
    m_state.progressBarHidden = localAudio;
    m_state.sliderValue = 0;
    m_state.sliderOpacity = localAudio ? 1.0 : 0.8;
    m_state.sliderEnabled = true;
    m_state.setEnabled("play", true);
    // A cached recording can be rewound at once, also after an article whose
    // download never completed had turned these off.
    setSeekControlsEnabled(localAudio);
    // A zero time makes getCurrentTime ask the page again, since 0 stands for an unknown position
    // there.
    m_currentTime = 0;
    m_sliderTouchDown = false;
    m_mediaCachedMarked = false;
    // A seek dragged before any player existed belongs to the previous article and is dropped.
    m_startAt.reset();
    m_loop.resetPoints();
    changed();
}

void PlayerBarController::setTranslationShown(bool shown) {
    setImage("translate", shown ? "btnTranslate" : "btnNoTranslation");
    changed();
}

void PlayerBarController::setFavorite(bool favorite) {
    setImage("favorite", favorite ? "playerFavoriteEnable" : "playerFavorite");
    changed();
}

void PlayerBarController::waitForPage() {
    // While a page loads, Play and the slider stay usable only if a player is already playing.
    const bool playing = m_player && m_player->isPlaying();
    m_state.setEnabled("play", playing);
    m_state.sliderEnabled = playing;
    changed();
}

void PlayerBarController::setVideoEnabled(bool enabled) {
    m_state.setEnabled("video", enabled);
    changed();
}

// ---- appearance ----

void PlayerBarController::viewWillAppear() {
    // Coming back from settings, only the layout is rebuilt, because the settings may have changed
    // which buttons show. Images, video and the media-service registration are left as they were.
    if (m_settingPageActive) {
        layoutPlayerBar();
        return;
    }
    m_state.setEnabled("video", false);
    m_state.settingButtonFaded = false;
    resetImages();
    layoutPlayerBar();
    if (m_remoteControl)
        m_remoteControl->registerService();
}

void PlayerBarController::viewDidAppear() {
    if (m_settingPageActive) {
        m_settingPageActive = false;
        return;
    }
    // Only a local (cached) player starts on its own here; a streamed one waits for a press of
    // Play.
    if (m_player) {
        // The player may have gone on, paused or ended while the screen was
        // covered: show what it really does.
        setImage("play", m_player->isPlaying() ? "pause" : "play");
    } else {
        createPlayer();
        if (m_player && m_player->isLocalPlayer()) {
            event(true);
            setImage("play", "pause");
            // Whatever the page shows, what plays can be paused.
            m_state.setEnabled("play", true);
            m_localAudio = true;
            startPlayer();
        }
    }
    // The fade and the sleep timer restart on each real appearance and are stopped by
    // viewDidDisappear.
    m_settingFade->start();
    startSleepTimer();
    changed();
}

void PlayerBarController::viewWillDisappear() {
    if (m_settingPageActive)
        return;
    // Closes the play event that playButtonPressed or viewDidAppear opened with event(true).
    if (isPlayPressed())
        event(false);
    if (m_remoteControl)
        m_remoteControl->unregisterService();
}

void PlayerBarController::viewDidDisappear() {
    if (m_settingPageActive)
        return;
    m_sleepTimer->stop();
    m_settingFade->stop();
    m_pauseCountdown->stop();
}

void PlayerBarController::layoutPlayerBar() {
    m_state.layout = PlayerBarLayout::idsFromSettings(gVars);
    changed();
}

// ---- buttons ----

void PlayerBarController::pressButton(const QString& id) {
    // An id not listed here is ignored.
    if (id == "play")
        playButtonPressed();
    else if (id == "rewind5")
        rewindButtonPressed(5);
    else if (id == "rewind10")
        rewindButtonPressed(10);
    else if (id == "rewind20")
        rewindButtonPressed(20);
    else if (id == "startLoop")
        startLoopButtonPressed();
    else if (id == "endLoop")
        endLoopButtonPressed();
    else if (id == "replay")
        replayButtonPressed();
    else if (id == "favorite")
        favoriteButtonPressed();
    else if (id == "translate")
        translateButtonPressed();
    else if (id == "next")
        playNextButtonPressed();
    else if (id == "video")
        videoButtonPressed();
    else if (id == "setting")
        settingButtonPressed();
}

void PlayerBarController::playButtonPressed() {
    // Start branch. The pointer is taken before startPlayer, because startPlayer runs the
    // stop-radio hook first. The scroll speed of 100 is sent only if that same streamed player is
    // still current afterwards.
    if (!isPlayPressed()) {
        event(true);
        setImage("play", "pause");
        if (!m_player)
            createPlayer();
        call(hooks.setForceGoto);
        // Also without a player: a press stops the radio whatever it finds.
        ArticlePlayer* player = m_player.get();
        startPlayer();
        if (player && player == m_player.get() && !player->isLocalPlayer())
            runScript(ArticlePageScript::setScrollSpeed(100));
    } else {
        // Pausing also runs stopOtherSound, so the radio is stopped and the media service is
        // registered again on every press.
        stopOtherSound();
        event(false);
        setImage("play", "play");
        if (m_player)
            m_player->pause();
    }
    changed();
}

void PlayerBarController::rewindButtonPressed(int seconds) {
    // Clamped at zero: at 3.0 s, rewind10 gives 0 rather than -7. updateProgress then redraws the
    // labels and may apply a loop jump.
    m_currentTime = std::max(0.0f, m_currentTime - float(seconds));
    updateProgress(m_currentTime);
    if (m_player)
        m_player->seekToTime(m_currentTime);
    emit spin(QStringLiteral("rewind%1").arg(seconds));
}

void PlayerBarController::startLoopButtonPressed() {
    // Only turning the start on takes the position (which may ask the page).
    m_loop.pressStartLoop(m_loop.startButtonOn ? 0 : getCurrentTime());
    syncLoopAndReplay();
    changed();
}

void PlayerBarController::endLoopButtonPressed() {
    if (m_loop.endButtonOn) {
        m_loop.pressEndLoop(0);
        syncLoopAndReplay();
        changed();
        return;
    }
    // Turning the end on takes the current time as the loop's end, then moves the position to the
    // loop's start. The page is told to seek there.
    m_loop.pressEndLoop(getCurrentTime());
    syncLoopAndReplay();
    // If the loop starts at 0, the getCurrentTime calls below treat that 0 as unknown and read the
    // page's time instead.
    m_currentTime = float(m_loop.startTime);
    updateProgress(getCurrentTime());
    runScript(ArticlePageScript::seek(getCurrentTime()));
    changed();
}

void PlayerBarController::replayButtonPressed() {
    m_replay.press();
    syncLoopAndReplay();
    changed();
}

void PlayerBarController::favoriteButtonPressed() {
    // "playerFavorite" is the unstarred image, so a press from it stars the article; the hook
    // receives the new value.
    const bool favorite = image("favorite") == QLatin1String("playerFavorite");
    setImage("favorite", favorite ? "playerFavoriteEnable" : "playerFavorite");
    if (hooks.storeFavorite)
        hooks.storeFavorite(favorite);
    emit spin("favorite");
    changed();
}

void PlayerBarController::translateButtonPressed() {
    // The shown image is the only record of whether the translation is displayed, so the toggle
    // reads it back.
    if (image("translate") == QLatin1String("btnTranslate")) {
        setImage("translate", "btnNoTranslation");
        runScript(ArticlePageScript::displayTranslation(false));
    } else {
        setImage("translate", "btnTranslate");
        runScript(ArticlePageScript::displayTranslation(true));
    }
    call(hooks.setForceGoto);
    changed();
}

void PlayerBarController::playNextButtonPressed() {
    // Dropping the player first means playButtonPressed below has to create a fresh one for the
    // next article.
    stopPlayer();
    const bool moved = hooks.jumpToNextArticle && hooks.jumpToNextArticle();
    if (moved) {
        // The bar is put back to its Play look first, so that the press that follows takes the
        // start branch of playButtonPressed.
        event(false);
        setImage("play", "play");
        playButtonPressed();
        return;
    }
    // The player is gone: the play button must not go on showing "pause".
    if (isPlayPressed())
        showPlay();
    changed();
}

void PlayerBarController::settingButtonPressed() {
    // The flag is set before the hook, so the hide and appear handlers that opening settings
    // triggers already see it.
    m_settingPageActive = true;
    call(hooks.openSettings);
}

void PlayerBarController::videoButtonPressed() {
    call(hooks.playVideo);
}

void PlayerBarController::sliderTouchDown() {
    m_sliderTouchDown = true;
}

void PlayerBarController::sliderValueChanged(double value) {
    // Value changes outside a drag are ignored. So is a drag while the length is unknown (0).
    if (!m_sliderTouchDown)
        return;
    const float length = getDuration();
    if (length == 0)
        return;
    // Example: length 200 s, value 0.25 → 50 s, label "00:50"; at 125 s, (125 − 5) / 60 = 2 gives
    // "02:05".
    m_currentTime = float(length * value);
    // The bar is drawn from the state: the knob stays where it is dragged.
    m_state.sliderValue = value;
    const double t = m_currentTime;
    m_state.currentPlayTime =
        QString::asprintf("%02.0f:%02.0f", (t - std::fmod(t, 60.0)) / 60, std::fmod(t, 60.0));
    changed();
}

void PlayerBarController::sliderTouchUp(double value) {
    m_sliderTouchDown = false;
    // Without a player, the seek is kept in m_startAt for createPlayer, but only while a length is
    // known from m_duration.
    const double seconds = double(getDuration()) * value;
    if (m_player)
        m_player->seekToTime(seconds);
    else if (getDuration() > 0)
        m_startAt = seconds;
}

// ---- the player ----

void PlayerBarController::setPlayer(std::unique_ptr<ArticlePlayer> player) {
    // Any earlier player is stopped and dropped before the new one takes its place.
    if (m_player)
        stopPlayer();
    m_player = std::move(player);
    ArticlePlayer* current = m_player.get();
    if (!current)
        return;
    // Each report checks that it comes from the current player: a dropped
    // player that still reports (a last tick, a late end) changes nothing.
    QPointer<PlayerBarController> self(this);
    // self guards against the controller having been deleted; the raw-pointer comparison rejects
    // reports from a replaced player.
    auto isCurrent = [self, current] { return self && self->m_player.get() == current; };
    ArticlePlayer::Callbacks callbacks;
    callbacks.updateDownload = [self, isCurrent](float fraction) {
        if (isCurrent())
            self->updateDownload(fraction);
    };
    callbacks.updateTime = [self, isCurrent](float seconds) {
        if (isCurrent())
            self->updateProgress(seconds);
    };
    callbacks.didFinishPlaying = [self, isCurrent] {
        if (isCurrent())
            self->didFinishPlaying();
    };
    callbacks.didFail = [self, isCurrent] {
        if (isCurrent())
            self->didFailPlaying();
    };
    callbacks.didResume = [self, isCurrent] {
        if (isCurrent())
            self->didResumePlaying();
    };
    current->setCallbacks(this, std::move(callbacks));
}

void PlayerBarController::createPlayer() {
    // A pending seek from the slider is applied to the new player, and it is cleared even if the
    // hook returned none.
    if (!hooks.createPlayer)
        return;
    setPlayer(hooks.createPlayer());
    if (m_player && m_startAt)
        m_player->seekToTime(*m_startAt);
    m_startAt.reset();
}

// Every start of the recording comes through here (the start on
// appearance, Play, the media keys, the next article, a repeat): the live
// radio stops first, so that two sounds never play at once. Then the
// facade's start, with the overlay that tells a listener that the recording
// is being fetched before anything can be heard.
void PlayerBarController::startPlayer() {
    stopOtherSound();
    ArticlePlayer* player = m_player.get();
    if (!player)
        return;
    player->start();
    // The overlay is shown only for a streamed player that is still current and still at time 0,
    // so a resume does not show it again.
    if (player != m_player.get() || player->isLocalPlayer() || player->getCurrentTime() != 0)
        return;
    if (hooks.showHudText)
        hooks.showHudText(localized("Start downloading audio file!"), kStartDownloadingHudSecs);
}

void PlayerBarController::stopOtherSound() {
    call(hooks.stopRadioPlayer);
    // A radio that played held the desktop's media controls until now.
    if (m_remoteControl)
        m_remoteControl->registerService();
}

void PlayerBarController::stopPlayer() {
    if (!m_player)
        return;
    // From here m_player is null, so isCurrent fails for any later report. The lambda's copy of
    // the shared pointer keeps the player alive until the queued call runs.
    std::shared_ptr<ArticlePlayer> dropped(std::move(m_player));
    dropped->stop();
    // The drop may come from inside one of the player's own reports: delete
    // it once that report has returned.
    QMetaObject::invokeMethod(
        this, [dropped] {}, Qt::QueuedConnection);
}

void PlayerBarController::updateProgress(float seconds) {
    // The time is stored even when the length is unknown or a drag is under way, but the labels
    // and knob then stay as they are, so a drag is not overwritten.
    m_currentTime = seconds;
    const float length = getDuration();
    if (length == 0 || m_sliderTouchDown)
        return;
    m_state.currentPlayTime = timeText(seconds);
    m_state.totalPlayTime = timeText(length);
    m_state.lengthSeconds = length;
    // Example: 30 s of 120 s gives 0.25. Reaching 1 calls didFinishPlaying, which does nothing
    // unless the bar is in its playing look.
    m_state.sliderValue = double(seconds) / double(length);
    if (m_state.sliderValue >= 1)
        didFinishPlaying();
    // jumpFor gives a target when the loop sends the position elsewhere. The position is redrawn
    // and the player is moved there.
    if (const auto jump = m_loop.jumpFor(seconds)) {
        m_currentTime = float(*jump);
        updateProgress(m_currentTime);
        if (m_player)
            m_player->seekToTime(m_currentTime);
    }
    // Past 3 seconds the page's time is updated, preferring the showPageTime hook over a script.
    // The first such report from a local player while m_localAudio is false sets the scroll speed
    // to 10, once per article.
    if ((hooks.showPageTime || hooks.runScript) && m_currentTime > 3) {
        if (hooks.showPageTime)
            hooks.showPageTime(m_currentTime);
        else
            runScript(ArticlePageScript::updateCurrentTime(m_currentTime));
        if (!m_localAudio && m_player && m_player->isLocalPlayer()) {
            m_localAudio = true;
            runScript(ArticlePageScript::setScrollSpeed(10));
        }
    }
    changed();
}

void PlayerBarController::updateDownload(float fraction) {
    // The download fraction is stored only once the length is known. A fraction of 1 or more hides
    // the bar, enables seeking and marks the item cached.
    if (getDuration() != 0)
        m_state.progressValue = fraction;
    if (fraction >= 1) {
        m_state.progressBarHidden = true;
        m_state.sliderOpacity = 1.0;
        setSeekControlsEnabled(true);
        markMediaCached();
    }
    changed();
}

void PlayerBarController::didFinishPlaying() {
    // This is reached both from updateProgress at the end and from the player's own report. After
    // the first run showPlay changes the look, so the second returns here.
    if (!isPlayPressed())
        return;
    if (replayAudio())
        return;
    showPlay();
    GlobalVariables::disableIdleMode(false);
    stopPlayer();
    changed();
    // The hook returns true when it moved to another article; playback then continues there with a
    // new player.
    if (hooks.playNextArticle && hooks.playNextArticle()) {
        createPlayer();
        playButtonPressed();
    }
}

void PlayerBarController::didFailPlaying() {
    if (isPlayPressed())
        showPlay();
    stopPlayer();
    changed();
}

void PlayerBarController::didResumePlaying() {
    m_state.pauseViewHidden = true;
    changed();
}

bool PlayerBarController::replayAudio() {
    // syncLoopAndReplay runs whether or not a repeat is left, so the counter's label and image
    // always follow useRepeat. A repeat recreates the player through the hook and starts it again.
    const bool repeat = m_replay.useRepeat();
    syncLoopAndReplay();
    if (!repeat)
        return false;
    stopPlayer();
    createPlayer();
    startPlayer();
    changed();
    return true;
}

void PlayerBarController::section(qint64 sectionNumber, float currentTime) {
    if (!m_player)
        return;
    // insertPause gives the pause length in seconds; under 1 means there is no pause.
    // didResumePlaying hides the panel again.
    const qint64 seconds = m_player->insertPause(sectionNumber, currentTime);
    if (seconds < 1)
        return;
    m_state.pauseViewHidden = false;
    m_pauseCountdown->begin(seconds);
}

void PlayerBarController::remoteControlReceived(const RemoteControlEvent& remote) {
    // Only remote-control events are handled. Next rewinds 5 seconds and Previous rewinds 10,
    // matching setCanGoNextAndPrevious below.
    if (remote.type != RemoteControlEvent::Type::RemoteControl)
        return;
    switch (remote.subtype) {
    case RemoteControlEvent::Play:
    case RemoteControlEvent::Pause:
    case RemoteControlEvent::TogglePlayPause:
        playButtonPressed();
        break;
    case RemoteControlEvent::NextTrack:
        rewindButtonPressed(5);
        break;
    case RemoteControlEvent::PreviousTrack:
        rewindButtonPressed(10);
        break;
    default:
        break;
    }
}

void PlayerBarController::setRemoteControl(MprisService* service) {
    // The old service is detached from the receiver and from the playingChanged connection, so it
    // no longer drives this controller.
    if (m_remoteControl) {
        m_remoteControl->setReceiver(nullptr, nullptr);
        disconnect(this, &PlayerBarController::playingChanged, m_remoteControl, nullptr);
    }
    m_remoteControl = service;
    if (!service)
        return;
    service->setReceiver(
        this, [this](const RemoteControlEvent& remote) { remoteControlReceived(remote); });
    service->setPlaying(isPlayPressed());
    // The media service counts in microseconds: 12.5 s is reported as 12500000, and an incoming
    // value goes back through seekTo.
    service->setPositionHandlers([this] { return qint64(double(m_currentTime) * 1e6); },
                                 [this](qint64 us) { seekTo(double(us) / 1e6); });
    // Next and Previous rewind, as the remote control's track keys do.
    service->setCanGoNextAndPrevious(true, true);
    // UniqueConnection avoids a second connection when the same service is set again.
    connect(this, &PlayerBarController::playingChanged, service, &MprisService::setPlaying,
            Qt::UniqueConnection);
}

// ---- position ----

void PlayerBarController::seekTo(double seconds) {
    const float length = getDuration();
    if (length <= 0)
        return;
    // The same path as a drag of the slider to there.
    const double value = std::clamp(seconds / double(length), 0.0, 1.0);
    sliderTouchDown();
    sliderValueChanged(value);
    sliderTouchUp(value);
}

float PlayerBarController::getCurrentTime() {
    // The page hook is asked only while the time is 0, and its answer is kept.
    if (m_currentTime == 0 && hooks.pageCurrentTime)
        m_currentTime = hooks.pageCurrentTime();
    return m_currentTime;
}

float PlayerBarController::getDuration() {
    // m_duration keeps the last player's length after stopPlayer drops it; sliderTouchUp relies on
    // that for m_startAt.
    if (m_player)
        m_duration = m_player->getDruation();
    return m_duration;
}

QString PlayerBarController::timeText(float seconds) {
    // Fractions are cut off and negative values become 0: 125.7 gives "02:05" and 3600 gives
    // "60:00".
    const unsigned whole = seconds > 0 ? unsigned(seconds) : 0;
    return QString::asprintf("%02u:%02u", whole / 60, whole % 60);
}

// ---- helpers ----

void PlayerBarController::setImage(const QString& id, const QString& imageName) {
    const QString before = m_state.images.value(id);
    m_state.images[id] = imageName;
    // Any image other than "play" counts as playing. The signal fires only on an actual change of
    // the play image.
    if (id == QLatin1String("play") && before != imageName)
        emit playingChanged(imageName != QLatin1String("play"));
}

void PlayerBarController::showPlay() {
    event(false);
    setImage("play", "play");
}

void PlayerBarController::resetImages() {
    // Each button gets its first image from the layout.
    for (const QString& id : PlayerBarLayout::buttonIds())
        setImage(id, PlayerBarLayout::firstImage(id));
    // The images carry the loop and repeat states: both start over with them.
    m_loop.startButtonOn = false;
    m_loop.endButtonOn = false;
    m_replay = ReplayCounter();
    syncLoopAndReplay();
}

void PlayerBarController::syncLoopAndReplay() {
    setImage("startLoop", m_loop.startButtonOn ? "startLoopEnable" : "startLoop");
    setImage("endLoop", m_loop.endButtonOn ? "endLoopEnable" : "endLoop");
    setImage("replay", m_replay.imageName());
    m_state.replayLabel = m_replay.label;
    m_state.replayLabelHidden = m_replay.labelHidden;
}

void PlayerBarController::setSeekControlsEnabled(bool enabled) {
    for (const QString& id : kSeekButtons)
        m_state.setEnabled(id, enabled);
}

void PlayerBarController::startSleepTimer() {
    // The setting is stored as text; text that is not a number reads as 0.
    const qint64 minutes =
        gVars.getSettingItemValue("general", "sleepTimer", QString(), SettingType::Text)
            .toString()
            .toLongLong();
    m_sleepTimer->start(minutes);
}

void PlayerBarController::onSleepTimerExpired() {
    if (isPlayPressed()) {
        showPlay();
        if (m_player)
            m_player->pause();
        GlobalVariables::disableIdleMode(false);
    }
    // The setting is cleared to 0 and saved, so the next startSleepTimer reads 0 instead of the
    // used-up duration.
    gVars.setSettingItemValue("general", "sleepTimer", QString(), 0);
    gVars.saveUserData(1);
    changed();
}

void PlayerBarController::markMediaCached() {
    // The item is marked at most once per article, since resetForNewArticle clears the flag, and
    // only with a database and a guid.
    if (m_mediaCachedMarked || !gVars.database() || m_guid.isEmpty())
        return;
    // A failed mark (a busy database) is left to the next report of the download.
    m_mediaCachedMarked = ItemQueries::markMediaCached(*gVars.database(), m_guid).value();
}

void PlayerBarController::runScript(const QString& script) {
    if (hooks.runScript)
        hooks.runScript(script);
}

void PlayerBarController::event(bool begin) {
    // beginEvent and endEvent receive the same event name, so each begin can be matched by an end.
    const auto& hook = begin ? hooks.beginEvent : hooks.endEvent;
    if (hook)
        hook(kPlayAudioEvent);
}
