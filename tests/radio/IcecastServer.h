#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real Icecast2 server on 127.0.0.1 with its own configuration on a free
// port, fed by an ffmpeg source that loops a recording. Icecast refuses to
// run as root unless told which user to become, so as root the configuration
// names "nobody"; its logs go to standard error, so no file has to be
// writable by that user.
class IcecastServer {
public:
    static constexpr const char* kMount = "/live.mp3";
    static constexpr const char* kSourcePassword = "quillory-source";

    IcecastServer();
    ~IcecastServer();

    static bool isInstalled();
    // Starts the server; false (with the reason) when it did not come up.
    bool start(QString* error);
    int port() const { return m_port; }
    QString streamUrl() const;

    // Starts (or restarts) the source, looping `recording`; answers once the
    // mount is on the air with `title` as its stream title.
    bool startSource(const QString& recording, const QString& title, QString* error);
    void stopSource();
    bool setTitle(const QString& title);

private:
    bool adminRequest(const QString& pathAndQuery, QByteArray* body);
    void stopProcess(QProcess& process);

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_source;
    int m_port = 0;
};
