#pragma once

#include "core/FeedItem.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

// The list requests a refresh sends, one by one and each cancellable on its
// own (so stopping one refresh leaves other screens' requests running).
// Answers arrive on the main thread, never inside the call that sent the
// request; a failed request answers nothing; a cancelled one never answers.
class ListRequests {
public:
    using Handle = quint64; // 0 is never a valid handle
    using ChannelsDone = std::function<void(const std::optional<QVariantList>& channels)>;
    using FeedsDone = std::function<void(const std::optional<FeedItem>& feed)>;

    virtual ~ListRequests() = default;

    // A reply that must be a JSON array (a publisher's channels).
    virtual Handle requestChannels(const QString& path, ChannelsDone done) = 0;
    // A channel's items; the feed carries `publisherName`, `channelId` and
    // `index` as given here.
    virtual Handle requestFeeds(const QString& publisherName, const QString& path,
                                const QString& channelId, const QVariant& index,
                                FeedsDone done) = 0;
    virtual void cancel(Handle handle) = 0;
};
