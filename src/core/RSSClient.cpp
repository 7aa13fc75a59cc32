#include "core/RSSClient.h"

#include "core/ClientDelegate.h"
#include "core/ContentNetwork.h"
#include "core/GlobalVariables.h"
#include "core/HttpOperation.h"
#include "core/JsonValues.h"
#include "core/OperationQueue.h"
#include "platform/Images.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace {

void lowerCounter() {
    if (GlobalVariables* g = GlobalVariables::getInstance())
        g->decreaseDownloadCounter(1);
}

// A JSON list request: the reply parsed (without nulls, within `limits`, off
// the main thread), or a failure; a reply that does not parse fails like a
// transport error would.
HttpOperation* makeJsonOperation(ContentNetwork& network, const QString& address,
                                 const JsonValues::Limits& limits,
                                 std::function<void(const QVariant&)> success,
                                 std::function<void(const RequestError&)> failure) {
    QNetworkRequest request(QUrl(address, QUrl::StrictMode));
    request.setRawHeader("Accept", "application/json");
    HttpOperation* op = network.makeOperation(request);
    op->setAcceptableContentTypes(HttpOperation::jsonContentTypes());
    op->setBodyParser([limits](const QByteArray& body) { return JsonValues::parse(body, limits); });
    op->onSuccess = [success, failure](HttpOperation& done) {
        const std::optional<QVariant>& reply = done.parsedBody();
        if (!reply) {
            RequestError error;
            error.code = RequestError::BadJSON;
            error.failingUrl = done.url().toString();
            failure(error);
            return;
        }
        success(*reply);
    };
    op->onFailure = [failure](const RequestError& error) { failure(error); };
    return op;
}

// Counter, fail-over and "nothing" for a failed content request, in that order.
template <typename Report> auto failureReport(Report report) {
    return [report](const RequestError& error) {
        RSSClient::changeBackupServer(error);
        lowerCounter();
        report();
    };
}

constexpr qint64 kSmallMediaReply = 100000; // a recording this small is an error page
constexpr qint64 kSmallFileReply = 1023;

const QStringList kImageContentTypes{
    "image/tiff",   "image/jpeg", "image/gif",   "image/png",       "image/ico",
    "image/x-icon", "image/bmp",  "image/x-bmp", "image/x-xbitmap", "image/x-win-bitmap"};

// A running fraction stays below 1: 1 means the file is stored, and a reply
// that stops at its announced length may still fail its checks.
std::optional<double> fraction(qint64 received, qint64 expected) {
    if (expected <= 0)
        return RSSClient::kLengthUnknown;
    return std::min(double(float(received) / float(expected)), RSSClient::kLastRunningFraction);
}

// A request for a file to be stored under `name` in the cache folder; a name
// that could leave the folder gets an empty address, which fails.
QNetworkRequest cacheRequest(const QString& address, const QString& name) {
    return QNetworkRequest(RSSClient::isSafeCacheName(name) ? QUrl(address) : QUrl());
}

// The domain a site's host belongs to: its last two labels, or the whole
// host for an IP address or a single name.
QString domainOf(const QString& host) {
    if (QHostAddress(host).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol)
        return host;
    const QStringList labels = host.split('.');
    return labels.size() <= 2 ? host : labels.mid(labels.size() - 2).join('.');
}

bool isMap(const QVariant& v) {
    return v.metaType().id() == QMetaType::QVariantMap;
}
bool isList(const QVariant& v) {
    return v.metaType().id() == QMetaType::QVariantList;
}

} // namespace

// ---- addresses ----

QString RSSClient::queryPath(const QString& path, const Query& query) {
    QStringList pairs;
    for (const auto& [key, value] : query)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key) + "=" +
                                     QUrl::toPercentEncoding(value));
    return pairs.isEmpty() ? path : path + "?" + pairs.join('&');
}

QString RSSClient::listAddress(const QString& urlString) {
    const GlobalVariables* g = GlobalVariables::getInstance();
    const QString base = g ? g->stringQuilloryUrl : QString();
    return base + "/" + urlString + (urlString.contains('?') ? "&format=json" : "?format=json");
}

