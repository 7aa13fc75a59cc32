#include "SampleServer.h"

#include "DictionaryWords.h"

#include "ArticlePages.h"
#include "ContentReplies.h"
#include "SafePath.h"
#include "SampleContent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <chrono>
#include <csignal>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr char kJson[] = "application/json; charset=utf-8";
constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr int kSliceMs = 100;
constexpr size_t kRadioBytesPerSlice = 1600; // 128 kbit/s in 0.1 s slices
constexpr size_t kIcyMetaInterval = 8192;    // audio bytes between two metadata blocks
constexpr size_t kIcyTitleBytes = 80000;     // about ten seconds of a 64 kbit/s station

std::string contentTypeFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "json")
        return kJson;
    if (suffix == "html" || suffix == "htm")
        return kHtml;
    if (suffix == "css")
        return "text/css";
    if (suffix == "js")
        return "text/javascript";
    if (suffix == "txt")
        return "text/plain; charset=utf-8";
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

std::string toJson(const QJsonDocument& document) {
    return document.toJson(QJsonDocument::Compact).toStdString();
}

QString param(const httplib::Request& req, const char* key) {
    return QString::fromStdString(req.get_param_value(key));
}

// Drops the client's TCP connection before anything is written, as a server
// that dies mid-request would. The handler has no socket of its own, so the
// socket is found by its two port numbers among the process's descriptors.
void dropConnection(const httplib::Request& req) {
    const QStringList fds = QDir("/proc/self/fd").entryList(QDir::Files | QDir::System);
    for (const QString& name : fds) {
        const int fd = name.toInt();
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        auto portOf = [](const sockaddr_storage& a) {
            if (a.ss_family == AF_INET)
                return int(ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port));
            if (a.ss_family == AF_INET6)
                return int(ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port));
            return -1;
        };
        if (portOf(local) == req.local_port && portOf(peer) == req.remote_port) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

} // namespace

SampleServer::SampleServer(QString contentDir, QString mediaDir)
    : m_contentDir(contentDir.isEmpty() ? QString(QUILLORY_SAMPLE_CONTENT_DEFAULT) : contentDir),
      m_mediaDir(mediaDir.isEmpty() ? QString(QUILLORY_SAMPLE_MEDIA_DEFAULT) : mediaDir),
      m_content(std::make_unique<SampleContent>(m_contentDir)) {}

SampleServer::~SampleServer() {
    stop();
}

int SampleServer::start(int port, const std::string& host) {
    stop();
    // A client that goes away mid-reply must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    m_stopping = false;
    m_server = std::make_unique<httplib::Server>();
    // Streams and throttled replies hold a thread each for a while.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    m_server->set_keep_alive_timeout(1);
    setUpRoutes();
    if (port == 0)
        m_port = m_server->bind_to_any_port(host);
    else
        m_port = m_server->bind_to_port(host, port) ? port : -1;
    if (m_port < 0) {
        m_server.reset();
        return -1;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_port;
}

void SampleServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
    m_server.reset();
}

bool SampleServer::isRunning() const {
    return m_server && m_server->is_running();
}

QString SampleServer::baseUrl() const {
    return QString("http://127.0.0.1:%1").arg(m_port);
}

void SampleServer::setFault(const std::string& path, const ReplyFault& fault) {
    std::lock_guard lock(m_mutex);
    m_faults[path] = fault;
}

void SampleServer::clearFaults() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void SampleServer::setNow(std::function<QDateTime()> now) {
    std::lock_guard lock(m_mutex);
    m_now = std::move(now);
    m_datesFrom.reset();
}

QDateTime SampleServer::now() const {
    std::lock_guard lock(m_mutex);
    if (!m_datesFrom) {
        const QDateTime time = m_now ? m_now() : QDateTime::currentDateTimeUtc();
        // Whole minutes, as the server's dates are written.
        m_datesFrom = time.addSecs(-(time.time().second())).addMSecs(-time.time().msec());
    }
    return *m_datesFrom;
}

