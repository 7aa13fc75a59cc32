#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class SampleContent;

// What a test can make the server do to the replies of one path (the part
// of the address before "?", e.g. "/quillory/channels.php"; "*" matches every
// path that has no fault of its own).
struct ReplyFault {
    int delayMs = 0;         // wait before answering
    int status = 0;          // answer with this status instead
    std::string body;        // replaces the body when not empty (malformed JSON, an error page)
    std::string contentType; // replaces the content type when not empty
    long truncateAfter = -1; // announce the whole length, send this many bytes, close
    long throttleBytesPerSecond = 0; // send the body in tenths of this every 0.1 s
    bool closeConnection = false;    // drop the connection without any answer
    std::string redirectTo;          // answer 302 with this Location (may be another scheme)
    int times = -1;                  // apply to this many requests only, then vanish; -1: always
    bool withoutLength = false;      // send the body in chunks (throttled too) without its length
    // After the body, send this text again and again in chunks without a
    // length, until the client goes away, the server stops or
    // kEndlessLimitBytes were sent (a hostile server's endless reply).
    std::string endlessTail;
    // Announce this "Content-Length" instead of the body's own; the body is
    // cut to it when longer (a server that lies about a shorter length).
    long announcedLength = -1;
};

// One request as the server received it, for tests that check what a client
// sent (raw target with its percent-escapes, form body, headers).
struct RecordedRequest {
    std::string method;
    std::string target; // path and query exactly as sent
    std::string body;
    std::multimap<std::string, std::string> headers;
    std::multimap<std::string, std::string> params; // decoded query and form values
};

// The sample content server: serves the lists, pages, recordings, pictures,
// subtitles, services and archives of a content folder (and the media folder
// generated at build time) over HTTP. Runs on its own threads; start it on
// port 0 to get an ephemeral port. Two instances make two sites; a stopped
// one refuses connections (a site that is down) and can be started again.
class SampleServer {
public:
    // The most an endless reply sends, so that a client that never stops
    // reading still ends.
    static constexpr long long kEndlessLimitBytes = 4LL * 1024 * 1024 * 1024;

    // Empty folders select the defaults of the build.
    explicit SampleServer(QString contentDir = QString(), QString mediaDir = QString());
    ~SampleServer();

    // Binds 127.0.0.1 (or `host`) and starts serving; answers the port or -1.
    int start(int port = 0, const std::string& host = "127.0.0.1");
    void stop(); // closes the port; waiting faults and streams end at once
    bool isRunning() const;
    int port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"
    QString contentDir() const { return m_contentDir; }
    QString mediaDir() const { return m_mediaDir; }
    const SampleContent& content() const { return *m_content; }

    void setFault(const std::string& path, const ReplyFault& fault);
    void clearFaults();
    // The clock of the item dates (default: the real time). Dates are
    // counted back from the clock's time at the first dated answer and stay
    // put from then on, as an article's date does on a real server; setting
    // a clock starts the count again.
    void setNow(std::function<QDateTime()> now);

    // Requests received for a path since construction.
    int requestCount(const std::string& path) const;
    std::optional<RecordedRequest> lastRequest(const std::string& path) const;
    // Body bytes handed to the network for a path since construction (counted
    // as each slice is written, before the client can have read it).
    long long bytesSent(const std::string& path) const;

private:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain; charset=utf-8";
        std::string location;
    };

    void setUpRoutes();
    void record(const httplib::Request& req);
    bool hasFault(const std::string& path) const;
    std::optional<ReplyFault> takeFault(const std::string& path);
    void respond(const httplib::Request& req, httplib::Response& res, Reply reply);
    bool waitUnlessStopping(int ms) const; // false when the server stops meanwhile
    void addBytesSent(const std::string& path, long long count);
    QString siteOf(const httplib::Request& req) const;
    QDateTime now() const;

    Reply listReply(const httplib::Request& req, const std::string& name);
    Reply feedsReply(const httplib::Request& req);
    Reply serviceReply(const httplib::Request& req, const std::string& name);
    Reply pageReply(const httplib::Request& req);
    Reply fileReply(const httplib::Request& req);
    void streamRadio(const httplib::Request& req, httplib::Response& res);
    Reply playlistReply(const httplib::Request& req);
    static QByteArray icyMetadata(const QString& title);
    void sendWithoutLength(httplib::Response& res, const std::string& path, std::string body,
                           const std::string& contentType, long rate);
    void sendEndless(httplib::Response& res, const std::string& path, std::string body,
                     std::string tail, const std::string& contentType);

    QString m_contentDir;
    QString m_mediaDir;
    std::unique_ptr<SampleContent> m_content;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_stopSignal;
    std::map<std::string, ReplyFault> m_faults;
    std::map<std::string, int> m_counts;
    std::map<std::string, RecordedRequest> m_lastRequests;
    std::map<std::string, long long> m_bytesSent;
    std::function<QDateTime()> m_now;
    mutable std::optional<QDateTime> m_datesFrom;
};
