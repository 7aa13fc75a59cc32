/*
 * Wraps an inner player, AudioPlayerLocal for a cached file or ProgressivePlayer for a stream, and
 * adds position reports, paragraph pauses, keep-awake and audio-session interruptions.
 * interruptedWhilePlaying holds the listener's wish for playback: start() sets it, while pause(),
 * stop(), failure and the end of playback clear it. The timer and interruption handlers check it
 * before they start or pause the inner player. When the stream has written the cache file,
 * downloadCompleted() swaps in a local player at the same position. Most calls take the inner
 * player's lock, and each callback that could delete the facade is followed by a QPointer check.
 */
#include "reader/AudioPlayer.h"

#include "core/AudioSession.h"
#include "core/GlobalVariables.h"
#include "platform/Timer.h"
#include "reader/AudioPlayerLocal.h"
#include "reader/ProgressivePlayer.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace {
// Period of the position and download reports.
constexpr qint64 kUpdateIntervalMSecs = 250;
// A paragraph reached in the first five seconds of the recording never pauses.
constexpr float kNoPauseBeforeSeconds = 5.0f;
// Delay before the background task is released when the app is already in the background.
constexpr qint64 kBackgroundTaskGraceMSecs = 5000;
} // namespace

AudioPlayer::AudioPlayer(GlobalVariables& globals, const QString& url, const QString& guid,
                         QObject* parent)
    : AudioBase(globals, url, guid, parent) {
    QMutexLocker locker(&lock());
    gVars.audioSession().setInterruptionCallBack(
        this, [this] { beginInterruption(); },
        [this](unsigned flags) { endInterruptionWithFlags(flags); });
    // The setting is read as text, trimmed and parsed. Missing or non-numeric text gives 0, which
    // turns off paragraph pauses; " 3 " gives 3.
    m_pauseSeconds =
        gVars.getSettingItemValue("general", "pauseBetweenParagraphs", QString(), SettingType::Text)
            .toString()
            .trimmed()
            .toLongLong();
    m_pauseSection = 0;
    if (!filePath().isEmpty() && QFileInfo(filePath()).isFile()) {
        auto* local = new AudioPlayerLocal(gVars, url, guid, this);
        local->setDelegate(this);
        m_player = local;
    } else {
        // m_holdsBackgroundTask makes releaseBackgroundTask lower the counter once only, whichever
        // of stop, completion or destruction comes first.
        gVars.increaseBackgroundTaskCounter();
        m_holdsBackgroundTask = true;
        m_player = createStreamingPlayer();
    }
    // The update timer runs from construction onward, so reports start before start() is called.
    m_updateTimer = std::make_unique<Timer>(gVars.clock());
    m_updateTimer->setInterval(kUpdateIntervalMSecs);
    connect(m_updateTimer.get(), &Timer::timeout, this, [this] { updateTimer(); });
    m_updateTimer->start();
    m_pauseTimer = std::make_unique<Timer>(gVars.clock());
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer.get(), &Timer::timeout, this, [this] { pauseTimerEnd(); });
}

AudioPlayer::~AudioPlayer() {
    QMutexLocker locker(&lock());
    // The qualified call runs this class's cleanup, since a virtual call made from a destructor
    // would not reach an override anyway.
    AudioPlayer::cleanup();
    releaseBackgroundTask(false);
}

AudioBase* AudioPlayer::createStreamingPlayer() {
    auto* streaming = new ProgressivePlayer(gVars, url(), guid(), this);
    // The QPointer lets the queued call be dropped if the facade was deleted before the event loop
    // reached it.
    streaming->setCallback(this, [this] {
        // Carried out from the event loop, not inside the player's own report.
        QPointer<AudioPlayer> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->downloadCompleted();
            },
            Qt::QueuedConnection);
    });
    streaming->setDownloadErrorCallback(this, [this, streaming] {
        // A player already switched away from or dropped is no concern.
        if (m_player == streaming)
            onDownloadError();
    });
    return streaming;
}

void AudioPlayer::downloadCompleted() {
    auto* streaming = qobject_cast<ProgressivePlayer*>(m_player.data());
    // The switch needs the stream to be the current player and the cache file to exist; otherwise
    // only the background task is released.
    if (streaming && !filePath().isEmpty() && QFileInfo(filePath()).isFile()) {
        QMutexLocker locker(&streaming->lock());
        const float position = streaming->getCurrentTime();
        // Besides the player that plays (or has barely begun), one that
        // buffers for a listener who wants playback goes on from the file.
        const bool resume = streaming->isPlaying() || position <= 1.0f ||
                            (interruptedWhilePlaying && streaming->isWaiting() &&
                             !m_inInterruption && !isPausingForParagraph());
        QPointer<AudioPlayer> self(this);
        // Listeners of this report may delete the facade or replace the player, so nothing below
        // runs unless both are unchanged.
        sendUpdateDownload(1.0f);
        if (!self || m_player != streaming)
            return;
        auto* local = new AudioPlayerLocal(gVars, url(), guid(), this);
        local->setDelegate(this);
        m_player = local;
        // Seeking before start makes the file play on from the stream's position.
        local->seekToTime(position);
        if (resume)
            local->start();
        // The stream is stopped only after the file player took over. It is detached and deleted
        // later, so it is never destroyed inside its own call.
        streaming->stop();
        streaming->setParent(nullptr);
        streaming->deleteLater();
    }
    releaseBackgroundTask(true);
}

