/*
 * Runs a private icecast2 server and an ffmpeg source for tests. start picks a free localhost
 * port, writes the configuration into m_dir and waits until icecast answers there. startSource,
 * setTitle and streamUrl all use that port, so they need a successful start first. startSource
 * pushes a recording, looped at real-time pace, to the mount. It counts the source as live once
 * the admin metadata call succeeds. The destructor stops the source before the server it feeds.
 */
#include "IcecastServer.h"
#include "support/WaitFor.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

namespace {
// Listening on port 0 lets the system choose a free port. The probe closes when it leaves scope,
// which frees the port again. The result is 0 if listening fails.
int freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

IcecastServer::IcecastServer() = default;

IcecastServer::~IcecastServer() {
    stopProcess(m_source);
    stopProcess(m_server);
}

// Calling this on a process that is not running does nothing. Otherwise terminate asks the process
// to end, and kill follows if it is still running after 5 seconds.
void IcecastServer::stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool IcecastServer::isInstalled() {
    return !QStandardPaths::findExecutable("icecast2").isEmpty() &&
           !QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

QString IcecastServer::streamUrl() const {
    return QString("http://127.0.0.1:%1%2").arg(m_port).arg(kMount);
}

bool IcecastServer::start(QString* error) {
    // Another program may take the port between the probe and the start: try a few.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        // Only when running as root does the configuration tell icecast2 to switch to
        // nobody/nogroup. Otherwise the %4 slot stays empty.
        const QString owner = geteuid() == 0 ? "<security><chroot>0</chroot><changeowner>"
                                               "<user>nobody</user><group>nogroup</group>"
                                               "</changeowner></security>"
                                             : QString();
        // One password serves as both the source and admin password. The %3 directory holds base
        // and logs. Logging to "-" sends the logs to the process output, which is read into the
        // error message when listening fails.
        const QString config =
            QString("<icecast><location>test</location><admin>test@localhost</admin>"
                    "<limits><sources>2</sources><burst-size>65536</burst-size></limits>"
                    "<authentication><source-password>%1</source-password>"
                    "<admin-user>admin</admin-user><admin-password>%1</admin-password>"
                    "</authentication><hostname>127.0.0.1</hostname>"
                    "<listen-socket><port>%2</port><bind-address>127.0.0.1</bind-address>"
                    "</listen-socket><fileserve>0</fileserve>"
                    "<paths><basedir>%3</basedir><logdir>%3</logdir>"
                    "<webroot>/usr/share/icecast2/web</webroot>"
                    "<adminroot>/usr/share/icecast2/admin</adminroot></paths>"
                    "<logging><accesslog>-</accesslog><errorlog>-</errorlog>"
                    "<loglevel>2</loglevel></logging>%4</icecast>")
                .arg(kSourcePassword)
                .arg(m_port)
                .arg(m_dir.path(), owner);
        QFile file(m_dir.filePath("icecast.xml"));
        if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
            *error = "cannot write the configuration";
            return false;
        }
        file.close();
        // Merged channels let readAll at the failure message include icecast2's error output.
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start("icecast2", {"-c", file.fileName()});
        if (!m_server.waitForStarted(kPatientWaitMs)) {
            *error = "icecast2 did not start: " + m_server.errorString();
            return false;
        }
        // Each pass waits 200 ms to connect and then up to 100 ms for the process to exit. The
        // loop stops early if icecast2 ends.
        const QDeadlineTimer deadline(kPatientWaitMs);
        while (!deadline.hasExpired() && m_server.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            if (socket.waitForConnected(200)) {
                // Another program may have taken the port meanwhile (icecast2
                // then ends): the listener is ours only if icecast answers.
                socket.write("GET / HTTP/1.0\r\n\r\n");
                QByteArray reply;
                // Reading stops at the end of the headers, or when a read wait times out.
                while (!reply.contains("\r\n\r\n") && socket.waitForReadyRead(kPatientWaitMs))
                    reply += socket.readAll();
                if (reply.contains("Icecast") && m_server.state() == QProcess::Running)
                    return true;
                // Something answered, but it was not a running icecast. The attempt fails and the
                // next one probes a new port.
                break;
            }
            m_server.waitForFinished(100);
        }
        *error = "icecast2 did not listen: " + QString::fromUtf8(m_server.readAll());
        // Stopping here lets m_server be started again on the next attempt.
        stopProcess(m_server);
    }
    return false;
}

// Runs a local event loop until the reply finishes or kPatientWaitMs passes. The result is true
// only if the reply finished without error. The body is read even on failure, and abort ends a
// reply still running after the timeout.
bool IcecastServer::adminRequest(const QString& pathAndQuery, QByteArray* body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery)));
    request.setRawHeader("Authorization",
                         "Basic " + QByteArray("source:").append(kSourcePassword).toBase64());
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kPatientWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    if (body)
        *body = reply->readAll();
    reply->abort();
    reply->deleteLater();
    return ok;
}

bool IcecastServer::setTitle(const QString& title) {
    QByteArray body;
    // Percent-encoding keeps spaces and ampersands in the title from breaking the query, so
    // "Second Song" becomes "Second%20Song".
    const QString query = QString("/admin/metadata?mount=%1&mode=updinfo&song=%2")
                              .arg(kMount, QString::fromUtf8(QUrl::toPercentEncoding(title)));
    // Success needs both a clean reply and icecast's confirmation text in the body.
    return adminRequest(query, &body) && body.contains("Metadata update successful");
}

bool IcecastServer::startSource(const QString& recording, const QString& title, QString* error) {
    // Any earlier source is stopped first, so a second call replaces the stream on the same mount.
    stopProcess(m_source);
    m_source.setProcessChannelMode(QProcess::MergedChannels);
    // -re sends at the recording's own pace, -stream_loop -1 repeats it endlessly, and -c copy
    // passes the MP3 frames through without re-encoding.
    m_source.start("ffmpeg",
                   {"-hide_banner", "-loglevel", "error", "-re", "-stream_loop", "-1", "-i",
                    recording, "-c", "copy", "-f", "mp3", "-content_type", "audio/mpeg",
                    QString("icecast://source:%1@127.0.0.1:%2%3")
                        .arg(kSourcePassword)
                        .arg(m_port)
                        .arg(kMount)});
    if (!m_source.waitForStarted(kPatientWaitMs)) {
        *error = "ffmpeg did not start";
        return false;
    }
    // The title can be set once the mount exists: that is the sign it is on the air.
    const QDeadlineTimer deadline(kPatientWaitMs);
    // setTitle keeps failing until the mount exists. If ffmpeg exits, the loop ends and the error
    // carries its output.
    while (!deadline.hasExpired() && m_source.state() == QProcess::Running) {
        if (setTitle(title))
            return true;
        m_source.waitForFinished(100);
    }
    *error = "the source did not go on the air: " + QString::fromUtf8(m_source.readAll());
    return false;
}

// Only the source ends. The server keeps running, so listeners are dropped and startSource can
// resume the mount later.
void IcecastServer::stopSource() {
    stopProcess(m_source);
}
