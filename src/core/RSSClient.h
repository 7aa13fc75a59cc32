#pragma once

#include "core/FeedItem.h"
#include "core/MediaDownloadEntry.h"
#include "core/RequestError.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// What the content clients (ListClient, DownloadClient, PictureClient, held
// by the shared state's ContentClients) share: their callbacks' types, their
// limits and the pure helpers for addresses, cache names, replies and the
// fail-over.
//
// The clients' callbacks run on the main thread, never from inside the call
// that started the request (except a page answered from the cache). A
// failure is reported as "nothing" (std::nullopt). A callback is called only
// while it is set and its `receiver` (when not nullptr) still exists; the
// network-activity counter and the fail-over are handled either way.
// Requests of cancelled queues report nothing.
//
// Every request but the picture download raises the network-activity counter
// when it is made and lowers it when it ends; failures of the content sites'
// transport move later requests to the other site
// (ContentClients::changeBackupServer).
class RSSClient {
public:
    RSSClient() = delete;

    using Query = QList<QPair<QString, QString>>;
    using FeedsCompletion =
        std::function<void(const std::optional<FeedItem>& feed, const QString& channelId)>;
    using ChannelsCompletion =
        std::function<void(const std::optional<QVariantList>& list, const QVariant& tag)>;
    using SubtitleCompletion = std::function<void(const std::optional<QVariantMap>& subtitle)>;
    // Progress of a media file: 0 when made, the fraction received (at most
    // kLastRunningFraction), 1 once stored, kLengthUnknown while a reply
    // without a length arrives, nothing when it failed.
    using MediaProgress = std::function<void(const QString& guid, const QString& fileType,
                                             std::optional<double> progress)>;
    using FileCompletion = std::function<void(const std::optional<QString>& path)>;
    using FileProgress = std::function<void(const QString& file, std::optional<double> progress)>;
    // Why a page came without its bytes: the network or the server's answer,
    // or the cache folder, which could not be written.
    enum class PageFailure { None, Network, CannotStore };
    using PageCompletion =
        std::function<void(const std::optional<QByteArray>& data, PageFailure failure)>;
    using ImageCompletion = std::function<void(const QImage& image, const QString& fileName)>;

    static constexpr double kLengthUnknown = -2.0;        // never -1, the list's "failed" mark
    static constexpr double kLastRunningFraction = 0.999; // 1 is kept for "stored"
    static constexpr int kListConcurrency = 3;
    static constexpr int kMediaConcurrency = 2;
    static constexpr qint64 kPageTimeoutMs = 30000;
    // What one list reply may bring into the library: far more than any
    // real list, little enough to store and show at once.
    static constexpr qsizetype kMaxItemsPerReply = 1000;
    static constexpr qsizetype kMaxTextLength = 4096;

    // ---- addresses ----
    // "path?k=v&k2=v2" with every key and value percent-encoded once (UTF-8).
    static QString queryPath(const QString& path, const Query& query);
    // The last "/" component of an address (its cache file name).
    static QString cacheNameOf(const QString& address);
    // A cache file name that cannot leave the cache folder.
    static bool isSafeCacheName(const QString& name);
    // The content types a picture reply may have.
    static const QStringList& imageContentTypes();

    // ---- replies ----
    // The items reply `reply` (parsed by JsonValues::parse) as a feed: its
    // title, link and the dictionaries among its items; nothing when the
    // reply is not an object.
    static std::optional<FeedItem> feedOf(const QVariant& reply, const QString& publisherName,
                                          const QString& channelId, const QVariant& indexId);

    // ---- fail-over ----
    // The site to switch to, or null text when the failure does not qualify.
    static QString nextSiteAfterFailure(const RequestError& error, const QStringList& sites);

    // The marker by which a page names its article.
    static QByteArray guidMarker(const QString& guid);
};
