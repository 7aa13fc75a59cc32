/*
 * Keeps HTTP operations in the order they were added and starts waiting ones whenever a slot
 * frees. Slots are checked after an add, a finish, a cancel and a limit change. Each added
 * operation is reparented to the queue, then removed and deleted later once it finishes or is
 * cancelled.
 */
#include "core/OperationQueue.h"

#include "core/HttpOperation.h"

// A limit below 1 is raised to 1, so at least one operation can run.
OperationQueue::OperationQueue(int maxConcurrentOperationCount, QObject* parent)
    : QObject(parent), m_limit(std::max(1, maxConcurrentOperationCount)) {}

OperationQueue::~OperationQueue() {
    cancelAllOperations();
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    m_limit = std::max(1, count);
    startWaiting();
}

void OperationQueue::addOperation(HttpOperation* operation) {
    if (!operation || m_operations.contains(operation))
        return;
    operation->setParent(this);
    connect(operation, &HttpOperation::finished, this, [this, operation] { remove(operation); });
    m_operations.append(operation);
    startWaiting();
}

int OperationQueue::runningCount() const {
    int running = 0;
    for (const auto& op : m_operations)
        if (op && op->isStarted())
            ++running;
    return running;
}

void OperationQueue::startWaiting() {
    int running = runningCount();
    // Walks a copy, so changes to the list while an operation starts leave the loop intact.
    // Example: with limit 2, three waiting and none running, two start and the third waits for a
    // finish.
    for (const auto& op : QList(m_operations)) {
        if (running >= m_limit)
            break;
        if (op && !op->isStarted()) {
            ++running;
            op->start();
        }
    }
}

void OperationQueue::remove(HttpOperation* operation) {
    m_operations.removeAll(operation);
    operation->deleteLater();
    startWaiting();
}

void OperationQueue::cancelAllOperations() {
    const auto operations = m_operations;
    m_operations.clear();
    for (const auto& op : operations) {
        if (!op)
            continue;
        // Disconnected before the cancel, so a finished signal no longer reaches remove for an
        // operation already taken out.
        op->disconnect(this);
        op->cancel();
        op->deleteLater();
    }
}

bool OperationQueue::cancelOperation(HttpOperation* operation) {
    if (!operation || !m_operations.contains(operation))
        return false;
    m_operations.removeAll(operation);
    operation->disconnect(this);
    operation->cancel();
    operation->deleteLater();
    startWaiting();
    return true;
}