int SampleServer::requestCount(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    auto it = m_counts.find(path);
    return it == m_counts.end() ? 0 : it->second;
}

std::optional<RecordedRequest> SampleServer::lastRequest(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    auto it = m_lastRequests.find(path);
    if (it == m_lastRequests.end())
        return std::nullopt;
    return it->second;
}

long long SampleServer::bytesSent(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    auto it = m_bytesSent.find(path);
    return it == m_bytesSent.end() ? 0 : it->second;
}

void SampleServer::addBytesSent(const std::string& path, long long count) {
    std::lock_guard lock(m_mutex);
    m_bytesSent[path] += count;
}

void SampleServer::record(const httplib::Request& req) {
    RecordedRequest recorded{req.method, req.target, req.body, {}, {}};
    for (const auto& [key, value] : req.headers)
        recorded.headers.emplace(key, value);
    for (const auto& [key, value] : req.params)
        recorded.params.emplace(key, value);
    std::lock_guard lock(m_mutex);
    ++m_counts[req.path];
    m_lastRequests[req.path] = std::move(recorded);
}

bool SampleServer::hasFault(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    return m_faults.count(path) > 0 || m_faults.count("*") > 0;
}

std::optional<ReplyFault> SampleServer::takeFault(const std::string& path) {
    std::lock_guard lock(m_mutex);
    auto it = m_faults.find(path);
    if (it == m_faults.end())
        it = m_faults.find("*");
    if (it == m_faults.end())
        return std::nullopt;
    ReplyFault fault = it->second;
    if (it->second.times > 0 && --it->second.times == 0)
        m_faults.erase(it);
    return fault;
}

bool SampleServer::waitUnlessStopping(int ms) const {
    std::unique_lock lock(m_mutex);
    return !m_stopSignal.wait_for(lock, std::chrono::milliseconds(ms),
                                  [this] { return m_stopping.load(); });
}

QString SampleServer::siteOf(const httplib::Request& req) const {
    // The addresses in a reply point back at the site that was asked.
    static const QRegularExpression hostPattern(
        "^[A-Za-z0-9.\\-]+(:[0-9]{1,5})?$|^\\[[0-9a-fA-F:.]+\\](:[0-9]{1,5})?$");
    const QString host = QString::fromStdString(req.get_header_value("Host"));
    if (hostPattern.match(host).hasMatch())
        return "http://" + host;
    return baseUrl();
}

void SampleServer::respond(const httplib::Request& req, httplib::Response& res, Reply reply) {
    const std::optional<ReplyFault> fault = takeFault(req.path);
    long limit = -1;
    long rate = 0;
    if (fault) {
        if (fault->delayMs > 0 && !waitUnlessStopping(fault->delayMs)) {
            dropConnection(req);
            return;
        }
        if (fault->closeConnection) {
            dropConnection(req);
            return;
        }
        if (!fault->redirectTo.empty()) {
            reply = Reply{302, "", "text/plain", fault->redirectTo};
        }
        if (fault->status != 0)
            reply.status = fault->status;
        if (!fault->body.empty())
            reply.body = fault->body;
        if (!fault->contentType.empty())
            reply.contentType = fault->contentType;
        limit = fault->truncateAfter;
        rate = fault->throttleBytesPerSecond;
    }
    res.status = reply.status;
    if (!reply.location.empty())
        res.set_header("Location", reply.location);
    if (fault && !fault->endlessTail.empty()) {
        sendEndless(res, req.path, std::move(reply.body), fault->endlessTail, reply.contentType);
        return;
    }
    if (fault && fault->announcedLength >= 0 && reply.body.size() > size_t(fault->announcedLength))
        reply.body.resize(size_t(fault->announcedLength));
    if (fault && fault->withoutLength) {
        sendWithoutLength(res, req.path, std::move(reply.body), reply.contentType, rate);
        return;
    }
    if (limit < 0 && rate <= 0 && !(fault && fault->announcedLength > long(reply.body.size()))) {
        addBytesSent(req.path, static_cast<long long>(reply.body.size()));
        res.set_content(reply.body, reply.contentType);
        return;
    }
    // Announce the whole length; send slices (at `rate` bytes a second) up
    // to `limit`, then close the connection.
    auto body = std::make_shared<std::string>(std::move(reply.body));
    const size_t end = limit < 0 ? body->size() : std::min(body->size(), size_t(limit));
    const size_t slice =
        rate > 0 ? std::max<size_t>(1, size_t(rate) * kSliceMs / 1000) : body->size();
    const std::string path = req.path;
    const size_t announced =
        fault && fault->announcedLength >= 0 ? size_t(fault->announcedLength) : body->size();
    res.set_content_provider(
        announced, reply.contentType,
        [this, body, end, slice, rate, path](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset >= end)
                return false;
            if (rate > 0 && offset > 0 && !waitUnlessStopping(kSliceMs))
                return false;
            const size_t count = std::min(slice, end - offset);
            // Counted before the write, so a client that has read them all
            // never sees a smaller count.
            addBytesSent(path, static_cast<long long>(count));
            return sink.write(body->data() + offset, count);
        });
}

