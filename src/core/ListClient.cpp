/*
 * Builds JSON requests for the content server's lists and subtitles, and keeps the shared request
 * counter in step with them. Each download raises the counter once in sendJsonRequest. The success
 * path, failureReport, or a cancel through cancelQueue or cancelListRequest lowers it again.
 * makeJsonOperation parses each reply, and a ClientDelegate bound to the receiver turns it into
 * the caller's result. Failures first try switching to the next content site.
 */
#include "core/ListClient.h"

#include "core/ClientDelegate.h"
#include "core/ContentNetwork.h"
#include "core/ContentServices.h"
#include "core/HttpOperation.h"
#include "core/JsonValues.h"
#include "core/OperationQueue.h"

#include <QNetworkRequest>
#include <QUrl>

namespace {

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
    // The parser runs on the body with the caller's limits, and its result is what parsedBody()
    // hands back below.
    op->setBodyParser([limits](const QByteArray& body) { return JsonValues::parse(body, limits); });
    op->onSuccess = [success, failure](HttpOperation& done) {
        const std::optional<QVariant>& reply = done.parsedBody();
        // A body that did not parse becomes a BadJSON error carrying the request's URL. BadJSON is
        // not among the codes nextSiteAfterFailure moves on, so through failureReport this lowers
        // the counter and reports without switching sites.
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

} // namespace

// Example: the path "feeds?id=3" gives the content address + "/feeds?id=3&format=json"; the path
// "channels" gives the content address + "/channels?format=json".
QString ListClient::listAddress(const QString& urlString) const {
    return m_services.contentAddress() + "/" + urlString +
           (urlString.contains('?') ? "&format=json" : "?format=json");
}

std::function<void(const RequestError&)> ListClient::failureReport(ContentServices& services,
                                                                   std::function<void()> report) {
    // The lambda holds a pointer, so `services` must outlive every operation that carries this
    // handler.
    ContentServices* shared = &services;
    return [shared, report](const RequestError& error) {
        changeBackupServer(*shared, error);
        shared->lowerRequestCounter(1);
        report();
    };
}

// Counts a JSON request and queues it on the list queue or starts it at once.
// `onReply` gets the parsed reply; `onFailure` reports nothing after the
// fail-over and the counter were handled.
HttpOperation* ListClient::sendJsonRequest(const QString& address, bool queued,
                                           std::function<void(const QVariant&)> onReply,
                                           std::function<void()> onFailure) {
    // Lists are what the library stores; a subtitle document is whole.
    JsonValues::Limits limits;
    // Only queued list requests are bounded in item count and text length; the subtitle path
    // passes false and parses with default limits.
    if (queued) {
        limits.maxListItems = RSSClient::kMaxItemsPerReply;
        limits.maxTextLength = RSSClient::kMaxTextLength;
    }
    ContentNetwork& network = m_services.network();
    ContentServices* services = &m_services;
    // Raised once per request; either the success lambda below or failureReport lowers it by one
    // again.
    m_services.raiseRequestCounter();
    HttpOperation* op = makeJsonOperation(
        network, address, limits,
        [services, onReply](const QVariant& reply) {
            services->lowerRequestCounter(1);
            onReply(reply);
        },
        failureReport(m_services, std::move(onFailure)));
    // Queued requests share the list queue, at most kListConcurrency at once. An unqueued one
    // starts now, and neither cancelListRequest nor stopCategoryDownloadQueue can reach it.
    if (queued)
        network.queue(m_services.listQueue(), RSSClient::kListConcurrency)->addOperation(op);
    else
        network.startDetached(op);
    return op;
}

HttpOperation* ListClient::jsonDownloadFeeds(const QString& publisherName, const QString& urlString,
                                             const QString& channelId, const QVariant& indexId,
                                             QObject* receiver,
                                             RSSClient::FeedsCompletion onComplete) {
    const ClientDelegate<const std::optional<FeedItem>&, const QString&> delegate(
        receiver, std::move(onComplete));
    auto onReply = [=](const QVariant& reply) {
        std::optional<FeedItem> feed = RSSClient::feedOf(reply, publisherName, channelId, indexId);
        // A reply that is not a JSON object gives (nothing, empty channel id); a parsed feed comes
        // with the caller's channelId.
        delegate(feed, feed ? channelId : QString());
    };
    return sendJsonRequest(listAddress(urlString), true, onReply,
                           [delegate] { delegate(std::nullopt, QString()); });
}

HttpOperation* ListClient::jsonDownloadChannels(const QVariant& tag, const QString& urlString,
                                                QObject* receiver,
                                                RSSClient::ChannelsCompletion onComplete) {
    const ClientDelegate<const std::optional<QVariantList>&, const QVariant&> delegate(
        receiver, std::move(onComplete));
    auto onReply = [=](const QVariant& reply) {
        // Only a JSON array counts. An object or any other value answers (nothing, empty tag), the
        // same as a transport failure.
        if (reply.typeId() == QMetaType::QVariantList)
            delegate(reply.toList(), tag);
        else
            delegate(std::nullopt, QVariant());
    };
    return sendJsonRequest(listAddress(urlString), true, onReply,
                           [delegate] { delegate(std::nullopt, QVariant()); });
}

void ListClient::jsonDownloadSubtitle(const QString& urlString, QObject* receiver,
                                      RSSClient::SubtitleCompletion onComplete) {
    const ClientDelegate<const std::optional<QVariantMap>&> delegate(receiver,
                                                                     std::move(onComplete));
    auto onReply = [=](const QVariant& reply) {
        if (reply.typeId() == QMetaType::QVariantMap)
            delegate(reply.toMap());
        else
            delegate(std::nullopt);
    };
    // Unqueued and unlimited. The path is used as given, without the format parameter listAddress
    // would add, and the operation is not returned.
    sendJsonRequest(m_services.contentAddress() + "/" + urlString, false, onReply,
                    [delegate] { delegate(std::nullopt); });
}

void ListClient::cancelQueue(ContentServices& services, OperationQueue* queue) {
    if (!queue || queue->operationCount() == 0)
        return;
    // The count is read before cancelAllOperations empties the queue, so the counter drops once
    // for every request still running or waiting.
    services.lowerRequestCounter(queue->operationCount());
    queue->cancelAllOperations();
}

void ListClient::stopCategoryDownloadQueue() {
    cancelQueue(m_services, m_services.listQueue());
}

void ListClient::cancelListRequest(HttpOperation* operation) {
    OperationQueue* queue = m_services.listQueue();
    // cancelOperation answers false for a request that already finished and left the queue. That
    // request's own handler already lowered the counter, so it is not lowered twice.
    if (queue && queue->cancelOperation(operation))
        m_services.lowerRequestCounter(1);
}

bool ListClient::changeBackupServer(ContentServices& services, const RequestError& error) {
    const QString next = RSSClient::nextSiteAfterFailure(error, services.sites());
    // An empty answer means the error was no transport failure of a content-site address, so the
    // current site stays.
    if (next.isEmpty())
        return false;
    services.switchToSite(next);
    return true;
}
