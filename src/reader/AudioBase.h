#pragma once

#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <functional>

class GlobalVariables;
class AudioBase;

// Receives the end-of-file notice of a file player (the facade does).
class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioBase* player, bool successfully) = 0;
};

// The abstract article player: the operations with their default results,
// the cache-file name and the callback slots. AudioPlayer (the facade),
// AudioPlayerLocal (the cached file) and the streaming player derive from it.
//
// Callbacks run on the main thread. All four go to the object registered
// last (`delegate`), and only while it exists: a callback never reaches a
// screen that is gone. A callback may delete the player; a player checks for
// that before it touches itself again.
class AudioBase : public QObject {
    Q_OBJECT
public:
    // `filePath` becomes "<stringCachesPath>/<guid>.mp3", or stays empty when
    // the guid could leave the cache folder.
    AudioBase(GlobalVariables& gVars, const QString& url, const QString& guid,
              QObject* parent = nullptr);
    ~AudioBase() override;

    virtual void start() {}
    virtual void stop() {}
    virtual void pause() {}
    virtual bool isPlaying() const { return false; }
    virtual bool isPaused() const { return false; }
    virtual bool isWaiting() const { return false; }
    virtual bool isIdle() const { return false; }
    virtual float getDruation() { return 0; }
    virtual float getCurrentTime() { return 0; }
    virtual float getDownloadPrecent() { return 1.0f; }
    virtual float downloadProgress() { return -1; }
    virtual void seekToTime(double) {}

    void setDidFinishPlayingCallback(QObject* object, std::function<void()> callback);
    void setUpdateTimeCallback(QObject* object, std::function<void(float seconds)> callback);
    void setUpdateDownloadCallback(QObject* object, std::function<void(float fraction)> callback);
    void setResumeCallback(QObject* object, std::function<void()> callback);
    // The streaming player's completion and error registrations.
    virtual void setCallback(QObject*, std::function<void()>) {}
    virtual void setDownloadErrorCallback(QObject*, std::function<void()>) {}
    // The receiver of the file player's end-of-file notice.
    virtual void setDelegate(AudioPlayerDelegate*) {}
    virtual bool isLocalPlayer() const { return false; }
    virtual void cleanup() {}

    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    QString url() const { return m_url; }
    QString guid() const { return m_guid; }
    QObject* delegate() const { return m_delegate; }

    // In the facade: the user wants playback (set by start, cleared by stop,
    // pause and the end of the file).
    bool interruptedWhilePlaying = false;

    // The player's own recursive lock; the facade holds the inner player's
    // around its operations, and the streaming player guards its state with it.
    QRecursiveMutex& lock() const { return m_lock; }

    // The cache file of a guid, or empty when the name could leave the folder.
    static QString cacheFilePath(const QString& cachesPath, const QString& guid);

protected:
    void sendDidFinishPlaying();
    void sendUpdateTime(float seconds);
    void sendUpdateDownload(float fraction);
    void sendResume();
    bool hasDidFinishPlayingCallback() const { return m_delegate && m_didFinishPlaying; }

    GlobalVariables& gVars;

private:
    QString m_url;
    QString m_guid;
    QString m_filePath;
    QPointer<QObject> m_delegate;
    std::function<void()> m_didFinishPlaying;
    std::function<void(float)> m_updateTime;
    std::function<void(float)> m_updateDownload;
    std::function<void()> m_resume;
    mutable QRecursiveMutex m_lock;
};
