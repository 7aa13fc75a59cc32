#pragma once

#include "browse/ListRequests.h"

#include <QList>
#include <QStringList>

// The seam of the list requests, answered by the test in any order it likes:
// each request is recorded, and answer*() delivers its reply (also after a
// cancel, to play a reply that was already on its way).
class ScriptedRequests : public ListRequests {
public:
    struct Request {
        Handle handle = 0;
        QString kind; // "channels" or "feeds"
        QString path;
        QString publisherName;
        QString channelId;
        QVariant index;
        ChannelsDone channelsDone;
        FeedsDone feedsDone;
        bool cancelled = false;
        bool answered = false;
    };

    Handle requestChannels(const QString& path, ChannelsDone done) override {
        Request r;
        r.handle = ++m_next;
        r.kind = "channels";
        r.path = path;
        r.channelsDone = std::move(done);
        requests << r;
        return r.handle;
    }
    Handle requestFeeds(const QString& publisherName, const QString& path, const QString& channelId,
                        const QVariant& index, FeedsDone done) override {
        Request r;
        r.handle = ++m_next;
        r.kind = "feeds";
        r.path = path;
        r.publisherName = publisherName;
        r.channelId = channelId;
        r.index = index;
        r.feedsDone = std::move(done);
        requests << r;
        return r.handle;
    }
    void cancel(Handle handle) override {
        for (Request& r : requests)
            if (r.handle == handle)
                r.cancelled = true;
    }

    Request& byChannel(const QString& channelId) {
        for (Request& r : requests)
            if (r.kind == "feeds" && r.channelId == channelId && !r.answered)
                return r;
        return requests.last();
    }
    Request& channelsRequest() {
        for (Request& r : requests)
            if (r.kind == "channels" && !r.answered)
                return r;
        return requests.last();
    }
    void answerChannels(Request& r, const std::optional<QVariantList>& channels) {
        r.answered = true;
        r.channelsDone(channels);
    }
    void answerFeeds(Request& r, const std::optional<FeedItem>& feed) {
        r.answered = true;
        r.feedsDone(feed);
    }
    // A feed as the client makes it: the request's own publisher and channel.
    static FeedItem feedFor(const Request& r, const QVariantList& items) {
        FeedItem feed;
        feed.publisherName = r.publisherName;
        feed.channelId = r.channelId;
        feed.objectIndex = r.index;
        feed.items = items;
        return feed;
    }
    QStringList summary() const {
        QStringList out;
        for (const Request& r : requests)
            out << r.kind + (r.channelId.isEmpty() ? QString() : ":" + r.channelId) +
                       (r.cancelled ? " cancelled" : "");
        return out;
    }

    QList<Request> requests;

private:
    Handle m_next = 0;
};
