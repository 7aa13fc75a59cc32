#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A dbus-daemon of our own for one test, with two connections to it: one
// for the code under test and one on which the test offers fake services.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();

    bool isRunning() const { return m_client.isConnected() && m_service.isConnected(); }
    QDBusConnection client() const { return m_client; }
    QDBusConnection service() const { return m_service; }
    // For processes of the test (DBUS_SESSION_BUS_ADDRESS).
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_clientName;
    QString m_serviceName;
    QDBusConnection m_client{QString()};
    QDBusConnection m_service{QString()};
};