// The body in chunks (of 16 KiB, or at `rate` bytes a second), with no
// length announced.
void SampleServer::sendWithoutLength(httplib::Response& res, const std::string& path,
                                     std::string body, const std::string& contentType, long rate) {
    auto data = std::make_shared<std::string>(std::move(body));
    const size_t slice = rate > 0 ? std::max<size_t>(1, size_t(rate) * kSliceMs / 1000) : 16384;
    res.set_chunked_content_provider(
        contentType, [this, data, path, slice, rate](size_t offset, httplib::DataSink& sink) {
            if (offset >= data->size()) {
                sink.done();
                return true;
            }
            if (rate > 0 && offset > 0 && !waitUnlessStopping(kSliceMs))
                return false;
            const size_t count = std::min(slice, data->size() - offset);
            if (!sink.write(data->data() + offset, count))
                return false;
            addBytesSent(path, static_cast<long long>(count));
            return true;
        });
}

// The body, then the tail over and over, in chunks without a length.
void SampleServer::sendEndless(httplib::Response& res, const std::string& path, std::string body,
                               std::string tail, const std::string& contentType) {
    auto head = std::make_shared<std::string>(std::move(body));
    // Tails are repeated into chunks of at least 64 KiB, so that the client
    // is the slow side.
    auto chunk = std::make_shared<std::string>();
    while (chunk->size() < 65536)
        chunk->append(tail);
    res.set_chunked_content_provider(
        contentType, [this, head, chunk, path](size_t offset, httplib::DataSink& sink) {
            if (m_stopping.load() || (long long)offset >= kEndlessLimitBytes) {
                sink.done();
                return true;
            }
            const std::string& next = offset < head->size() ? *head : *chunk;
            const size_t from = offset < head->size() ? offset : 0;
            if (!sink.write(next.data() + from, next.size() - from))
                return false;
            addBytesSent(path, static_cast<long long>(next.size() - from));
            return true;
        });
}

void SampleServer::setUpRoutes() {
    const auto list = [this](const std::string& name) {
        return [this, name](const httplib::Request& req, httplib::Response& res) {
            record(req);
            respond(req, res, listReply(req, name));
        };
    };
    m_server->Get("/quillory/channels\\.php", list("channels"));
    m_server->Get("/quillory/search\\.php", list("search"));
    m_server->Get("/quillory/stations\\.php", list("stations"));
    m_server->Get("/quillory/feeds\\.php",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      record(req);
                      respond(req, res, feedsReply(req));
                  });
    const auto service = [this](const std::string& name) {
        return [this, name](const httplib::Request& req, httplib::Response& res) {
            record(req);
            respond(req, res, serviceReply(req, name));
        };
    };
    m_server->Post("/quillory/registerDevice\\.php", service("registerDevice"));
    m_server->Post("/quillory/queryTranslation\\.php", service("queryTranslation"));
    m_server->Get("/quillory/queryTranslation\\.php", service("wordPage"));
    m_server->Get("/quillory/sound\\.php", service("sound"));
    m_server->Get("/radio/[^/]+\\.mp3",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      record(req);
                      streamRadio(req, res);
                  });
    m_server->Get("/radio/[^/]+\\.(pls|m3u|asx)",
                  [this](const httplib::Request& req, httplib::Response& res) {
                      record(req);
                      respond(req, res, playlistReply(req));
                  });
    m_server->Get("/.*", [this](const httplib::Request& req, httplib::Response& res) {
        record(req);
        Reply reply = pageReply(req);
        if (reply.status == 404)
            reply = fileReply(req);
        respond(req, res, std::move(reply));
    });
}

