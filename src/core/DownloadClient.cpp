/*
 * Turns each download into an HttpOperation whose destination is a file, whose scanner watches the
 * reply for byte sequences, and whose progress, success and failure callbacks reach the receiver
 * through a ClientDelegate. Preparing an operation raises the services' request counter, and each
 * success lowers it by one; failures go through ListClient::failureReport with the same services.
 * A reply reaches its file only through commitDestination, which is called after the content
 * checks pass.
 */
#include "core/DownloadClient.h"

#include "core/ClientDelegate.h"
#include "core/ContentNetwork.h"
#include "core/ContentServices.h"
#include "core/HttpOperation.h"
#include "core/ListClient.h"
#include "core/OperationQueue.h"
#include "core/PageLanguage.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>

namespace {

constexpr qint64 kSmallMediaReply = 100000; // a recording this small is an error page
constexpr qint64 kSmallFileReply = 1023;

// A running fraction stays below 1: 1 means the file is stored, and a reply
// that stops at its announced length may still fail its checks.
std::optional<double> fraction(qint64 received, qint64 expected) {
    if (expected <= 0)
        return RSSClient::kLengthUnknown;
    // Example: 50 of 200 bytes gives 0.25; 200 of 200 is capped at kLastRunningFraction; an
    // expected length of 0 or -1 gives kLengthUnknown.
    return std::min(double(float(received) / float(expected)), RSSClient::kLastRunningFraction);
}

// A request for a file to be stored under `name` in the cache folder; a name
// that could leave the folder gets an empty address, which fails.
QNetworkRequest cacheRequest(const QString& address, const QString& name) {
    return QNetworkRequest(RSSClient::isSafeCacheName(name) ? QUrl(address) : QUrl());
}

} // namespace

bool DownloadClient::isFileExist(const QString& address, const QString& file) const {
    // An address wins over `file`, which is used only when the address is empty. An unsafe name
    // answers false without touching the disk.
    const QString name = !address.isEmpty() ? RSSClient::cacheNameOf(address) : file;
    if (!RSSClient::isSafeCacheName(name))
        return false;
    return QFileInfo(m_services.cacheFolder() + name).isFile();
}

void DownloadClient::downloadMedia(const QList<MediaDownloadEntry>& entries, QObject* receiver,
                                   RSSClient::MediaProgress onProgress) {
    OperationQueue* queue =
        m_services.network().queue(m_services.mediaQueue(), RSSClient::kMediaConcurrency);
    queue->setMaxConcurrentOperationCount(RSSClient::kMediaConcurrency);
    const ClientDelegate<const QString&, const QString&, std::optional<double>> cached(receiver,
                                                                                       onProgress);
    // Per entry, the page is stored as guid.html, the picture under its address's cache name and
    // the recording as guid.mp3; a page or picture already cached is skipped with no report.
    for (const MediaDownloadEntry& entry : entries) {
        const QString page = entry.guid + ".html";
        if (!entry.html.isEmpty() && !isFileExist({}, page))
            queue->addOperation(
                downloadFile(entry.html, page, entry.guid, "html", receiver, onProgress));
        if (!entry.image.isEmpty() && !isFileExist(entry.image, {}))
            queue->addOperation(downloadFile(entry.image, RSSClient::cacheNameOf(entry.image),
                                             entry.guid, "jpg", receiver, onProgress));
        if (entry.audio.isEmpty())
            continue;
        const QString recording = entry.guid + ".mp3";
        // A recording already cached gets a single 0.0 report, the same value a prepared download
        // sends first, and nothing after.
        if (!isFileExist({}, recording))
            queue->addOperation(
                downloadFile(entry.audio, recording, entry.guid, "mp3", receiver, onProgress));
        else
            cached(entry.guid, "mp3", 0.0);
    }
}

void DownloadClient::stopMediaDownloadQueue() {
    ListClient::cancelQueue(m_services, m_services.mediaQueue());
}

