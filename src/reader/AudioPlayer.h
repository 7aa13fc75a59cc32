#pragma once

#include "reader/ArticlePlayer.h"
#include "reader/AudioBase.h"

#include <memory>

class Timer;

// The article's one player (a new one per opening of an article). It plays
// the cached file through AudioPlayerLocal, or streams the recording when it
// is not cached yet, and adds on top of the inner player: the 0.25-second
// report of position (and download fraction while streaming), the pause
// between paragraphs, keep-awake, and audio-session interruptions.
//
// Everything runs on the main thread. The inner player is released with
// deleteLater(), so it is never destroyed inside one of its own calls; the
// facade itself may be deleted inside any of its callbacks.
class AudioPlayer : public AudioBase, public AudioPlayerDelegate, public ArticlePlayer {
    Q_OBJECT
public:
    // Registers the facade as the session's interruption target and reads
    // "general"/"pauseBetweenParagraphs" (whole seconds, 0 when missing).
    AudioPlayer(GlobalVariables& gVars, const QString& url, const QString& guid,
                QObject* parent = nullptr);
    // Stops playback, deactivates the audio session and releases the inner player.
    ~AudioPlayer() override;

    void start() override;
    void stop() override;
    void pause() override;
    // Playing, or about to for a user who wants playback: the inner player
    // plays, starts, buffers, or waits out a paragraph pause or an
    // interruption. So a screen shows the real state on its play button.
    bool isPlaying() const override;
    bool isPaused() const override { return !isPlaying(); }
    float getDruation() override;
    float getCurrentTime() override;
    // Seeks the inner player, then reports `seconds` through the update-time callback.
    void seekToTime(double seconds) override;
    bool isLocalPlayer() const override;
    void cleanup() override;
    // The screen's callbacks, registered in the order download, update-time,
    // finish, resume, failure.
    void setCallbacks(QObject* receiver, Callbacks callbacks) override;

    // Asked when the page reaches paragraph `section` at `currentTime`:
    // pauses for pauseSeconds() and returns them, or returns 0 and does
    // nothing (first paragraph, the first 5 seconds, the same paragraph
    // again, no pause set, not playing, a pause already running). At the
    // end of the pause the resume callback is sent and playback goes on,
    // unless the user paused meanwhile.
    qint64 insertPause(qint64 section, float currentTime) override;

    // Timer handlers, public so that the streaming player's switch-over and
    // tests can reason about them.
    void updateTimer();
    void pauseTimerEnd();

    // Interruption handlers (registered with the audio session).
    void beginInterruption();
    void endInterruptionWithFlags(unsigned flags);

    void audioPlayerDidFinishPlaying(AudioBase* player, bool successfully) override;
    // The stream failed: stops, then reports didFail.
    void onDownloadError();
    // The streaming player wrote the cache file: play on from the file at the
    // same position (sending the download fraction 1.0 first), resuming when
    // the stream played, had barely begun, or buffered for a listener; then
    // release the background task (5 seconds later in the background).
    void downloadCompleted();

    // The inner player: an AudioPlayerLocal, the streaming player, or null
    // after stop().
    AudioBase* player() const { return m_player; }
    qint64 pauseSeconds() const { return m_pauseSeconds; }
    qint64 pauseSection() const { return m_pauseSection; }
    bool isPausingForParagraph() const;

private:
    AudioBase* createStreamingPlayer();
    void endPlayback();
    void releasePlayer();
    void releaseBackgroundTask(bool laterInBackground);
    static void setKeepAwake(bool on);
    bool isInBackground() const;

    QPointer<AudioBase> m_player;
    std::unique_ptr<Timer> m_updateTimer;
    std::unique_ptr<Timer> m_pauseTimer;
    qint64 m_pauseSeconds = 0;
    qint64 m_pauseSection = 0;
    bool m_inInterruption = false;
    bool m_resumeAfterInterruption = false;
    bool m_holdsBackgroundTask = false;
    std::function<void()> m_didFail;
};