QString RSSClient::cacheNameOf(const QString& address) {
    return address.mid(address.lastIndexOf('/') + 1);
}

bool RSSClient::isSafeCacheName(const QString& name) {
    return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') &&
           !name.contains('\\') && !name.contains(QChar(0));
}

// ---- lists ----

namespace {

// Counts a JSON request and queues it on the list queue or starts it at once.
// `onReply` gets the parsed reply; `onFailure` reports nothing after the
// fail-over and the counter were handled.
HttpOperation* sendJsonRequest(const QString& address, bool queued,
                               std::function<void(const QVariant&)> onReply,
                               std::function<void()> onFailure) {
    // Lists are what the library stores; a subtitle document is whole.
    JsonValues::Limits limits;
    if (queued) {
        limits.maxListItems = RSSClient::kMaxItemsPerReply;
        limits.maxTextLength = RSSClient::kMaxTextLength;
    }
    GlobalVariables* g = GlobalVariables::getInstance();
    ContentNetwork* network = ContentNetwork::of(g);
    if (!network)
        return nullptr;
    g->increaseDownloadCounter();
    HttpOperation* op = makeJsonOperation(
        *network, address, limits,
        [onReply](const QVariant& reply) {
            lowerCounter();
            onReply(reply);
        },
        failureReport(onFailure));
    if (queued)
        network->queue(g->queueDownloadCategory, RSSClient::kListConcurrency)->addOperation(op);
    else
        network->startDetached(op);
    return op;
}

} // namespace

std::optional<FeedItem> RSSClient::feedOf(const QVariant& reply, const QString& publisherName,
                                          const QString& channelId, const QVariant& indexId) {
    if (!isMap(reply))
        return std::nullopt;
    const QVariantMap map = reply.toMap();
    FeedItem feed;
    feed.publisherName = publisherName;
    feed.objectIndex = indexId;
    feed.title = JsonValues::text(map, "title");
    feed.link = JsonValues::text(map, "link");
    feed.channelId = channelId;
    const QVariant items = map.value("items");
    if (isList(items)) {
        const QVariantList list = items.toList();
        feed.items.reserve(list.size());
        for (const QVariant& item : list)
            if (isMap(item))
                feed.items.append(item);
    }
    return feed;
}

HttpOperation* RSSClient::jsonDownloadFeeds(const QString& publisherName, const QString& urlString,
                                            const QString& channelId, const QVariant& indexId,
                                            QObject* receiver, FeedsCompletion onComplete) {
    const ClientDelegate<const std::optional<FeedItem>&, const QString&> delegate(
        receiver, std::move(onComplete));
    auto onReply = [=](const QVariant& reply) {
        std::optional<FeedItem> feed = feedOf(reply, publisherName, channelId, indexId);
        delegate(feed, feed ? channelId : QString());
    };
    return sendJsonRequest(listAddress(urlString), true, onReply,
                           [delegate] { delegate(std::nullopt, QString()); });
}

HttpOperation* RSSClient::jsonDownloadChannels(const QVariant& tag, const QString& urlString,
                                               QObject* receiver, ChannelsCompletion onComplete) {
    const ClientDelegate<const std::optional<QVariantList>&, const QVariant&> delegate(
        receiver, std::move(onComplete));
    auto onReply = [=](const QVariant& reply) {
        if (isList(reply))
            delegate(reply.toList(), tag);
        else
            delegate(std::nullopt, QVariant());
    };
    return sendJsonRequest(listAddress(urlString), true, onReply,
                           [delegate] { delegate(std::nullopt, QVariant()); });
}

void RSSClient::jsonDownloadSubtitle(const QString& urlString, QObject* receiver,
                                     SubtitleCompletion onComplete) {
    const GlobalVariables* g = GlobalVariables::getInstance();
    if (!g)
        return;
    const ClientDelegate<const std::optional<QVariantMap>&> delegate(receiver,
                                                                     std::move(onComplete));
    auto onReply = [=](const QVariant& reply) {
        if (isMap(reply))
            delegate(reply.toMap());
        else
            delegate(std::nullopt);
    };
    sendJsonRequest(g->stringQuilloryUrl + "/" + urlString, false, onReply,
                    [delegate] { delegate(std::nullopt); });
}