HttpOperation* DownloadClient::downloadFile(const QString& address, const QString& fileToSave,
                                            const QString& guid, const QString& fileType,
                                            QObject* receiver,
                                            RSSClient::MediaProgress onProgress) {
    // The callbacks capture a pointer to the services and copies of the values they need, not
    // this.
    ContentServices* services = &m_services;
    m_services.raiseRequestCounter();
    HttpOperation* op = m_services.network().makeOperation(cacheRequest(address, fileToSave));
    op->setDestination(m_services.cacheFolder() + fileToSave);
    if (fileType == "html")
        op->setAcceptableContentTypes({"text/html"});
    else if (fileType == "jpg")
        op->setAcceptableContentTypes(RSSClient::imageContentTypes());
    const int marker = fileType == "html" ? op->scanner().watch(RSSClient::guidMarker(guid)) : -1;
    const int htmlTag = op->scanner().watch("<html", kSmallMediaReply);
    const int headTag = op->scanner().watch("<head", kSmallMediaReply);

    const ClientDelegate<const QString&, const QString&, std::optional<double>> delegate(
        receiver, std::move(onProgress));
    op->onProgress = [=](qint64 received, qint64 expected) {
        delegate(guid, fileType, fraction(received, expected));
    };
    op->onSuccess = [=](HttpOperation& done) {
        services->lowerRequestCounter(1);
        const ReplyScanner& reply = done.scanner();
        // Example for a picture: a 5,000-byte reply containing both "<html" and "<head" is
        // refused, while one over kSmallMediaReply bytes is stored whatever it holds. A recording
        // needs both that size and an audio look, and a page needs its guid marker.
        bool store = false;
        if (fileType == "html")
            store = reply.found(marker);
        else if (fileType == "mp3")
            store = reply.size() > kSmallMediaReply && reply.looksLikeAudio();
        else
            store =
                reply.size() > kSmallMediaReply || !(reply.found(htmlTag) && reply.found(headTag));
        // A page keeps the language it was made for.
        const QByteArray trailer =
            fileType == "html" ? PageLanguage::markOf(address) : QByteArray();
        // 1.0 is sent only when the file is stored; a refused reply or a failed commit reports
        // nullopt.
        if (store && done.commitDestination(trailer))
            delegate(guid, fileType, 1.0);
        else
            delegate(guid, fileType, std::nullopt);
    };
    op->onFailure =
        ListClient::failureReport(m_services, [=] { delegate(guid, fileType, std::nullopt); });
    // The first report, 0.0, goes out while the operation is prepared, before the caller queues
    // it.
    delegate(guid, fileType, 0.0);
    return op;
}

void DownloadClient::downloadFile(const QString& address, const QString& saveToFile,
                                  QObject* receiver, RSSClient::FileCompletion onComplete,
                                  RSSClient::FileProgress onProgress) {
    ContentServices* services = &m_services;
    // A path starting with "/" is used as it stands and is requested without the cache-name check.
    // Anything else lands in the cache folder, under the address's cache name when saveToFile is
    // empty.
    const bool fullPath = saveToFile.startsWith('/');
    const QString name = saveToFile.isEmpty() ? RSSClient::cacheNameOf(address) : saveToFile;
    const QString target = fullPath ? saveToFile : m_services.cacheFolder() + name;
    m_services.raiseRequestCounter();
    ContentNetwork& network = m_services.network();
    HttpOperation* op = network.makeOperation(fullPath ? QNetworkRequest(QUrl(address))
                                                       : cacheRequest(address, name));
    op->setDestination(target);

    const ClientDelegate<const std::optional<QString>&> completion(receiver, std::move(onComplete));
    const ClientDelegate<const QString&, std::optional<double>> progress(receiver,
                                                                         std::move(onProgress));
    op->onProgress = [=](qint64 received, qint64 expected) {
        progress(saveToFile, fraction(received, expected));
    };
    // Each download of an address adds one to its count before it starts, and success or failure
    // calls finished once, which removes the entry at zero and turns isDownloading false. Example:
    // two downloads of one address count 2, and the first to end leaves 1.
    const std::shared_ptr<QHash<QString, int>> active = m_active;
    ++(*active)[address];
    const auto finished = [active, address] {
        if (--(*active)[address] <= 0)
            active->remove(address);
    };
    op->onSuccess = [=](HttpOperation& done) {
        services->lowerRequestCounter(1);
        finished();
        const ReplyScanner& reply = done.scanner();
        // A reply of at most kSmallFileReply bytes is refused before any other check.
        if (reply.size() <= kSmallFileReply) {
            completion(std::nullopt);
            return;
        }
        // With no responding completion the reply is dropped without a commit.
        if (!completion.responds())
            return;
        // An error page never takes the place of an archive or a sound.
        const QString suffix = QFileInfo(target).suffix().toLower();
        // Only .zip and .mp3 targets get a content check, with the suffix compared in lower case;
        // any other suffix is accepted as received.
        const bool looksRight = suffix == "zip"   ? reply.looksLikeZip()
                                : suffix == "mp3" ? reply.looksLikeAudio()
                                                  : true;
        if (looksRight && done.commitDestination())
            completion(target);
        else
            completion(std::nullopt);
    };
    op->onFailure = ListClient::failureReport(m_services, [completion, finished] {
        finished();
        completion(std::nullopt);
    });
    network.startDetached(op);
}

