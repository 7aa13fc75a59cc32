#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class HttpOperation;

// Runs HTTP operations in the order they were added, at most
// maxConcurrentOperationCount at once. The queue owns its operations;
// an operation leaves the queue (and is deleted later) when it finishes.
// cancelAllOperations() aborts them all and none of them reports anything.
// Main thread only.
class OperationQueue : public QObject {
    Q_OBJECT
public:
    explicit OperationQueue(int maxConcurrentOperationCount, QObject* parent = nullptr);
    ~OperationQueue() override;

    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const { return m_limit; }
    void addOperation(HttpOperation* operation);
    void cancelAllOperations();
    // Aborts one operation of this queue; it reports nothing and leaves the
    // queue. False when it is not (or no longer) in this queue.
    bool cancelOperation(HttpOperation* operation);
    // Operations that have not finished: running and waiting.
    int operationCount() const { return int(m_operations.size()); }
    int runningCount() const;

private:
    void startWaiting();
    void remove(HttpOperation* operation);

    int m_limit;
    QList<QPointer<HttpOperation>> m_operations;
};
