#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class ContentNetwork;
class OperationQueue;

// What the content clients are handed: the network they send on, the
// content sites they address (and the switch to another after a failure),
// the cache folder they store in, and the request counter with the list and
// media queues. Main thread only.
class ContentServices {
public:
    virtual ~ContentServices() = default;

    virtual ContentNetwork& network() = 0;
    // The content server's address that list requests start with.
    virtual QString contentAddress() const = 0;
    // The content sites, main first.
    virtual QStringList sites() const = 0;
    virtual void switchToSite(const QString& site) = 0;
    // Ends with "/".
    virtual QString cacheFolder() const = 0;

    // Running content requests: raised when one is made, lowered when it ends.
    virtual void raiseRequestCounter() = 0;
    virtual void lowerRequestCounter(qint64 by = 1) = 0;
    virtual QPointer<OperationQueue>& listQueue() = 0;
    virtual QPointer<OperationQueue>& mediaQueue() = 0;
};
