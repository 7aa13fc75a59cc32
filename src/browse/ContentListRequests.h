#pragma once

#include "browse/ListRequests.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class HttpOperation;

// The list requests of the content client, on its list queue (at most three
// at a time, counted in the network-activity counter, with the fail-over to
// the other site). Answers for a request stop when this object goes away.
class ContentListRequests : public QObject, public ListRequests {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ContentListRequests() override;

    Handle requestChannels(const QString& path, ChannelsDone done) override;
    Handle requestFeeds(const QString& publisherName, const QString& path, const QString& channelId,
                        const QVariant& index, FeedsDone done) override;
    void cancel(Handle handle) override;

private:
    Handle remember(HttpOperation* operation, std::function<void()> failNow);
    void forget(Handle handle) { m_operations.remove(handle); }

    Handle m_next = 0;
    QHash<Handle, QPointer<HttpOperation>> m_operations;
};
