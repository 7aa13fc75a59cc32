/*
 * Refreshes a publisher's channel list and its channels' items from the server into the library
 * database. A full refresh sends one request per stale stamp, keeps each handle in m_pending and
 * counts it in m_refreshCounter. A second call stops it instead. Each answer goes through
 * answered(), and the last one ends the downloading state. A single-channel refresh is tracked
 * only in m_single and never touches the counter. Stamps in the "system" settings keep fresh
 * targets from being asked for again.
 */
#include "browse/RefreshJob.h"

#include "core/ContentQuery.h"
#include "core/GlobalVariables.h"
#include "core/RefreshStamp.h"
#include "core/library/ChannelMerge.h"
#include "core/library/ChannelQueries.h"
#include "core/library/ItemUpsert.h"
#include "core/library/LibraryQueries.h"
#include "platform/Localization.h"

#include <SQLiteCpp/Database.h>
#include <utility>

RefreshJob::RefreshJob(GlobalVariables& globals, ListRequests& requests, QObject* parent)
    : QObject(parent), gVars(globals), m_requests(requests) {}

// Cancels both full-refresh and single-channel requests.
RefreshJob::~RefreshJob() {
    // Their answers would reach this job after it is gone.
    for (const auto handle : std::as_const(m_pending))
        m_requests.cancel(handle);
    for (const auto handle : std::as_const(m_single))
        m_requests.cancel(handle);
}

void RefreshJob::setPublisher(const QString& shortName, const QString& publisherId) {
    m_publisher = shortName;
    m_publisherId = publisherId;
}

QString RefreshJob::channelsPath(const QString& shortName) const {
    return ContentQuery::path(gVars, "channels.php", {{"publisher", shortName}});
}

QString RefreshJob::feedsPath(const QString& shortName, const QString& channelId) const {
    return ContentQuery::path(gVars, "channels.php",
                              {{"publisher", shortName}, {"channel", channelId}});
}

// The stamp is read as text from the "system" settings and compared with the injected clock's
// current time.
bool RefreshJob::isStampFresh(const QString& key) const {
    return RefreshStamp::isFresh(gVars.getSettingItemValue("system", key, "", SettingType::Text),
                                 gVars.clock().now());
}

void RefreshJob::stamp(const QString& key) {
    gVars.setSettingItemValue("system", key, "", RefreshStamp::format(gVars.clock().now()));
    gVars.saveUserData(1);
}

// While a full refresh runs, this call stops it: it cancels the pending requests, resets the
// counter and clears both indicators.
void RefreshJob::refreshCategory() {
    if (m_bDownloading) {
        m_bDownloading = false;
        emit downloadingChanged(false);
        // The set is emptied before cancelling, so a late answer for a cancelled handle finds no
        // entry and is not counted by answered().
        const auto pending = std::exchange(m_pending, {});
        for (const auto handle : pending)
            m_requests.cancel(handle);
        emit activityChanged(false);
        m_refreshCounter = 0;
        return;
    }
    const QString shortName = m_publisher;
    // The channel list is asked for only when the publisher's stamp is stale.
    if (!isStampFresh(RefreshStamp::publisherKey(shortName))) {
        ++m_refreshCounter;
        // The handle is known only once the request call returns, so the callback reads it through
        // a shared pointer that is assigned afterwards.
        auto handle = std::make_shared<ListRequests::Handle>(0);
        *handle = m_requests.requestChannels(
            channelsPath(shortName), [this, handle, shortName](const auto& channels) {
                onRefreshChannelsCompleted(*handle, shortName, channels);
            });
        m_pending.insert(*handle);
    }
    // Without a database, only the channel-list request (if any) is made.
    if (gVars.database()) {
        // A failed read refreshes no channel.
        const QList<ChannelRow> live =
            ChannelQueries::liveChannels(*gVars.database(), m_publisherId);
        for (const ChannelRow& channel : live) {
            const QString channelId = channel.id;
            if (isStampFresh(RefreshStamp::channelKey(channelId)))
                continue;
            ++m_refreshCounter;
            auto handle = std::make_shared<ListRequests::Handle>(0);
            *handle =
                m_requests.requestFeeds(shortName, feedsPath(shortName, channelId), channelId,
                                        QVariant(), [this, handle, channelId](const auto& feed) {
                                            onRefreshCategoryCompleted(*handle, channelId, feed);
                                        });
            m_pending.insert(*handle);
        }
    }
    // No stale stamp means nothing was asked for, so the refresh reports completion at once and
    // never enters the downloading state.
    if (m_refreshCounter < 1) {
        emit textOverlay(localized("Refreshing completed!"));
        return;
    }
    m_bDownloading = true;
    emit downloadingChanged(true);
    emit activityChanged(true);
    emit textOverlay(localized("Refreshing all categories..."));
}

