#pragma once

#include "platform/RemoteControlEvent.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>

// The desktop's media controls and media keys (MPRIS2 on the session bus):
// offers "org.mpris.MediaPlayer2.quillory" while a screen receives
// remote-control events and hands each call to it as a RemoteControlEvent
// subtype. Without a bus, or with the name taken, registering answers false
// and nothing else happens; deliver() is the same path without a bus.
// It also shows the playing article (title, publisher, length, picture) and
// the position, and hands seeks to the screen. Positions on the bus are in
// microseconds.
class MprisService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.quillory";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    explicit MprisService(const QDBusConnection& connection = QDBusConnection::sessionBus(),
                          QObject* parent = nullptr);
    ~MprisService() override;

    bool registerService();
    void unregisterService();
    bool isRegistered() const { return m_registered; }

    // Where events go; none once `receiver` is destroyed.
    void setReceiver(QObject* receiver, std::function<void(const RemoteControlEvent&)> handler);

    enum class PlaybackStatus { Stopped, Paused, Playing };
    // Shown to the desktop as the playback status; setPlaying() says
    // "Playing" or "Paused".
    void setPlaybackStatus(PlaybackStatus status);
    void setPlaying(bool playing);
    PlaybackStatus playbackStatus() const { return m_status; }
    bool isPlaying() const { return m_status == PlaybackStatus::Playing; }
    // Whether Play and Pause would do anything now ("CanPlay", "CanPause");
    // both by default.
    void setCanPlayAndPause(bool canPlay, bool canPause);
    bool canPlay() const { return m_canPlay; }
    bool canPause() const { return m_canPause; }
    // Whether Next and Previous do anything for the receiver ("CanGoNext",
    // "CanGoPrevious"); neither until it says so.
    void setCanGoNextAndPrevious(bool canGoNext, bool canGoPrevious);
    bool canGoNext() const { return m_receiver && m_canGoNext; }
    bool canGoPrevious() const { return m_receiver && m_canGoPrevious; }
    // "CanSeek": seeks have somewhere to go (setPositionHandlers).
    bool canSeek() const { return m_receiver && m_seek; }

    // "Playing", "Paused" or "Stopped", as the desktop reads it.
    static QString statusText(PlaybackStatus status);

    // A remote-control event of `subtype`, as the adaptors send it.
    void deliver(int subtype);

    struct Track {
        QString id; // the article's guid
        QString title;
        QString artist; // the publisher
        qint64 lengthUs = 0;
        QString artPath; // a picture file, or none
    };
    // The track shown; "Metadata" changes with it.
    void setTrack(const Track& track);
    const Track& track() const { return m_track; }
    // The "mpris:trackid" of the track shown: an object path made from its id.
    QString trackPath() const;
    QVariantMap metadata() const;

    // Where "Position" comes from, and where seeks go (an absolute position,
    // already clamped to the track). Both are dropped with `receiver`.
    void setPositionHandlers(std::function<qint64()> position, std::function<void(qint64)> seek);
    qint64 position() const;
    // "Seek": relative to the position. "SetPosition": only for the track shown.
    void seekBy(qint64 offsetUs);
    void setPosition(const QString& trackPath, qint64 positionUs);

signals:
    // After a seek, the new position (the adaptor's "Seeked").
    void seeked(qint64 positionUs);

private:
    void seekTo(qint64 positionUs);
    void propertiesChanged(const QVariantMap& properties);

    QDBusConnection m_connection;
    Track m_track;
    std::function<qint64()> m_position;
    std::function<void(qint64)> m_seek;
    bool m_registered = false;
    PlaybackStatus m_status = PlaybackStatus::Paused;
    bool m_canPlay = true;
    bool m_canPause = true;
    bool m_canGoNext = false;
    bool m_canGoPrevious = false;
    QPointer<QObject> m_receiver;
    std::function<void(const RemoteControlEvent&)> m_handler;
};