namespace {
void stopQueue(OperationQueue* queue) {
    GlobalVariables* g = GlobalVariables::getInstance();
    if (!g || !queue || queue->operationCount() == 0)
        return;
    g->decreaseDownloadCounter(queue->operationCount());
    queue->cancelAllOperations();
}
} // namespace

void RSSClient::stopCategoryDownloadQueue() {
    if (GlobalVariables* g = GlobalVariables::getInstance())
        stopQueue(g->queueDownloadCategory);
}

void RSSClient::cancelListRequest(HttpOperation* operation) {
    GlobalVariables* g = GlobalVariables::getInstance();
    if (g && g->queueDownloadCategory && g->queueDownloadCategory->cancelOperation(operation))
        g->decreaseDownloadCounter(1);
}

void RSSClient::stopMediaDownloadQueue() {
    if (GlobalVariables* g = GlobalVariables::getInstance())
        stopQueue(g->queueDownloadMedia);
}

// ---- fail-over ----

QString RSSClient::nextSiteAfterFailure(const RequestError& error, const QStringList& sites) {
    switch (error.code) {
    case RequestError::TimedOut:
    case RequestError::CannotFindHost:
    case RequestError::CannotConnectToHost:
    case RequestError::NetworkConnectionLost:
    case RequestError::DNSLookupFailed:
    case RequestError::BadServerResponse:
        break;
    default:
        return {};
    }
    const QString failing = error.failingUrl;
    if (failing.isEmpty() || sites.isEmpty())
        return {};

    // Only addresses of the content sites' domains (any host under them).
    const QString host = QUrl(failing).host().toLower();
    bool ofContentSite = false;
    for (const QString& site : sites) {
        const QString domain = domainOf(QUrl(site).host().toLower());
        if (!domain.isEmpty() && (host == domain || host.endsWith("." + domain)))
            ofContentSite = true;
    }
    if (!ofContentSite)
        return {};
    // Recordings and pictures of the media store stay where they are.
    if (failing.contains("/media/20") && (failing.contains(".mp3") || failing.contains(".jpg")))
        return {};

    for (qsizetype i = 0; i < sites.size(); ++i) {
        const QString& site = sites[i];
        // The site must be the address's whole origin, so that port 8080
        // is not taken for port 80.
        const bool matches =
            failing.startsWith(site) && (site.endsWith('/') || failing.size() == site.size() ||
                                         QStringLiteral("/?#").contains(failing[site.size()]));
        if (matches)
            return i + 1 < sites.size() ? sites[i + 1] : sites.first();
    }
    return sites.first();
}

bool RSSClient::changeBackupServer(const RequestError& error) {
    GlobalVariables* g = GlobalVariables::getInstance();
    if (!g)
        return false;
    const QString next = nextSiteAfterFailure(error, g->alternativeSites);
    if (next.isEmpty())
        return false;
    g->loadSetting(next);
    return true;
}

QByteArray RSSClient::guidMarker(const QString& guid) {
    return QString("<meta name=\"guid\" content=\"%1\"").arg(guid).toUtf8();
}

// ---- cache and pictures ----

bool RSSClient::isFileExist(const QString& address, const QString& file) {
    const GlobalVariables* g = GlobalVariables::getInstance();
    const QString name = !address.isEmpty() ? cacheNameOf(address) : file;
    if (!g || !isSafeCacheName(name))
        return false;
    return QFileInfo(g->stringCachesPath + name).isFile();
}

QImage RSSClient::loadImage(const QString& address) {
    const GlobalVariables* g = GlobalVariables::getInstance();
    const QString name = cacheNameOf(address);
    if (!g || !isSafeCacheName(name))
        return {};
    return QImage(g->stringCachesPath + name);
}

