#pragma once

#include "platform/RemoteControlEvent.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <functional>

// The desktop's media controls and media keys (MPRIS2 on the session bus):
// offers "org.mpris.MediaPlayer2.quillory" while a screen receives
// remote-control events and hands each call to it as the phone's event
// subtype. Without a bus, or with the name taken, registering answers false
// and nothing else happens; deliver() is the same path without a bus.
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

    // Shown to the desktop as the playback status ("Playing" or "Paused").
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }

    // A remote-control event of `subtype`, as the adaptors send it.
    void deliver(int subtype);

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    bool m_playing = false;
    QPointer<QObject> m_receiver;
    std::function<void(const RemoteControlEvent&)> m_handler;
};
