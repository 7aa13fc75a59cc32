#include "SampleServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <httplib.h>

namespace {

std::string contentTypeFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "json" || suffix == "php")
        return "application/json";
    if (suffix == "html")
        return "text/html; charset=utf-8";
    if (suffix == "mp3")
        return "audio/mpeg";
    if (suffix == "mp4")
        return "video/mp4";
    if (suffix == "jpg" || suffix == "jpeg")
        return "image/jpeg";
    if (suffix == "png")
        return "image/png";
    if (suffix == "zip")
        return "application/zip";
    return "application/octet-stream";
}

} // namespace

SampleServer::SampleServer(QString contentDir)
    : m_contentDir(contentDir.isEmpty() ? QString(QUILLORY_SAMPLE_CONTENT_DEFAULT) : contentDir),
      m_server(std::make_unique<httplib::Server>()) {
    setUpRoutes();
}

SampleServer::~SampleServer() { stop(); }

int SampleServer::start(int port, const std::string& host) {
    if (port == 0)
        m_port = m_server->bind_to_any_port(host);
    else
        m_port = m_server->bind_to_port(host, port) ? port : -1;
    if (m_port < 0)
        return -1;
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_port;
}

void SampleServer::stop() {
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

QString SampleServer::baseUrl() const { return QString("http://127.0.0.1:%1").arg(m_port); }

void SampleServer::setFault(const std::string& path, const ReplyFault& fault) {
    std::lock_guard lock(m_mutex);
    m_faults[path] = fault;
}

void SampleServer::clearFaults() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

int SampleServer::requestCount(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    auto it = m_counts.find(path);
    return it == m_counts.end() ? 0 : it->second;
}

void SampleServer::setUpRoutes() {
    // Static files of the content folder, by path; the folder cannot be left.
    m_server->Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(m_mutex);
            ++m_counts[req.path];
        }
        const QString relative = QString::fromStdString(req.path).mid(1);
        if (relative.contains("..")) {
            res.status = 404;
            return;
        }
        const QString file = QDir(m_contentDir).filePath(relative);
        QFile f(file);
        if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly)) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        const QByteArray data = f.readAll();
        res.set_content(data.toStdString(), contentTypeFor(file));
    });
}