void AudioPlayer::start() {
    AudioBase* inner = m_player;
    // With a null mutex the locker does nothing, so a missing inner player needs no separate
    // branch.
    QMutexLocker locker(inner ? &inner->lock() : nullptr);
    // The wish is recorded even when the inner player is missing or already playing.
    interruptedWhilePlaying = true;
    // Playing during an interruption is the user's own choice: its end then
    // has nothing to resume.
    m_inInterruption = false;
    m_resumeAfterInterruption = false;
    if (inner && !inner->isPlaying()) {
        // Keep-awake is requested only in the foreground.
        if (!isInBackground())
            setKeepAwake(true);
        inner->start();
    }
}

void AudioPlayer::pause() {
    AudioBase* inner = m_player;
    QMutexLocker locker(inner ? &inner->lock() : nullptr);
    interruptedWhilePlaying = false;
    if (!inner)
        return;
    // A player still starting or buffering is paused too, so that it does
    // not start by itself once its data arrives; a paragraph pause is kept
    // from resuming by the cleared flag.
    if (inner->isPlaying() || inner->isWaiting()) {
        setKeepAwake(false);
        inner->pause();
    } else if (isPausingForParagraph()) {
        setKeepAwake(false);
    }
}

void AudioPlayer::stop() {
    AudioBase* inner = m_player;
    QMutexLocker locker(inner ? &inner->lock() : nullptr);
    interruptedWhilePlaying = false;
    // The update timer is not restarted by start(), so a stopped facade sends no further reports.
    m_updateTimer->stop();
    if (inner) {
        if (inner->isPlaying())
            setKeepAwake(false);
        inner->stop();
        // Afterwards m_player is null, so every later call does nothing or reads 0.
        releasePlayer();
    }
    releaseBackgroundTask(false);
}

bool AudioPlayer::isPlaying() const {
    if (!m_player)
        return false;
    if (m_player->isPlaying())
        return true;
    // Buffering counts as playing after start() but not after pause(), because only the wish
    // differs.
    return interruptedWhilePlaying &&
           (m_player->isWaiting() || isPausingForParagraph() || m_inInterruption);
}

void AudioPlayer::setCallbacks(QObject* receiver, Callbacks callbacks) {
    setUpdateDownloadCallback(receiver, std::move(callbacks.updateDownload));
    setUpdateTimeCallback(receiver, std::move(callbacks.updateTime));
    setDidFinishPlayingCallback(receiver, std::move(callbacks.didFinishPlaying));
    setResumeCallback(receiver, std::move(callbacks.didResume));
    // didFail is kept here instead of in the base class and is called only by onDownloadError.
    m_didFail = std::move(callbacks.didFail);
}

float AudioPlayer::getDruation() {
    // The pointer is copied first so that the lock and the call use the same player.
    AudioBase* inner = m_player;
    if (!inner)
        return 0;
    QMutexLocker locker(&inner->lock());
    return inner->getDruation();
}

float AudioPlayer::getCurrentTime() {
    AudioBase* inner = m_player;
    if (!inner)
        return 0;
    QMutexLocker locker(&inner->lock());
    return inner->getCurrentTime();
}

void AudioPlayer::seekToTime(double seconds) {
    // The inner player is seeked without its lock, and seconds is reported even when there is no
    // player.
    if (m_player)
        m_player->seekToTime(seconds);
    sendUpdateTime(float(seconds));
}

bool AudioPlayer::isLocalPlayer() const {
    return qobject_cast<AudioPlayerLocal*>(m_player.data()) != nullptr;
}

void AudioPlayer::cleanup() {
    // The timers are stopped first so that neither handler fires again on a player being released.
    m_updateTimer->stop();
    m_pauseTimer->stop();
    if (isPlaying())
        stop();
    // The audio session is deactivated even when nothing was playing.
    gVars.audioSession().setActiveAudioSession(false);
    releasePlayer();
}

bool AudioPlayer::isPausingForParagraph() const {
    return m_pauseTimer && m_pauseTimer->isActive();
}

qint64 AudioPlayer::insertPause(qint64 section, float currentTime) {
    // Example: pause 2 s, last paused paragraph 2, and the page reports paragraph 3 at 12.5 s
    // while playing, so it pauses and returns 2. A second report of paragraph 3 returns 0.
    if (section < 2 || currentTime <= kNoPauseBeforeSeconds || section == m_pauseSection ||
        m_pauseSeconds <= 0)
        return 0;
    AudioBase* inner = m_player;
    if (!inner || !inner->isPlaying() || isPausingForParagraph())
        return 0;
    {
        QMutexLocker locker(&inner->lock());
        inner->pause();
    }
    m_pauseTimer->start(m_pauseSeconds * 1000);
    // Remembering the paragraph keeps a repeated report of it from pausing twice.
    m_pauseSection = section;
    return m_pauseSeconds;
}

