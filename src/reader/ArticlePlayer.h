#pragma once

#include <QObject>
#include <functional>

// What the player bar and its playback logic need of the article's player
// (the audio facade, or a fake in tests). Every call and callback runs on the
// main thread.
class ArticlePlayer {
public:
    // The four reports of a player. They reach the receiver only while it
    // exists; a report may lead the receiver to drop this player, so a
    // player never touches itself after sending one.
    struct Callbacks {
        std::function<void(float fraction)> updateDownload; // 0 to 1, while streaming
        std::function<void(float seconds)> updateTime;      // every 0.25 s
        std::function<void()> didFinishPlaying;
        std::function<void()> didResume; // a paragraph pause ended
        // The recording could not be streamed: the player has stopped (the
        // user was already told why) and plays nothing more.
        std::function<void()> didFail;
    };

    virtual ~ArticlePlayer() = default;

    virtual void setCallbacks(QObject* receiver, Callbacks callbacks) = 0;

    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Playing, or about to: starting, buffering or inside a paragraph pause.
    // False once paused or stopped by the user, or at the end.
    virtual bool isPlaying() const = 0;
    // Plays the cached file (false while it streams).
    virtual bool isLocalPlayer() const = 0;
    virtual float getDruation() = 0;
    virtual float getCurrentTime() = 0;
    virtual void seekToTime(double seconds) = 0;
    // Pauses between paragraphs: the pause's whole seconds, or 0 when none is
    // inserted. The player resumes by itself and then reports didResume.
    virtual qint64 insertPause(qint64 section, float currentTime) = 0;
};
