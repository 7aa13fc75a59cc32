/*
 * Starts a session dbus-daemon for one test, reads the address it prints on its first line, and
 * opens two named connections to it; the destructor closes both and stops the daemon. When the
 * daemon does not start or prints no address, the connections stay unconnected, which isRunning()
 * reports.
 */
#include "support/PrivateBus.h"
#include "support/WaitFor.h"

#include <QUuid>

PrivateBus::PrivateBus() {
    m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    if (!m_daemon.waitForStarted(kPatientWaitMs))
        return;
    QByteArray line;
    while (!line.contains('\n') && m_daemon.waitForReadyRead(kPatientWaitMs))
        line += m_daemon.readAllStandardOutput();
    const QString address = QString::fromUtf8(line).trimmed();
    if (address.isEmpty())
        return;
    m_address = address;
    // Connection names are global to the process in Qt, so a fresh tag keeps the connections of
    // two buses apart.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128);
    m_clientName = "client-" + tag;
    m_serviceName = "service-" + tag;
    m_client = QDBusConnection::connectToBus(address, m_clientName);
    m_service = QDBusConnection::connectToBus(address, m_serviceName);
}

PrivateBus::~PrivateBus() {
    if (!m_clientName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_clientName);
        QDBusConnection::disconnectFromBus(m_serviceName);
    }
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}