void AudioPlayer::pauseTimerEnd() {
    m_pauseTimer->stop();
    AudioBase* inner = m_player;
    if (!inner)
        return;
    QMutexLocker locker(&inner->lock());
    QPointer<AudioPlayer> self(this);
    // The resume callback may delete the facade or change the player.
    sendResume();
    if (!self || m_player != inner)
        return;
    // Only when the user still wants playback: a pause pressed during the
    // paragraph pause is kept, and an interruption decides at its end.
    if (interruptedWhilePlaying && !m_inInterruption && !inner->isPlaying())
        inner->start();
}

void AudioPlayer::updateTimer() {
    AudioBase* inner = m_player;
    if (!inner) {
        m_updateTimer->stop();
        return;
    }
    QMutexLocker locker(&inner->lock());
    // The inner player never plays against the user's pause or during an
    // interruption, even one that came up to speed late.
    if ((!interruptedWhilePlaying || m_inInterruption) && inner->isPlaying())
        inner->pause();
    QPointer<AudioPlayer> self(this);
    // Only the streaming player has a download fraction to report.
    if (!isLocalPlayer()) {
        sendUpdateDownload(inner->getDownloadPrecent());
        if (!self || m_player != inner)
            return;
    }
    sendUpdateTime(inner->getCurrentTime());
}

void AudioPlayer::beginInterruption() {
    AudioBase* inner = m_player;
    m_inInterruption = true;
    // Whether to resume is decided when the interruption begins: the listener wanted playback and
    // the inner player was playing, buffering or waiting out a paragraph pause.
    m_resumeAfterInterruption =
        interruptedWhilePlaying && inner &&
        (inner->isPlaying() || inner->isWaiting() || isPausingForParagraph());
    if (interruptedWhilePlaying && inner && inner->isPlaying())
        inner->pause();
}

void AudioPlayer::endInterruptionWithFlags(unsigned flags) {
    // An end without a matching begin, or one after start() cleared both flags, resumes nothing.
    const bool resume = m_inInterruption && m_resumeAfterInterruption;
    m_inInterruption = false;
    m_resumeAfterInterruption = false;
    AudioBase* inner = m_player;
    // Playback resumes only if the session signals kShouldResume, the decision from the begin
    // still holds, the listener still wants playback and a player exists.
    if (!(flags & AudioSession::kShouldResume) || !resume || !interruptedWhilePlaying || !inner)
        return;
    // A paragraph pause still running resumes by itself when it ends.
    if (!isPausingForParagraph() && !inner->isPlaying())
        inner->start();
    // The session is reactivated only on this resuming path.
    gVars.audioSession().setActiveAudioSession(true);
}

void AudioPlayer::audioPlayerDidFinishPlaying(AudioBase* player, bool) {
    // A notice from a player released meanwhile is stale.
    if (player == m_player)
        endPlayback();
}

// A failed stream is no end of the recording: no repeat, no next article,
// only the stop for the screen to show.
void AudioPlayer::onDownloadError() {
    interruptedWhilePlaying = false;
    stop();
    // The callback is copied before the call, so it stays alive even if calling it deletes the
    // facade.
    if (m_didFail && delegate()) {
        auto callback = m_didFail;
        callback();
    }
}

void AudioPlayer::endPlayback() {
    interruptedWhilePlaying = false;
    // Without a finish callback, the end of playback only clears the wish, and the inner player is
    // left as it is.
    if (hasDidFinishPlayingCallback()) {
        stop();
        sendDidFinishPlaying();
    }
}

void AudioPlayer::releasePlayer() {
    AudioBase* inner = m_player;
    // m_player is cleared first so that calls made meanwhile see no player. Detaching stops the
    // facade's own destruction from deleting the player before deleteLater does.
    m_player = nullptr;
    if (inner) {
        inner->setParent(nullptr);
        inner->deleteLater();
    }
}

void AudioPlayer::releaseBackgroundTask(bool laterInBackground) {
    if (!m_holdsBackgroundTask)
        return;
    m_holdsBackgroundTask = false;
    // The delayed decrease captures the globals, not this, because the facade may be gone by the
    // time it fires.
    if (laterInBackground && isInBackground()) {
        GlobalVariables* globals = &gVars;
        Timer::singleShot(gVars.clock(), kBackgroundTaskGraceMSecs, globals,
                          [globals] { globals->decreaseBackgroundTaskCounter(); });
    } else {
        gVars.decreaseBackgroundTaskCounter();
    }
}

void AudioPlayer::setKeepAwake(bool on) {
    // Idle mode is a global switch, not a per-player one.
    GlobalVariables::disableIdleMode(on);
}

bool AudioPlayer::isInBackground() const {
    const ApplicationState* state = gVars.platform().applicationState.get();
    return state && state->isBackground();
}
