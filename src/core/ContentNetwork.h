#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class GlobalVariables;
class HttpOperation;
class OperationQueue;
class QNetworkAccessManager;
class QNetworkRequest;

// The content clients' one QNetworkAccessManager (main thread), the owner of
// their queues and of the operations that run outside a queue. It lives as a
// child of the shared state; going away, it aborts every reply before the
// manager itself goes.
class ContentNetwork : public QObject {
    Q_OBJECT
public:
    // Created on first use; nullptr without a shared state.
    static ContentNetwork* of(GlobalVariables* gVars);
    ~ContentNetwork() override;

    QNetworkAccessManager& manager() { return *m_manager; }
    // A new operation on the shared state's clock, not started: hand it to a
    // queue, or to startDetached(), which runs it and deletes it once finished.
    HttpOperation* makeOperation(const QNetworkRequest& request);
    void startDetached(HttpOperation* operation);
    // The queue kept in `field`, created with `limit` when there is none.
    OperationQueue* queue(QPointer<OperationQueue>& field, int limit);

private:
    explicit ContentNetwork(GlobalVariables& gVars);

    GlobalVariables& m_gVars;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