SampleServer::Reply SampleServer::listReply(const httplib::Request& req, const std::string& name) {
    const ContentReplies replies(*m_content, m_mediaDir, siteOf(req), now());
    QJsonDocument document;
    if (name == "stations") {
        document.setArray(replies.stations());
    } else if (name == "search") {
        document.setObject(replies.search(param(req, "keyword"), param(req, "publisher")));
    } else if (!req.has_param("publisher")) {
        document.setArray(replies.publishers());
    } else if (!req.has_param("channel")) {
        document.setArray(replies.channels(param(req, "publisher")));
    } else {
        document.setObject(replies.channelItems(param(req, "channel").toInt()));
    }
    return Reply{200, toJson(document), kJson, {}};
}

SampleServer::Reply SampleServer::feedsReply(const httplib::Request& req) {
    const SampleArticle* article = m_content->article(param(req, "guid"));
    if (!article)
        return Reply{404, "Article not found.", "text/plain; charset=utf-8", {}};
    const QString language = param(req, "language");
    if (param(req, "format") == "raw") {
        const ContentReplies replies(*m_content, m_mediaDir, siteOf(req), now());
        return Reply{200, toJson(QJsonDocument(replies.subtitles(*article, language))), kJson, {}};
    }
    const ArticlePages pages(QDir(m_contentDir).filePath("templates"));
    return Reply{200, pages.article(*m_content, *article, language).toStdString(), kHtml, {}};
}

SampleServer::Reply SampleServer::serviceReply(const httplib::Request& req,
                                               const std::string& name) {
    const ContentReplies replies(*m_content, m_mediaDir, siteOf(req), now());
    if (name == "registerDevice") {
        if (param(req, "uuid").isEmpty())
            return Reply{200, R"({"success":"false","message":"missing uuid"})", kJson, {}};
        return Reply{200,
                     toJson(QJsonDocument(replies.registration(param(req, "systemLanguage"),
                                                               param(req, "bundleIdentifier")))),
                     kJson,
                     {}};
    }
    if (name == "queryTranslation") {
        return Reply{
            200,
            toJson(QJsonDocument(replies.translation(param(req, "word"), param(req, "language")))),
            kJson,
            {}};
    }
    const QString word = param(req, "word").toLower();
    const SampleWord* entry = m_content->word(word);
    if (name == "wordPage") {
        const QString language = param(req, "language");
        const ArticlePages pages(QDir(m_contentDir).filePath("templates"));
        if (entry)
            return Reply{200,
                         pages
                             .word(entry->word, entry->phonetic,
                                   entry->translations.value(language), language)
                             .toStdString(),
                         kHtml,
                         {}};
        // Any other word the application's dictionary of the language knows,
        // as on the real server (Traditional Chinese reads the Simplified one).
        const QString dictionary = language == "zh-hant" ? "zh-hans" : language;
        const std::optional<DictionaryWords::Entry> known =
            SampleContent::isSafeName(dictionary)
                ? DictionaryWords::find(
                      SafePath::resolve(m_mediaDir, "dictionary/" + dictionary + ".sqlite"), word)
                : std::nullopt;
        if (!known)
            return Reply{404, "Word not found.", "text/plain; charset=utf-8", {}};
        return Reply{
            200,
            pages.word(known->word, known->phonetic, known->translation, language).toStdString(),
            kHtml,
            {}};
    }
    // sound.php: the word's recording from the generated sounds, which hold
    // the words of the articles that the dictionaries know.
    const QString soundName = entry ? entry->word : word;
    const QString file = SampleContent::isSafeName(soundName)
                             ? SafePath::resolve(m_mediaDir, "sound/" + soundName + ".mp3")
                             : QString();
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return Reply{404, "Sound not found.", "text/plain; charset=utf-8", {}};
    return Reply{200, f.readAll().toStdString(), "audio/mpeg", {}};
}