void DownloadClient::downloadFile(const QString& address, const QString& saveToFile,
                                  const QString& guid, const QString& accept, bool readFromCache,
                                  QObject* receiver, RSSClient::PageCompletion onComplete) {
    ContentServices* services = &m_services;
    const QString name = saveToFile.isEmpty() ? RSSClient::cacheNameOf(address) : saveToFile;
    const QString path = m_services.cacheFolder() + name;
    using Failure = RSSClient::PageFailure;
    const ClientDelegate<const std::optional<QByteArray>&, Failure> completion(
        receiver, std::move(onComplete));
    // The cache is read only when a completion responds and the name is safe; a file that cannot
    // be opened falls through to a network request.
    if (readFromCache && RSSClient::isSafeCacheName(name) && completion.responds()) {
        QFile cached(path);
        if (cached.open(QIODevice::ReadOnly)) {
            completion(cached.readAll(), Failure::None);
            return;
        }
    }

    m_services.raiseRequestCounter();
    QNetworkRequest request = cacheRequest(address, name);
    if (!accept.isEmpty())
        request.setRawHeader("Accept", accept.toUtf8());
    ContentNetwork& network = m_services.network();
    HttpOperation* op = network.makeOperation(request);
    op->setTimeout(RSSClient::kPageTimeoutMs);
    op->setDestination(path);
    // The page is read back whole: no more than a reply kept in memory.
    op->setMaximumBodySize(HttpOperation::kDefaultMaxBodyBytes);
    // Only a file named exactly guid.html counts as the article page, and only it needs the guid
    // marker and gets the language trailer.
    const bool needsMarker = name == guid + ".html";
    const int marker = needsMarker ? op->scanner().watch(RSSClient::guidMarker(guid)) : -1;

    op->onSuccess = [=](HttpOperation& done) {
        services->lowerRequestCounter(1);
        const ReplyScanner& reply = done.scanner();
        // An article page keeps the language it was made for.
        const QByteArray trailer = needsMarker ? PageLanguage::markOf(address) : QByteArray();
        // A short reply, or a page without its marker, reports Network, not CannotStore;
        // CannotStore means the commit or the read-back of the stored file failed.
        if (reply.size() <= kSmallFileReply || (needsMarker && !reply.found(marker))) {
            completion(std::nullopt, Failure::Network);
            return;
        }
        QFile stored(path);
        if (done.commitDestination(trailer) && stored.open(QIODevice::ReadOnly))
            completion(stored.readAll(), Failure::None);
        else
            completion(std::nullopt, Failure::CannotStore);
    };
    op->onFailure = [services, completion](const RequestError& error) {
        // The report is built per error so that its closure can carry that error:
        // CannotWriteToFile maps to CannotStore, and every other error maps to Network.
        ListClient::failureReport(*services, [completion, error] {
            completion(std::nullopt, error.code == RequestError::CannotWriteToFile
                                         ? Failure::CannotStore
                                         : Failure::Network);
        })(error);
    };
    network.startDetached(op);
}
