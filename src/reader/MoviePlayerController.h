#pragma once

#include "reader/MoviePlayback.h"

#include <QUrl>
#include <memory>

class QAudioOutput;
class QGraphicsVideoItem;
class QMediaPlayer;

// The movie player: one video address played by Qt Multimedia (the FFmpeg
// back end, see MediaBackend) into a video item.
//
// Qt 6.4 knows only Stopped, Playing and Paused, so our states map as:
// Playing and Paused as they are (also while the media stalls for data, so
// that a stall does not read as a stop), everything else Stopped. Seeks
// happen at once and interruptions do not exist here, so Interrupted and the
// two seeking states are never reported. The end of the media and an error
// (of the media or of the network) are the two finish reasons.
//
// Sound goes to the default audio device; without one the movie plays
// silently on its own clock. Only http and https addresses are played.
// Main thread only.
class MoviePlayerController : public MoviePlayback {
    Q_OBJECT
public:
    explicit MoviePlayerController(const QUrl& contentUrl, QObject* parent = nullptr);
    ~MoviePlayerController() override;

    static bool isPlayableAddress(const QUrl& url);

    QUrl contentUrl() const { return m_contentUrl; }
    void setVideoOutput(QGraphicsVideoItem* item);

    // Starts playing as soon as it can.
    void setShouldAutoplay(bool autoplay);
    bool shouldAutoplay() const { return m_autoplay; }
    void play();
    void pause();
    void stop();
    void setCurrentPlaybackTime(double seconds);

    int playbackState() const override { return m_state; }
    double currentPlaybackTime() const override;
    // The length, or 0 while it is not known.
    double duration() const;

    QMediaPlayer* mediaPlayer() const { return m_player; }

signals:
    void durationChanged();
    void positionChanged();

private:
    void updateState();
    void finish(int reason);

    QUrl m_contentUrl;
    QMediaPlayer* m_player;           // a child
    QAudioOutput* m_output = nullptr; // a child, when there is a sound device
    int m_state = Stopped;
    bool m_autoplay = false;
    bool m_sourceSet = false;
    bool m_finished = false;
};