QImage RSSClient::rssLoadImage(const QString& address, const QString& defaultImage,
                               QObject* receiver, ImageCompletion onComplete) {
    GlobalVariables* g = GlobalVariables::getInstance();
    if (!g)
        return {};
    const QImage cached = loadImage(address);
    if (!cached.isNull())
        return cached;
    if (address.isEmpty())
        return {};
    ContentNetwork* network = ContentNetwork::of(g);
    HttpOperation* op = network->makeOperation(QNetworkRequest(QUrl(address)));
    op->setAcceptableContentTypes(kImageContentTypes);
    const QString name = cacheNameOf(address);
    const QString path = g->stringCachesPath + name;
    const ClientDelegate<const QImage&, const QString&> delegate(receiver, std::move(onComplete));
    op->onSuccess = [delegate, name, path](HttpOperation& done) {
        const QImage image = QImage::fromData(done.body());
        if (image.isNull())
            return;
        if (isSafeCacheName(name)) {
            QSaveFile file(path);
            const bool png = name.contains(".png", Qt::CaseInsensitive);
            if (file.open(QIODevice::WriteOnly) &&
                image.save(&file, png ? "PNG" : "JPEG", png ? -1 : 70))
                file.commit();
        }
        delegate(image, name);
    };
    network->startDetached(op);
    return defaultImage.isEmpty() ? QImage() : QImage(Images::filePath(defaultImage));
}

// ---- media, files, pages ----

void RSSClient::downloadMedia(const QList<MediaDownloadEntry>& entries, QObject* receiver,
                              MediaProgress onProgress) {
    GlobalVariables* g = GlobalVariables::getInstance();
    ContentNetwork* network = ContentNetwork::of(g);
    if (!network)
        return;
    OperationQueue* queue = network->queue(g->queueDownloadMedia, kMediaConcurrency);
    queue->setMaxConcurrentOperationCount(kMediaConcurrency);
    const ClientDelegate<const QString&, const QString&, std::optional<double>> cached(receiver,
                                                                                       onProgress);
    for (const MediaDownloadEntry& entry : entries) {
        const QString page = entry.guid + ".html";
        if (!entry.html.isEmpty() && !isFileExist({}, page))
            queue->addOperation(
                downloadFile(entry.html, page, entry.guid, "html", receiver, onProgress));
        if (!entry.image.isEmpty() && !isFileExist(entry.image, {}))
            queue->addOperation(downloadFile(entry.image, cacheNameOf(entry.image), entry.guid,
                                             "jpg", receiver, onProgress));
        if (entry.audio.isEmpty())
            continue;
        const QString recording = entry.guid + ".mp3";
        if (!isFileExist({}, recording))
            queue->addOperation(
                downloadFile(entry.audio, recording, entry.guid, "mp3", receiver, onProgress));
        else
            cached(entry.guid, "mp3", 0.0);
    }
}

HttpOperation* RSSClient::downloadFile(const QString& address, const QString& fileToSave,
                                       const QString& guid, const QString& fileType,
                                       QObject* receiver, MediaProgress onProgress) {
    GlobalVariables* g = GlobalVariables::getInstance();
    ContentNetwork* network = ContentNetwork::of(g);
    if (!network)
        return nullptr;
    g->increaseDownloadCounter();
    HttpOperation* op = network->makeOperation(cacheRequest(address, fileToSave));
    op->setDestination(g->stringCachesPath + fileToSave);
    if (fileType == "html")
        op->setAcceptableContentTypes({"text/html"});
    else if (fileType == "jpg")
        op->setAcceptableContentTypes(kImageContentTypes);
    const int marker = fileType == "html" ? op->scanner().watch(guidMarker(guid)) : -1;
    const int htmlTag = op->scanner().watch("<html", kSmallMediaReply);
    const int headTag = op->scanner().watch("<head", kSmallMediaReply);

    const ClientDelegate<const QString&, const QString&, std::optional<double>> delegate(
        receiver, std::move(onProgress));
    op->onProgress = [=](qint64 received, qint64 expected) {
        delegate(guid, fileType, fraction(received, expected));
    };
    op->onSuccess = [=](HttpOperation& done) {
        lowerCounter();
        const ReplyScanner& reply = done.scanner();
        bool store = false;
        if (fileType == "html")
            store = reply.found(marker);
        else if (fileType == "mp3")
            store = reply.size() > kSmallMediaReply && reply.looksLikeAudio();
        else
            store =
                reply.size() > kSmallMediaReply || !(reply.found(htmlTag) && reply.found(headTag));
        if (store && done.commitDestination())
            delegate(guid, fileType, 1.0);
        else
            delegate(guid, fileType, std::nullopt);
    };
    op->onFailure = failureReport([=] { delegate(guid, fileType, std::nullopt); });
    delegate(guid, fileType, 0.0);
    return op;
}