SampleServer::Reply SampleServer::pageReply(const httplib::Request& req) {
    const ArticlePages pages(QDir(m_contentDir).filePath("templates"));
    const QString path = QString::fromStdString(req.path);
    static const QRegularExpression sharePage(
        "^/reader/article/([A-Za-z0-9-]+)_([A-Za-z-]+)\\.html$");
    if (const auto match = sharePage.match(path); match.hasMatch()) {
        const SampleArticle* article = m_content->article(match.captured(1));
        if (article)
            return Reply{200,
                         pages.article(*m_content, *article, match.captured(2)).toStdString(),
                         kHtml,
                         {}};
        return Reply{404, "Article not found.", "text/plain; charset=utf-8", {}};
    }
    if (path == "/about/index.php")
        return Reply{
            200, pages.about(param(req, "language"), param(req, "model")).toStdString(), kHtml, {}};
    if (path == "/quillory/redirectReview.php")
        return Reply{
            200,
            pages.page("Review Quillory", {"Thank you for reviewing Quillory."}).toStdString(),
            kHtml,
            {}};
    if (path == "/quillory/download.php")
        return Reply{200,
                     pages
                         .page("Download",
                               {"The full edition and the stand-alone radio player are "
                                "offered here.",
                                "Requested: " + param(req, "type") + param(req, "BundleId") + "."})
                         .toStdString(),
                     kHtml,
                     {}};
    // The application's own link, which its shares carry.
    if (path == "/download/" || path == "/download")
        return Reply{200,
                     pages
                         .page("Download Quillory",
                               {"Quillory, for learning English from the news, is offered here.",
                                "Edition: " + param(req, "bundleIdentifier") + "."})
                         .toStdString(),
                     kHtml,
                     {}};
    return Reply{404, "Not found.", "text/plain; charset=utf-8", {}};
}

SampleServer::Reply SampleServer::fileReply(const httplib::Request& req) {
    const QString relative = QString::fromStdString(req.path).mid(1);
    // Generated media first, then the content folder's public files.
    QString file = SafePath::resolve(m_mediaDir, relative);
    if (file.isEmpty() && relative.startsWith(QString(kArticleMediaFolder) + "/")) {
        // "<guid>_<anything>.mp3" is the recording of <guid>: the player
        // draws a new suffix for every play.
        static const QRegularExpression suffixed("^(.*/[A-Za-z0-9-]+)_[^/_]*\\.mp3$");
        if (const auto match = suffixed.match(relative); match.hasMatch())
            file = SafePath::resolve(m_mediaDir, match.captured(1) + ".mp3");
    }
    if (file.isEmpty())
        file = SafePath::resolve(QDir(m_contentDir).filePath("public"), relative);
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return Reply{404, "Not found.", "text/plain; charset=utf-8", {}};
    return Reply{200, f.readAll().toStdString(), contentTypeFor(file), {}};
}

