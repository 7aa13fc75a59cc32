/*
 * Helpers shared by the clients: query paths and cache names, a parsed reply turned into a
 * FeedItem, and the content site to try after a failed request. nextSiteAfterFailure filters in
 * steps. It accepts only transport-type errors and only addresses under a content site's domain.
 * It skips media-store recordings and pictures. Finally it picks the site after the one the
 * address starts with.
 */
#include "core/RSSClient.h"

#include "core/CacheFiles.h"
#include "core/JsonValues.h"

#include <QHostAddress>
#include <QUrl>

namespace {

// The domain a site's host belongs to: its last two labels, or the whole
// host for an IP address or a single name.
QString domainOf(const QString& host) {
    // Example: host "a.b.c" becomes "b.c", while an IP address or a host of one or two labels
    // stays whole.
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
    // Example: path "list" with the pair ("q", "a b") gives "list?q=a%20b"; an empty query leaves
    // the path bare.
    QStringList pairs;
    for (const auto& [key, value] : query)
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(key) + "=" +
                                     QUrl::toPercentEncoding(value));
    return pairs.isEmpty() ? path : path + "?" + pairs.join('&');
}

QString RSSClient::cacheNameOf(const QString& address) {
    // Everything after the last '/', or the whole address when it has none.
    return address.mid(address.lastIndexOf('/') + 1);
}

bool RSSClient::isSafeCacheName(const QString& name) {
    return CacheFiles::isSafeName(name);
}

const QStringList& RSSClient::imageContentTypes() {
    static const QStringList types{
        "image/tiff",   "image/jpeg", "image/gif",   "image/png",       "image/ico",
        "image/x-icon", "image/bmp",  "image/x-bmp", "image/x-xbitmap", "image/x-win-bitmap"};
    return types;
}

// ---- replies ----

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
    // Entries of "items" that are not objects are dropped. A missing or non-list "items" still
    // gives a feed, just without items.
    if (isList(items)) {
        const QVariantList list = items.toList();
        feed.items.reserve(list.size());
        for (const QVariant& item : list)
            if (isMap(item))
                feed.items.append(item);
    }
    return feed;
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
        // Example: with sites [A, B], a failure under A moves to B, and one under B wraps back to
        // A.
        if (matches)
            return i + 1 < sites.size() ? sites[i + 1] : sites.first();
    }
    // A content-domain address that starts with no listed site goes to the first site.
    return sites.first();
}

QByteArray RSSClient::guidMarker(const QString& guid) {
    // The tag is left open after the content value, and guid is inserted unescaped.
    return QString("<meta name=\"guid\" content=\"%1\"").arg(guid).toUtf8();
}
