/*
 * Wraps one QMediaPlayer for a single content address and turns its signals into the MoviePlayback
 * interface. The constructor wires the player's state, media status, error, duration and position
 * signals. State changes go through updateState, which maps Qt's three states onto the interface's
 * numbers and emits only on a real change. End of media, invalid media and errors all lead to
 * finish, which acts once: it stops the player and reports the reason. The source is set on the
 * first play(), after the address check, and a rejected address is reported later in the event
 * loop, as a failed load would be.
 */
#include "reader/MoviePlayerController.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QGraphicsVideoItem>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>

MoviePlayerController::MoviePlayerController(const QUrl& contentUrl, QObject* parent)
    : MoviePlayback(parent), m_contentUrl(contentUrl), m_player(new QMediaPlayer(this)) {
    // Without a device the back end would wait for a sink that never plays.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        // The output is a child of this controller, so it goes with it; m_output stays null when
        // no device is listed.
        m_output = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
        m_player->setAudioOutput(m_output);
    }
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            &MoviePlayerController::updateState);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                // End of media and invalid media both go through finish, whose guard emits
                // playbackFinished only once if errorOccurred also fires for the same failure.
                if (status == QMediaPlayer::EndOfMedia)
                    finish(PlaybackEnded);
                else if (status == QMediaPlayer::InvalidMedia)
                    finish(PlaybackError);
            });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            finish(PlaybackError);
    });
    // These are forwarded without arguments; listeners read duration() and currentPlaybackTime()
    // themselves.
    connect(m_player, &QMediaPlayer::durationChanged, this,
            &MoviePlayerController::durationChanged);
    connect(m_player, &QMediaPlayer::positionChanged, this,
            &MoviePlayerController::positionChanged);
}

MoviePlayerController::~MoviePlayerController() {
    // Disconnecting first keeps the stop() below from calling back into updateState on an object
    // being destroyed.
    m_player->disconnect(this);
    m_player->stop();
    // Detaches the video item so the player no longer draws into it once this controller is gone.
    m_player->setVideoOutput(nullptr);
}

// The scheme is lowercased before the check, so a scheme written as HTTPS passes; a file address,
// or an http address with an empty host, fails.
bool MoviePlayerController::isPlayableAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

void MoviePlayerController::setVideoOutput(QGraphicsVideoItem* item) {
    m_player->setVideoOutput(item);
}

// Passing false only clears the flag; it does not pause a movie that is already playing.
void MoviePlayerController::setShouldAutoplay(bool autoplay) {
    m_autoplay = autoplay;
    if (autoplay)
        play();
}

void MoviePlayerController::play() {
    // Once finished, the controller never plays again; every later play() returns here.
    if (m_finished)
        return;
    // The flag is raised before the address check, so later calls neither set the source again nor
    // queue a second report.
    if (!m_sourceSet) {
        m_sourceSet = true;
        if (!isPlayableAddress(m_contentUrl)) {
            // Reported as the back end reports a failed load: after the call.
            QTimer::singleShot(0, this, [this] { finish(PlaybackError); });
            return;
        }
        m_player->setSource(m_contentUrl);
        // A source that fails at once has reported its end already.
        if (m_finished)
            return;
    }
    m_player->play();
}

void MoviePlayerController::pause() {
    m_player->pause();
}

void MoviePlayerController::stop() {
    m_player->stop();
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    // Seconds are truncated to whole milliseconds (12.3456 s seeks to 12345 ms), and
    // playbackTimeMoved goes out at once, without waiting for the player to confirm the new
    // position.
    m_player->setPosition(qint64(seconds * 1000));
    emit playbackTimeMoved();
}

double MoviePlayerController::currentPlaybackTime() const {
    // Milliseconds become seconds, e.g. 90500 reads as 90.5.
    return double(m_player->position()) / 1000.0;
}

double MoviePlayerController::duration() const {
    return double(m_player->duration()) / 1000.0;
}

void MoviePlayerController::updateState() {
    // Any state not matched below, StoppedState included, reads as Stopped.
    int state = Stopped;
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        state = Playing;
        break;
    case QMediaPlayer::PausedState:
        state = Paused;
        break;
    case QMediaPlayer::StoppedState:
        break;
    }
    // Emitting only on a real change keeps listeners such as the subtitles from restarting their
    // timer on a repeated Playing report.
    if (state == m_state)
        return;
    m_state = state;
    emit playbackStateChanged();
}

void MoviePlayerController::finish(int reason) {
    // The first reason wins; a later end-of-media or error report is dropped.
    if (m_finished)
        return;
    m_finished = true;
    // The player has stopped by the time it reports the end.
    m_player->stop();
    // Refreshes the state after stop(), so playbackState() already reads Stopped when
    // playbackFinished is emitted.
    updateState();
    emit playbackFinished(reason);
}
