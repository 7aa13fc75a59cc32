/*
 * Gives each list download of the ListClient an integer handle that a caller can cancel, keeping
 * the handle's operation in m_operations until its answer arrives, the caller cancels it or this
 * object is destroyed. On destruction every operation still in the map is cancelled.
 */
#include "browse/ContentListRequests.h"

#include "core/HttpOperation.h"
#include "core/ListClient.h"

ContentListRequests::~ContentListRequests() {
    for (const auto& operation : std::as_const(m_operations))
        m_lists.cancelListRequest(operation);
}

ListRequests::Handle ContentListRequests::remember(HttpOperation* operation) {
    // Handles start at 1 and only grow, so a handle is never reused while this object lives.
    const Handle handle = ++m_next;
    m_operations.insert(handle, operation);
    return handle;
}

ListRequests::Handle ContentListRequests::requestChannels(const QString& path, ChannelsDone done) {
    // This is the number remember() hands out just after the request is made; with m_next at 4,
    // the callback and the caller both hold 5.
    const Handle handle = m_next + 1;
    HttpOperation* operation = m_lists.jsonDownloadChannels(
        QVariant(), path, this,
        [this, handle, done](const std::optional<QVariantList>& channels, const QVariant&) {
            // The entry goes before the caller hears the answer, so the handle no longer counts as
            // pending inside done.
            forget(handle);
            done(channels);
        });
    return remember(operation);
}

ListRequests::Handle ContentListRequests::requestFeeds(const QString& publisherName,
                                                       const QString& path,
                                                       const QString& channelId,
                                                       const QVariant& index, FeedsDone done) {
    const Handle handle = m_next + 1;
    HttpOperation* operation = m_lists.jsonDownloadFeeds(
        publisherName, path, channelId, index, this,
        [this, handle, done](const std::optional<FeedItem>& feed, const QString&) {
            forget(handle);
            done(feed);
        });
    return remember(operation);
}

void ContentListRequests::cancel(Handle handle) {
    // take() removes the entry, so a second cancel, or one after the answer has come, finds
    // nothing; an operation already destroyed leaves a null pointer, and nothing is cancelled.
    const auto operation = m_operations.take(handle);
    if (operation)
        m_lists.cancelListRequest(operation);
}
