/*
 * Publishes the player on a D-Bus connection. The constructor attaches the root and player
 * adaptors to this object. registerService() exports the object at kObjectPath and claims
 * kServiceName. Property changes go out as PropertiesChanged signals, but only while the object is
 * registered. A receiver with a handler gets adaptor calls through deliver(), and position and
 * seek callbacks supply Position and carry seeks. Clearing the receiver drops both callbacks and
 * the Next/Previous flags, and seeks are clamped to the current track before seeked() reports
 * them.
 */
#include "platform/MprisService.h"

#include "platform/MprisPlayerAdaptor.h"
#include "platform/MprisRootAdaptor.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QUrl>

MprisService::MprisService(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), m_connection(connection) {
    // Both adaptors are created as children of this object, so registerObject with ExportAdaptors
    // exposes their interfaces.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService() {
    unregisterService();
}

bool MprisService::registerService() {
    if (m_registered)
        return true;
    if (!m_connection.isConnected())
        return false;
    if (!m_connection.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    // If the name cannot be claimed, the object is unexported again, so a failed call leaves
    // nothing exported.
    if (!m_connection.registerService(kServiceName)) {
        m_connection.unregisterObject(kObjectPath);
        return false;
    }
    m_registered = true;
    return true;
}

void MprisService::unregisterService() {
    // The destructor calls this too; the early return makes a second call do nothing.
    if (!m_registered)
        return;
    m_registered = false;
    m_connection.unregisterService(kServiceName);
    m_connection.unregisterObject(kObjectPath);
}

void MprisService::setReceiver(QObject* receiver,
                               std::function<void(const RemoteControlEvent&)> handler) {
    m_receiver = receiver;
    m_handler = std::move(handler);
    // With no receiver, the seek and position callbacks and the Next/Previous flags are dropped,
    // so a later receiver has none of them until it sets them again.
    if (!receiver) {
        m_position = nullptr;
        m_seek = nullptr;
        m_canGoNext = false;
        m_canGoPrevious = false;
    }
    // Sent even when nothing looks changed, because all three values read false without
    // m_receiver.
    propertiesChanged(
        {{"CanSeek", canSeek()}, {"CanGoNext", canGoNext()}, {"CanGoPrevious", canGoPrevious()}});
}

void MprisService::setTrack(const Track& track) {
    m_track = track;
    propertiesChanged({{"Metadata", metadata()}});
}

// Example: id "a-1" has UTF-8 bytes 61 2d 31, so its path is /org/quillory/track/t612d31.
QString MprisService::trackPath() const {
    if (m_track.id.isEmpty())
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    // An object path takes letters, digits and "_" only.
    return QStringLiteral("/org/quillory/track/t") +
           QString::fromLatin1(m_track.id.toUtf8().toHex());
}

QVariantMap MprisService::metadata() const {
    // Even with no track, the map carries the NoTrack path as mpris:trackid; other keys are added
    // only when the track has a value for them.
    QVariantMap map{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(trackPath()))}};
    if (m_track.id.isEmpty())
        return map;
    map.insert("xesam:title", m_track.title);
    if (!m_track.artist.isEmpty())
        map.insert("xesam:artist", QStringList{m_track.artist});
    if (m_track.lengthUs > 0)
        map.insert("mpris:length", m_track.lengthUs);
    // The picture is offered only if its file exists when metadata is built.
    if (!m_track.artPath.isEmpty() && QFileInfo(m_track.artPath).isFile())
        map.insert("mpris:artUrl", QUrl::fromLocalFile(m_track.artPath).toString());
    return map;
}

void MprisService::setPositionHandlers(std::function<qint64()> position,
                                       std::function<void(qint64)> seek) {
    m_position = std::move(position);
    m_seek = std::move(seek);
    propertiesChanged({{"CanSeek", canSeek()}});
}

qint64 MprisService::position() const {
    // Reads 0 without a receiver or callback, and a negative reading is raised to 0.
    return m_receiver && m_position ? std::max<qint64>(0, m_position()) : 0;
}

void MprisService::seekBy(qint64 offsetUs) {
    // Example: at 30 s, an offset of -40 s asks for -10 s, which seekTo raises to 0.
    seekTo(position() + offsetUs);
}

void MprisService::setPosition(const QString& path, qint64 positionUs) {
    // A position for another track, or outside this one, is ignored.
    if (path != trackPath() || positionUs < 0 ||
        (m_track.lengthUs > 0 && positionUs > m_track.lengthUs))
        return;
    seekTo(positionUs);
}

void MprisService::seekTo(qint64 positionUs) {
    // There is no seek without a receiver, a seek callback and a track id.
    if (!m_receiver || !m_seek || m_track.id.isEmpty())
        return;
    // Example: with lengthUs 180000000, a request for 200000000 becomes 180000000; a length of 0
    // leaves only the lower bound.
    qint64 target = std::max<qint64>(0, positionUs);
    if (m_track.lengthUs > 0)
        target = std::min(target, m_track.lengthUs);
    // Called through a copy, so the callback stays alive even if it replaces m_seek while it runs.
    auto seek = m_seek;
    seek(target);
    // Reports the clamped target, not the requested position.
    emit seeked(target);
}

QString MprisService::statusText(PlaybackStatus status) {
    switch (status) {
    case PlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case PlaybackStatus::Paused:
        return QStringLiteral("Paused");
    case PlaybackStatus::Stopped:
        // Stopped falls out of the switch, so any value not named above also reads "Stopped".
        break;
    }
    return QStringLiteral("Stopped");
}

void MprisService::setPlaybackStatus(PlaybackStatus status) {
    // An unchanged status sends no signal.
    if (m_status == status)
        return;
    m_status = status;
    propertiesChanged({{"PlaybackStatus", statusText(status)}});
}

void MprisService::setPlaying(bool playing) {
    setPlaybackStatus(playing ? PlaybackStatus::Playing : PlaybackStatus::Paused);
}

void MprisService::setCanPlayAndPause(bool canPlay, bool canPause) {
    // Only the flags that differ go into the signal, and nothing is sent when neither changed.
    QVariantMap changed;
    if (m_canPlay != canPlay)
        changed.insert("CanPlay", canPlay);
    if (m_canPause != canPause)
        changed.insert("CanPause", canPause);
    m_canPlay = canPlay;
    m_canPause = canPause;
    if (!changed.isEmpty())
        propertiesChanged(changed);
}

void MprisService::setCanGoNextAndPrevious(bool canGoNext, bool canGoPrevious) {
    m_canGoNext = canGoNext;
    m_canGoPrevious = canGoPrevious;
    // Unlike setCanPlayAndPause, both values are sent every time; without a receiver they read
    // false whatever was passed.
    propertiesChanged({{"CanGoNext", this->canGoNext()}, {"CanGoPrevious", this->canGoPrevious()}});
}

void MprisService::propertiesChanged(const QVariantMap& properties) {
    // Before registration the values are only stored.
    if (!m_registered)
        return;
    QDBusMessage changed = QDBusMessage::createSignal(
        kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // The arguments are the interface name, the changed values and an empty list of invalidated
    // names.
    changed << QString(kPlayerInterface) << properties << QStringList();
    m_connection.send(changed);
}

void MprisService::deliver(int subtype) {
    // Events go nowhere unless both a living receiver and a handler are set.
    if (!m_receiver || !m_handler)
        return;
    auto handler = m_handler; // the handler may replace itself
    handler(RemoteControlEvent{RemoteControlEvent::Type::RemoteControl, subtype});
}
