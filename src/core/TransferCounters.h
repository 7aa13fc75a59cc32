#pragma once

#include <QPointer>
#include <QtGlobal>

class GlobalVariables;
class OperationQueue;

// How much content transfer is under way, and the queues it runs on.
struct TransferCounters {
    // A count anyone may read; only the shared state changes it, through its
    // increase/decrease functions, which never take it below 0.
    class Count {
    public:
        Count() = default;
        Count(const Count&) = default;
        operator qint64() const { return m_value; }

    private:
        friend class GlobalVariables;
        Count& operator=(const Count&) = default;
        qint64 m_value = 0;
    };

    Count downloadCounter;       // running content requests
    Count backgroundTaskCounter; // streamed audio downloads
    // Media downloads and list requests; each is made on first use.
    QPointer<OperationQueue> queueDownloadMedia;
    QPointer<OperationQueue> queueDownloadCategory;
};