bool RefreshJob::answered(ListRequests::Handle handle) {
    // A handle that is not pending, for instance one answered after a stop, leaves the counter
    // alone.
    if (!m_pending.remove(handle))
        return false; // not part of the running refresh
    // The counter is clamped so that it never drops below 0.
    m_refreshCounter = qMax<qint64>(0, m_refreshCounter - 1);
    return m_refreshCounter == 0;
}

void RefreshJob::finishDownloading() {
    if (!m_bDownloading)
        return;
    m_bDownloading = false;
    emit downloadingChanged(false);
    emit activityChanged(false);
}

void RefreshJob::onRefreshChannelsCompleted(ListRequests::Handle handle, const QString& shortName,
                                            const std::optional<QVariantList>& channels) {
    // The answer is counted before the failure check, so a failed request still ends the refresh
    // when it is the last one.
    if (answered(handle))
        finishDownloading();
    if (!channels || !gVars.database())
        return;
    // Only a successful answer merges the channels and stamps the publisher, so a failed one is
    // asked for again next time.
    ChannelMerge::merge(*gVars.database(), *channels);
    stamp(RefreshStamp::publisherKey(shortName));
    emit channelsChanged();
}

void RefreshJob::onRefreshCategoryCompleted(ListRequests::Handle handle, const QString& channelId,
                                            const std::optional<FeedItem>& feed) {
    const bool last = answered(handle);
    // The feed may belong to a publisher that is no longer shown. The overlay and the table reload
    // apply only to the shown one, while storing and stamping happen either way.
    const bool shown = feed && feed->publisherName == m_publisher;
    if (last) {
        if (shown)
            emit textOverlay(localized("Refreshing completed!"));
        finishDownloading();
    }
    if (!feed)
        return;
    updateFeedItems(*feed, channelId);
    // The table reloads once, on the last answer of the refresh, not after every channel.
    if (shown && m_refreshCounter == 0)
        emit channelsChanged();
    // The stamp is written after the items are stored.
    stamp(RefreshStamp::channelKey(channelId));
}

// A single-channel refresh does not count towards the full refresh. It only adds its handle to
// m_single so that the destructor can cancel it. The row goes with the request as its extra value.
void RefreshJob::refreshOneCategory(qint64 row) {
    if (!gVars.database() || row < 0)
        return;
    const std::optional<ChannelRow> channel =
        ChannelQueries::channelAt(*gVars.database(), m_publisherId, row);
    if (!channel)
        return;
    const QString channelId = channel->id;
    // A fresh stamp reports completion without any request.
    if (isStampFresh(RefreshStamp::channelKey(channelId))) {
        emit textOverlay(localized("Refreshing completed!"));
        return;
    }
    emit spinnerOverlay(localized("Refreshing category..."));
    auto handle = std::make_shared<ListRequests::Handle>(0);
    *handle = m_requests.requestFeeds(m_publisher, feedsPath(m_publisher, channelId), channelId,
                                      row, [this, handle, channelId](const auto& feed) {
                                          onRefreshOneCategoryCompleted(*handle, channelId, feed);
                                      });
    m_single.insert(*handle);
    emit activityChanged(true);
}

void RefreshJob::onRefreshOneCategoryCompleted(ListRequests::Handle handle,
                                               const QString& channelId,
                                               const std::optional<FeedItem>& feed) {
    // The activity indicator is turned off even when the answer failed.
    m_single.remove(handle);
    emit activityChanged(false);
    if (!feed)
        return;
    stamp(RefreshStamp::channelKey(channelId));
    updateFeedItems(*feed, channelId);
    emit textOverlay(localized("Refreshing completed!"));
    emit itemsChanged();
    emit channelsChanged();
}

void RefreshJob::updateFeedItems(const FeedItem& feed, const QString& channelId) {
    if (!gVars.database())
        return;
    const int maxItems = LibraryQueries::maxItemsInChannel(gVars);
    const QString publisherId =
        LibraryQueries::getPublisherIdByShortName(*gVars.database(), feed.publisherName);
    ItemUpsert::storeChannelItems(*gVars.database(), feed.items,
                                  publisherId.isNull() ? QVariant() : QVariant(publisherId),
                                  channelId, maxItems);
    // Trims the channel to maxItems after the new items are in, using the device's cache folder
    // path.
    LibraryQueries::updateChannel(*gVars.database(), gVars.device().stringCachesPath, channelId,
                                  maxItems);
}
