#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// What a test can make the server do to the replies of one path (the part
// of the address before "?", e.g. "/quillory/channels.php").
struct ReplyFault {
    int delayMs = 0;            // wait before answering
    int status = 0;             // answer with this status (and `body`) instead
    std::string body;           // replaces the body when not empty
    std::string contentType;    // replaces the content type when not empty
    long truncateAfter = -1;    // send only this many bytes of the body
    long throttleBytesPerSecond = 0;
    bool closeConnection = false; // drop the connection without an answer
};

// The sample content server: serves the lists, pages, recordings, pictures
// and services of a content folder over HTTP. Runs on its own threads; start
// it on port 0 to get an ephemeral port.
class SampleServer {
public:
    explicit SampleServer(QString contentDir = QString());
    ~SampleServer();

    // Binds 127.0.0.1 (or `host`) and starts serving; answers the port or -1.
    int start(int port = 0, const std::string& host = "127.0.0.1");
    void stop();
    int port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"
    QString contentDir() const { return m_contentDir; }

    void setFault(const std::string& path, const ReplyFault& fault);
    void clearFaults();
    // Number of requests received for a path since start.
    int requestCount(const std::string& path) const;

private:
    void setUpRoutes();

    QString m_contentDir;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = -1;
    mutable std::mutex m_mutex;
    std::map<std::string, ReplyFault> m_faults;
    std::map<std::string, int> m_counts;
};
