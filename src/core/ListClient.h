#pragma once

#include "core/RSSClient.h"

class ContentServices;
class HttpOperation;
class OperationQueue;
class QObject;

// The content server's JSON lists: feeds and channel lists on the list
// queue (at most kListConcurrency at once), and subtitles at once. A failed
// request of a content site moves later requests to the other site. See
// RSSClient for the callbacks' rules.
class ListClient {
public:
    explicit ListClient(ContentServices& services) : m_services(services) {}

    // The address of a list request: the content address + "/" + path and
    // query + the JSON format parameter.
    QString listAddress(const QString& urlString) const;
    // Both answer the queued operation, which cancelListRequest() can stop alone.
    HttpOperation* jsonDownloadFeeds(const QString& publisherName, const QString& urlString,
                                     const QString& channelId, const QVariant& indexId,
                                     QObject* receiver, RSSClient::FeedsCompletion onComplete);
    HttpOperation* jsonDownloadChannels(const QVariant& tag, const QString& urlString,
                                        QObject* receiver,
                                        RSSClient::ChannelsCompletion onComplete);
    // Not queued; the reply object itself, without a format parameter.
    void jsonDownloadSubtitle(const QString& urlString, QObject* receiver,
                              RSSClient::SubtitleCompletion onComplete);
    void stopCategoryDownloadQueue();
    // Cancels one request of the list queue (it reports nothing) and lowers
    // the counter for it; nothing for one that already ended.
    void cancelListRequest(HttpOperation* operation);

    // Switches `services` to the other site after a transport failure of a
    // content-site request; true when it switched.
    static bool changeBackupServer(ContentServices& services, const RequestError& error);
    // Cancels every request of `queue` (they report nothing) and lowers the
    // counter for them.
    static void cancelQueue(ContentServices& services, OperationQueue* queue);
    // The failure handler of a content request: the fail-over, the counter
    // lowered, then `report`.
    static std::function<void(const RequestError&)> failureReport(ContentServices& services,
                                                                  std::function<void()> report);

private:
    HttpOperation* sendJsonRequest(const QString& address, bool queued,
                                   std::function<void(const QVariant&)> onReply,
                                   std::function<void()> onFailure);

    ContentServices& m_services;
};
