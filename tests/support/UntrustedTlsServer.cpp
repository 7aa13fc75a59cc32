#include "support/UntrustedTlsServer.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

UntrustedTlsServer::UntrustedTlsServer() {
    const QString keyPath = m_dir.filePath("key.pem");
    const QString certPath = m_dir.filePath("cert.pem");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                              "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                              "-keyout", keyPath, "-out", certPath});
    if (!openssl.waitForFinished(kPatientWaitMs) || openssl.exitCode() != 0) {
        m_error = "openssl: " + QString::fromLocal8Bit(openssl.readAll());
        return;
    }
    QFile keyFile(keyPath);
    QFile certFile(certPath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
        m_error = "cannot read the key or the certificate";
        return;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    configuration.setLocalCertificate(QSslCertificate(certFile.readAll()));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    QObject::connect(
        &m_server, &QSslServer::startedEncryptionHandshake, &m_server, [this](QSslSocket* socket) {
            // Counted as the handshake starts, so a client that rejects the certificate still adds
            // a connection but no handshake.
            ++connections;
            QObject::connect(socket, &QSslSocket::encrypted, socket, [this] { ++handshakes; });
            QObject::connect(socket, &QSslSocket::readyRead, socket,
                             [this, socket] { requestBytes += socket->readAll().size(); });
        });
    // Port 0 lets the system pick a free port, which address() reads back from the server.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        m_error = m_server.errorString();
}

QString UntrustedTlsServer::address(const QString& path) const {
    return QString("https://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
}
