#pragma once

#include <QSslServer>
#include <QTemporaryDir>

// A TLS server on 127.0.0.1 whose certificate nobody trusts (self-signed,
// made with the openssl command when the server starts). It counts the
// connections that reached it, the handshakes that completed and the bytes
// of requests it received, so a test can tell a client that checked the
// certificate from one that did not.
class UntrustedTlsServer {
public:
    UntrustedTlsServer();

    bool isListening() const { return m_server.isListening(); }
    QString error() const { return m_error; }
    QString address(const QString& path) const; // https://127.0.0.1:PORT/path

    int connections = 0;
    int handshakes = 0;
    qint64 requestBytes = 0;

private:
    QTemporaryDir m_dir;
    QSslServer m_server;
    QString m_error;
};
