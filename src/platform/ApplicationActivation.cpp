/*
 * Exports this object's scriptable slots at kPath and claims kService on the given bus, so a later
 * process finds the first through isRunning and calls its Activate through activateRunning.
 * Registration is all-or-nothing and remembered; the destructor releases both only after it
 * succeeded. Activate just forwards to the activated callback when one is set.
 */
#include "platform/ApplicationActivation.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

ApplicationActivation::ApplicationActivation(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

ApplicationActivation::~ApplicationActivation() {
    if (!m_registered)
        return;
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
}

bool ApplicationActivation::registerService() {
    if (m_registered)
        return true;
    if (!m_bus.isConnected() ||
        !m_bus.registerObject(kPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // When the name is taken, the object is unexported again so no half registration is left
    // behind.
    if (!m_bus.registerService(kService)) {
        m_bus.unregisterObject(kPath);
        return false;
    }
    m_registered = true;
    return true;
}

bool ApplicationActivation::isRunning(const QDBusConnection& bus) {
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(kService).value();
}

bool ApplicationActivation::activateRunning(const QDBusConnection& bus) {
    if (!isRunning(bus))
        return false;
    auto call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Activate");
    // The single argument is the empty platform-data map Activate takes.
    call << QVariantMap();
    // Waits up to 5000 ms; an error reply or a timeout gives false.
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

void ApplicationActivation::Activate(const QVariantMap& platformData) {
    Q_UNUSED(platformData)
    if (activated)
        activated();
}
