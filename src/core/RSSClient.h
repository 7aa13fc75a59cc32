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

class HttpOperation;
class QObject;

// The content-server client: JSON lists, pages, recordings, pictures and
// files. The work is done by the shared state's ContentClients (ListClient,
// DownloadClient, PictureClient), which are handed the network, sites,
// cache folder and counters; these class functions reach them through the
// shared state and do nothing without one. Callers that hold the shared
// state can use its contentClients() directly.
//
// Callbacks run on the main thread, never from inside the call that started
// the request (except a page answered from the cache). A failure is reported
// as "nothing" (std::nullopt). A callback is called only while it is set and
// its `receiver` (when not nullptr) still exists; the network-activity
// counter and the fail-over are handled either way. Requests of cancelled
// queues report nothing.
//
// Every request but the picture download raises the network-activity counter
// when it is made and lowers it when it ends; failures of the content sites'
// transport move later requests to the other site (changeBackupServer).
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
    using PageCompletion = std::function<void(const std::optional<QByteArray>& data)>;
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
    // The content server's address of a list request: base + "/" + path and
    // query + the JSON format parameter.
    static QString listAddress(const QString& urlString);
    // The last "/" component of an address (its cache file name).
    static QString cacheNameOf(const QString& address);
    // A cache file name that cannot leave the cache folder.
    static bool isSafeCacheName(const QString& name);
    // The content types a picture reply may have.
    static const QStringList& imageContentTypes();

    // ---- lists ----
    // Both answer the queued operation (nullptr without a shared state), which
    // cancelListRequest() can stop alone.
    // The items reply `reply` (parsed by JsonValues::parse) as a feed: its
    // title, link and the dictionaries among its items; nothing when the
    // reply is not an object.
    static std::optional<FeedItem> feedOf(const QVariant& reply, const QString& publisherName,
                                          const QString& channelId, const QVariant& indexId);
    static HttpOperation* jsonDownloadFeeds(const QString& publisherName, const QString& urlString,
                                            const QString& channelId, const QVariant& indexId,
                                            QObject* receiver, FeedsCompletion onComplete);
    static HttpOperation* jsonDownloadChannels(const QVariant& tag, const QString& urlString,
                                               QObject* receiver, ChannelsCompletion onComplete);
    // Not queued; the reply object itself, without a format parameter.
    static void jsonDownloadSubtitle(const QString& urlString, QObject* receiver,
                                     SubtitleCompletion onComplete);
    static void stopCategoryDownloadQueue();
    // Cancels one request of the list queue (it reports nothing) and lowers
    // the counter for it; nothing for one that already ended.
    static void cancelListRequest(HttpOperation* operation);

    // ---- fail-over ----
    // Switches the content addresses to the other site after a transport
    // failure of a content-site request; true when it switched.
    static bool changeBackupServer(const RequestError& error);
    // The site to switch to, or null text when the failure does not qualify.
    static QString nextSiteAfterFailure(const RequestError& error, const QStringList& sites);

    // ---- cache and pictures ----
    static bool isFileExist(const QString& address, const QString& file);
    static QImage loadImage(const QString& address);
    // The cached picture, or (after starting its download) the default
    // picture by name, or a null picture. The completion gets the picture and
    // its file name once it is stored; a failed download reports nothing.
    static QImage rssLoadImage(const QString& address, const QString& defaultImage,
                               QObject* receiver, ImageCompletion onComplete);

    // ---- media, files, pages ----
    static void downloadMedia(const QList<MediaDownloadEntry>& entries, QObject* receiver,
                              MediaProgress onProgress);
    static void stopMediaDownloadQueue();
    // A prepared download of one media file ("html", "jpg" or "mp3") into the
    // cache folder, not started: the caller queues it.
    static HttpOperation* downloadFile(const QString& address, const QString& fileToSave,
                                       const QString& guid, const QString& fileType,
                                       QObject* receiver, MediaProgress onProgress);
    // A file (archive, word sound) to a full path or a cache file name; starts
    // at once. The completion gets the stored path. Without a responding
    // completion nothing is stored.
    static void downloadFile(const QString& address, const QString& saveToFile, QObject* receiver,
                             FileCompletion onComplete, FileProgress onProgress);
    // A page into the cache folder; with readFromCache a cached copy is
    // handed back at once, before this returns, and nothing is requested.
    static void downloadFile(const QString& address, const QString& saveToFile, const QString& guid,
                             const QString& accept, bool readFromCache, QObject* receiver,
                             PageCompletion onComplete);

    // The marker by which a page names its article.
    static QByteArray guidMarker(const QString& guid);
};
