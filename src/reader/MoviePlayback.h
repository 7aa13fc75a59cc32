#pragma once

#include <QObject>

// What the subtitles ask of a playing movie: its playback state and
// position, and the two reports. The states and finish reasons keep fixed
// numbers.
class MoviePlayback : public QObject {
    Q_OBJECT
public:
    enum State {
        Stopped = 0,
        Playing = 1,
        Paused = 2,
        Interrupted = 3,
        SeekingForward = 4,
        SeekingBackward = 5
    };
    enum FinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

    using QObject::QObject;

    virtual int playbackState() const = 0;
    // Seconds from the start.
    virtual double currentPlaybackTime() const = 0;

signals:
    // playbackState() changed.
    void playbackStateChanged();
    // The position was moved to another moment (a seek), also while paused;
    // currentPlaybackTime() tells the new one.
    void playbackTimeMoved();
    // Playback ended, or failed; once per movie.
    void playbackFinished(int reason);
};