void SampleServer::streamRadio(const httplib::Request& req, httplib::Response& res) {
    // A live stream: the recording played in a loop for as long as the
    // listener stays, paced a little faster than its bit rate.
    const QString relative = QString::fromStdString(req.path).mid(1);
    const QString file = SafePath::resolve(m_mediaDir, relative);
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() == 0) {
        respond(req, res, Reply{404, "Station off the air.", "text/plain; charset=utf-8", {}});
        return;
    }
    auto data = std::make_shared<QByteArray>(f.readAll());
    if (hasFault(req.path)) {
        // A faulty station answers like a recording, with the fault applied.
        respond(req, res, Reply{200, data->toStdString(), "audio/mpeg", {}});
        return;
    }
    const std::string path = req.path;
    res.set_header("icy-name", "Quillory Sample Radio");
    res.set_header("icy-genre", relative.contains("news") ? "News" : "Music");
    res.set_header("icy-url", siteOf(req).toStdString());
    res.set_header("icy-br", "64");
    // The titles a listener who asks for ICY metadata sees, each for a few seconds.
    auto titles = std::make_shared<QStringList>();
    if (relative.contains("news")) {
        for (const SampleArticle& article : m_content->articles())
            *titles << "Quillory News: " + article.title;
    } else {
        *titles << "Quiet Tones: Plucked Notes"
                << "Quiet Tones: A Slow Melody";
    }
    const bool icy = req.get_header_value("Icy-MetaData") == "1";
    if (icy)
        res.set_header("icy-metaint", std::to_string(kIcyMetaInterval));
    struct Position {
        size_t audio = 0;     // audio bytes sent
        size_t untilMeta = 0; // audio bytes before the next metadata block
    };
    auto position = std::make_shared<Position>(Position{0, kIcyMetaInterval});
    res.set_chunked_content_provider("audio/mpeg", [this, data, path, icy, titles, position](
                                                       size_t offset, httplib::DataSink& sink) {
        // A burst to fill the player's buffers, then a steady pace.
        if (offset > 16 * kRadioBytesPerSlice && !waitUnlessStopping(kSliceMs))
            return false;
        const size_t start = position->audio % size_t(data->size());
        size_t count = std::min(kRadioBytesPerSlice, size_t(data->size()) - start);
        if (icy)
            count = std::min(count, position->untilMeta);
        addBytesSent(path, static_cast<long long>(count));
        if (!sink.write(data->constData() + start, count))
            return false;
        position->audio += count;
        if (!icy || (position->untilMeta -= count) > 0)
            return true;
        position->untilMeta = kIcyMetaInterval;
        const QString title =
            titles->at(qsizetype(position->audio / kIcyTitleBytes) % titles->size());
        const QByteArray block = icyMetadata(title);
        return sink.write(block.constData(), size_t(block.size()));
    });
}

// One ICY metadata block: a length byte (in 16-byte units) and the padded text.
QByteArray SampleServer::icyMetadata(const QString& title) {
    QByteArray text = "StreamTitle='" + title.toUtf8().replace('\'', "`").left(4000) + "';";
    const int units = int((text.size() + 15) / 16);
    text.append(QByteArray(units * 16 - text.size(), '\0'));
    return char(units) + text;
}

SampleServer::Reply SampleServer::playlistReply(const httplib::Request& req) {
    const QString site = siteOf(req);
    const QString name = QString::fromStdString(req.path).section('/', -1);
    if (name == "news.pls")
        return Reply{200,
                     QString("[playlist]\nNumberOfEntries=1\nFile1=%1/radio/news.mp3\n"
                             "Title1=Quillory News One\nLength1=-1\nVersion=2\n")
                         .arg(site)
                         .toStdString(),
                     "audio/x-scpls",
                     {}};
    if (name == "tones.m3u")
        return Reply{200,
                     QString("#EXTM3U\n#EXTINF:-1,Quiet Tones\n%1/radio/tones.mp3\n")
                         .arg(site)
                         .toStdString(),
                     "audio/x-mpegurl",
                     {}};
    if (name == "broken.pls")
        return Reply{200,
                     "[playlist]\nNumberOfEntries=1\nFile1=\nTitle1=(scrambled)\n",
                     "audio/x-scpls",
                     {}};
    if (name == "relay.asx")
        return Reply{200,
                     QString("[Reference]\r\nRef1=%1/radio/relay.wma?MSWMExt=.asf\r\n")
                         .arg(site)
                         .toStdString(),
                     "video/x-ms-asf",
                     {}};
    return Reply{404, "No such playlist.", "text/plain; charset=utf-8", {}};
}