void RSSClient::downloadFile(const QString& address, const QString& saveToFile, QObject* receiver,
                             FileCompletion onComplete, FileProgress onProgress) {
    GlobalVariables* g = GlobalVariables::getInstance();
    ContentNetwork* network = ContentNetwork::of(g);
    if (!network)
        return;
    const bool fullPath = saveToFile.startsWith('/');
    const QString name = saveToFile.isEmpty() ? cacheNameOf(address) : saveToFile;
    const QString target = fullPath ? saveToFile : g->stringCachesPath + name;
    g->increaseDownloadCounter();
    HttpOperation* op = network->makeOperation(fullPath ? QNetworkRequest(QUrl(address))
                                                        : cacheRequest(address, name));
    op->setDestination(target);

    const ClientDelegate<const std::optional<QString>&> completion(receiver, std::move(onComplete));
    const ClientDelegate<const QString&, std::optional<double>> progress(receiver,
                                                                         std::move(onProgress));
    op->onProgress = [=](qint64 received, qint64 expected) {
        progress(saveToFile, fraction(received, expected));
    };
    op->onSuccess = [=](HttpOperation& done) {
        lowerCounter();
        const ReplyScanner& reply = done.scanner();
        if (reply.size() <= kSmallFileReply) {
            completion(std::nullopt);
            return;
        }
        if (!completion.responds())
            return;
        // An error page never takes the place of an archive or a sound.
        const QString suffix = QFileInfo(target).suffix().toLower();
        const bool looksRight = suffix == "zip"   ? reply.looksLikeZip()
                                : suffix == "mp3" ? reply.looksLikeAudio()
                                                  : true;
        if (looksRight && done.commitDestination())
            completion(target);
        else
            completion(std::nullopt);
    };
    op->onFailure = failureReport([completion] { completion(std::nullopt); });
    network->startDetached(op);
}

void RSSClient::downloadFile(const QString& address, const QString& saveToFile, const QString& guid,
                             const QString& accept, bool readFromCache, QObject* receiver,
                             PageCompletion onComplete) {
    GlobalVariables* g = GlobalVariables::getInstance();
    ContentNetwork* network = ContentNetwork::of(g);
    if (!network)
        return;
    const QString name = saveToFile.isEmpty() ? cacheNameOf(address) : saveToFile;
    const QString path = g->stringCachesPath + name;
    const ClientDelegate<const std::optional<QByteArray>&> completion(receiver,
                                                                      std::move(onComplete));
    if (readFromCache && isSafeCacheName(name) && completion.responds()) {
        QFile cached(path);
        if (cached.open(QIODevice::ReadOnly)) {
            completion(cached.readAll());
            return;
        }
    }

    g->increaseDownloadCounter();
    QNetworkRequest request = cacheRequest(address, name);
    if (!accept.isEmpty())
        request.setRawHeader("Accept", accept.toUtf8());
    HttpOperation* op = network->makeOperation(request);
    if (readFromCache)
        op->setTimeout(kPageTimeoutMs);
    op->setDestination(path);
    // The page is read back whole: no more than a reply kept in memory.
    op->setMaximumBodySize(HttpOperation::kDefaultMaxBodyBytes);
    const bool needsMarker = name == guid + ".html";
    const int marker = needsMarker ? op->scanner().watch(guidMarker(guid)) : -1;

    op->onSuccess = [=](HttpOperation& done) {
        lowerCounter();
        const ReplyScanner& reply = done.scanner();
        if (reply.size() <= kSmallFileReply || (needsMarker && !reply.found(marker)) ||
            !done.commitDestination()) {
            completion(std::nullopt);
            return;
        }
        QFile stored(path);
        if (stored.open(QIODevice::ReadOnly))
            completion(stored.readAll());
        else
            completion(std::nullopt);
    };
    op->onFailure = failureReport([completion] { completion(std::nullopt); });
    network->startDetached(op);
}
