#include "core/RSSClient.h"

#include "core/ContentClients.h"
#include "core/GlobalVariables.h"
#include "core/JsonValues.h"

#include <QHostAddress>
#include <QUrl>

namespace {

// The shared state's clients, or none without a shared state.
ContentClients* clients() {
    GlobalVariables* g = GlobalVariables::getInstance();
    return g ? &g->contentClients() : nullptr;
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
    ContentClients* c = clients();
    return c ? c->lists().listAddress(urlString)
             : "/" + urlString + (urlString.contains('?') ? "&format=json" : "?format=json");
}

QString RSSClient::cacheNameOf(const QString& address) {
    return address.mid(address.lastIndexOf('/') + 1);
}

bool RSSClient::isSafeCacheName(const QString& name) {
    return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') &&
           !name.contains('\\') && !name.contains(QChar(0));
}

const QStringList& RSSClient::imageContentTypes() {
    static const QStringList types{
        "image/tiff",   "image/jpeg", "image/gif",   "image/png",       "image/ico",
        "image/x-icon", "image/bmp",  "image/x-bmp", "image/x-xbitmap", "image/x-win-bitmap"};
    return types;
}

// ---- lists ----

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
    ContentClients* c = clients();
    return c ? c->lists().jsonDownloadFeeds(publisherName, urlString, channelId, indexId, receiver,
                                            std::move(onComplete))
             : nullptr;
}

HttpOperation* RSSClient::jsonDownloadChannels(const QVariant& tag, const QString& urlString,
                                               QObject* receiver, ChannelsCompletion onComplete) {
    ContentClients* c = clients();
    return c ? c->lists().jsonDownloadChannels(tag, urlString, receiver, std::move(onComplete))
             : nullptr;
}

void RSSClient::jsonDownloadSubtitle(const QString& urlString, QObject* receiver,
                                     SubtitleCompletion onComplete) {
    if (ContentClients* c = clients())
        c->lists().jsonDownloadSubtitle(urlString, receiver, std::move(onComplete));
}

void RSSClient::stopCategoryDownloadQueue() {
    if (ContentClients* c = clients())
        c->lists().stopCategoryDownloadQueue();
}

void RSSClient::cancelListRequest(HttpOperation* operation) {
    if (ContentClients* c = clients())
        c->lists().cancelListRequest(operation);
}

void RSSClient::stopMediaDownloadQueue() {
    if (ContentClients* c = clients())
        c->downloads().stopMediaDownloadQueue();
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
    return g && g->contentClients().changeBackupServer(error);
}

QByteArray RSSClient::guidMarker(const QString& guid) {
    return QString("<meta name=\"guid\" content=\"%1\"").arg(guid).toUtf8();
}

// ---- cache and pictures ----

bool RSSClient::isFileExist(const QString& address, const QString& file) {
    ContentClients* c = clients();
    return c && c->downloads().isFileExist(address, file);
}

QImage RSSClient::loadImage(const QString& address) {
    ContentClients* c = clients();
    return c ? c->pictures().loadImage(address) : QImage();
}

QImage RSSClient::rssLoadImage(const QString& address, const QString& defaultImage,
                               QObject* receiver, ImageCompletion onComplete) {
    ContentClients* c = clients();
    return c ? c->pictures().rssLoadImage(address, defaultImage, receiver, std::move(onComplete))
             : QImage();
}

// ---- media, files, pages ----

void RSSClient::downloadMedia(const QList<MediaDownloadEntry>& entries, QObject* receiver,
                              MediaProgress onProgress) {
    if (ContentClients* c = clients())
        c->downloads().downloadMedia(entries, receiver, std::move(onProgress));
}

HttpOperation* RSSClient::downloadFile(const QString& address, const QString& fileToSave,
                                       const QString& guid, const QString& fileType,
                                       QObject* receiver, MediaProgress onProgress) {
    ContentClients* c = clients();
    return c ? c->downloads().downloadFile(address, fileToSave, guid, fileType, receiver,
                                           std::move(onProgress))
             : nullptr;
}

void RSSClient::downloadFile(const QString& address, const QString& saveToFile, QObject* receiver,
                             FileCompletion onComplete, FileProgress onProgress) {
    if (ContentClients* c = clients())
        c->downloads().downloadFile(address, saveToFile, receiver, std::move(onComplete),
                                    std::move(onProgress));
}

void RSSClient::downloadFile(const QString& address, const QString& saveToFile, const QString& guid,
                             const QString& accept, bool readFromCache, QObject* receiver,
                             PageCompletion onComplete) {
    if (ContentClients* c = clients())
        c->downloads().downloadFile(address, saveToFile, guid, accept, readFromCache, receiver,
                                    std::move(onComplete));
}
