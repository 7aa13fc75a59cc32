#include "browse/ContentListRequests.h"

#include "core/HttpOperation.h"
#include "core/RSSClient.h"

#include <QTimer>

ContentListRequests::~ContentListRequests() {
    for (const auto& operation : std::as_const(m_operations))
        RSSClient::cancelListRequest(operation);
}

ListRequests::Handle ContentListRequests::remember(HttpOperation* operation,
                                                   std::function<void()> failNow) {
    const Handle handle = ++m_next;
    if (operation) {
        m_operations.insert(handle, operation);
    } else {
        // No client to send it (no shared state): it fails, but like every
        // answer, not inside the call.
        QTimer::singleShot(0, this, std::move(failNow));
    }
    return handle;
}

ListRequests::Handle ContentListRequests::requestChannels(const QString& path, ChannelsDone done) {
    const Handle handle = m_next + 1;
    HttpOperation* operation = RSSClient::jsonDownloadChannels(
        QVariant(), path, this,
        [this, handle, done](const std::optional<QVariantList>& channels, const QVariant&) {
            forget(handle);
            done(channels);
        });
    return remember(operation, [done] { done(std::nullopt); });
}

ListRequests::Handle ContentListRequests::requestFeeds(const QString& publisherName,
                                                       const QString& path,
                                                       const QString& channelId,
                                                       const QVariant& index, FeedsDone done) {
    const Handle handle = m_next + 1;
    HttpOperation* operation = RSSClient::jsonDownloadFeeds(
        publisherName, path, channelId, index, this,
        [this, handle, done](const std::optional<FeedItem>& feed, const QString&) {
            forget(handle);
            done(feed);
        });
    return remember(operation, [done] { done(std::nullopt); });
}

void ContentListRequests::cancel(Handle handle) {
    const auto operation = m_operations.take(handle);
    if (operation)
        RSSClient::cancelListRequest(operation);
}
