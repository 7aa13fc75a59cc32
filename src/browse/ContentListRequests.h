#pragma once

#include "browse/ListRequests.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class HttpOperation;
class ListClient;

// The list requests of the content client `lists`, on its list queue (at most
// three at a time, counted in the network-activity counter, with the
// fail-over to the other site). Answers for a request stop when this object
// goes away; `lists` must outlive it.
class ContentListRequests : public QObject, public ListRequests {
    Q_OBJECT
public:
    explicit ContentListRequests(ListClient& lists, QObject* parent = nullptr)
        : QObject(parent), m_lists(lists) {}
    ~ContentListRequests() override;

    Handle requestChannels(const QString& path, ChannelsDone done) override;
    Handle requestFeeds(const QString& publisherName, const QString& path, const QString& channelId,
                        const QVariant& index, FeedsDone done) override;
    void cancel(Handle handle) override;

private:
    Handle remember(HttpOperation* operation);
    void forget(Handle handle) { m_operations.remove(handle); }

    ListClient& m_lists;
    Handle m_next = 0;
    QHash<Handle, QPointer<HttpOperation>> m_operations;
};
