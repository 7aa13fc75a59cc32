#pragma once

#include "browse/ListRequests.h"

#include <QObject>
#include <QSet>
#include <QString>

class GlobalVariables;

// Brings a publisher's channels, and the items of its channels, from the
// content server into the library: a full refresh asks for the channel list
// and for every stored channel whose stamp is stale in one pass; a
// single-channel refresh asks for one channel's items. Answers are merged,
// stored and stamped, so that a refresh within the hour asks for nothing.
//
// The job is the channel list's logic without its widgets: it says what to
// show through its signals. Only the requests of the running full refresh
// count towards `refreshCounter()`; stopping cancels exactly those, and the
// counter never goes below 0. An answer always stamps the publisher or
// channel it was asked for, whichever publisher is shown by then.
// Main thread only.
class RefreshJob : public QObject {
    Q_OBJECT
public:
    RefreshJob(GlobalVariables& gVars, ListRequests& requests, QObject* parent = nullptr);
    ~RefreshJob() override;

    // The publisher shown (its short name and its id in `Publishers`).
    void setPublisher(const QString& shortName, const QString& publisherId);
    QString stringPublisher() const { return m_publisher; }
    QString stringPublisherId() const { return m_publisherId; }

    // Starts a full refresh, or stops the running one.
    void refreshCategory();
    // Refreshes the items of the live channel at `row` (query order).
    void refreshOneCategory(qint64 row);
    // Stores a feed's items under `channelId` (at most "maxItemsInChannel")
    // and trims the channel.
    void updateFeedItems(const FeedItem& feed, const QString& channelId);

    qint64 refreshCounter() const { return m_refreshCounter; }
    bool isDownloading() const { return m_bDownloading; }

    QString channelsPath(const QString& shortName) const;
    QString feedsPath(const QString& shortName, const QString& channelId) const;

signals:
    void textOverlay(const QString& text);     // a text overlay for 2 seconds
    void spinnerOverlay(const QString& text);  // a spinning overlay for 2 seconds
    void activityChanged(bool animating);      // the shared activity indicator
    void downloadingChanged(bool downloading); // the refresh button: stop or refresh
    void channelsChanged();                    // the channel table must reload
    void itemsChanged();                       // the item list must reload

private:
    void onRefreshChannelsCompleted(ListRequests::Handle handle, const QString& shortName,
                                    const std::optional<QVariantList>& channels);
    void onRefreshCategoryCompleted(ListRequests::Handle handle, const QString& channelId,
                                    const std::optional<FeedItem>& feed);
    void onRefreshOneCategoryCompleted(ListRequests::Handle handle, const QString& channelId,
                                       const std::optional<FeedItem>& feed);
    // One answer of the running full refresh has come; true when it was the last.
    bool answered(ListRequests::Handle handle);
    void finishDownloading();
    bool isStampFresh(const QString& key) const;
    void stamp(const QString& key);

    GlobalVariables& gVars;
    ListRequests& m_requests;
    QString m_publisher;
    QString m_publisherId;
    qint64 m_refreshCounter = 0;
    bool m_bDownloading = false;
    QSet<ListRequests::Handle> m_pending; // requests of the running full refresh
    QSet<ListRequests::Handle> m_single;  // single-channel requests not yet answered
};
