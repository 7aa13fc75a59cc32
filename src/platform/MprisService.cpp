#include "platform/MprisService.h"

#include "platform/MprisPlayerAdaptor.h"
#include "platform/MprisRootAdaptor.h"

#include <QDBusMessage>

MprisService::MprisService(const QDBusConnection& connection, QObject* parent)
    : QObject(parent), m_connection(connection) {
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
    if (!m_connection.registerService(kServiceName)) {
        m_connection.unregisterObject(kObjectPath);
        return false;
    }
    m_registered = true;
    return true;
}

void MprisService::unregisterService() {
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
}

void MprisService::setPlaying(bool playing) {
    if (m_playing == playing)
        return;
    m_playing = playing;
    if (!m_registered)
        return;
    QDBusMessage changed = QDBusMessage::createSignal(
        kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    changed << QString(kPlayerInterface)
            << QVariantMap{{"PlaybackStatus", playing ? "Playing" : "Paused"}} << QStringList();
    m_connection.send(changed);
}

void MprisService::deliver(int subtype) {
    if (!m_receiver || !m_handler)
        return;
    auto handler = m_handler; // the handler may replace itself
    handler(RemoteControlEvent{RemoteControlEvent::Type::RemoteControl, subtype});
}
