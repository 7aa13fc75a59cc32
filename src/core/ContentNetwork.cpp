/*
 * Keeps one network manager per shared state, held as a named direct child. Operations are created
 * on that manager, and the network owns the queues and the detached operations, so they all go
 * away with the shared state.
 */
#include "core/ContentNetwork.h"

#include "core/GlobalVariables.h"
#include "core/HttpOperation.h"
#include "core/OperationQueue.h"

#include <QNetworkAccessManager>

ContentNetwork::ContentNetwork(GlobalVariables& gVars)
    : QObject(&gVars), m_gVars(gVars), m_manager(std::make_unique<QNetworkAccessManager>()) {
    setObjectName("contentNetwork");
}

ContentNetwork::~ContentNetwork() {
    // Queues and operations abort their replies while the manager still exists.
    const QObjectList owned = children();
    for (QObject* child : owned)
        delete child;
}

ContentNetwork* ContentNetwork::of(GlobalVariables* gVars) {
    if (!gVars)
        return nullptr;
    auto* network = gVars->findChild<ContentNetwork*>("contentNetwork", Qt::FindDirectChildrenOnly);
    return network ? network : new ContentNetwork(*gVars);
}

HttpOperation* ContentNetwork::makeOperation(const QNetworkRequest& request) {
    return new HttpOperation(*m_manager, m_gVars.clock(), request, this);
}

void ContentNetwork::startDetached(HttpOperation* operation) {
    operation->setParent(this);
    connect(operation, &HttpOperation::finished, operation, &QObject::deleteLater);
    operation->start();
}

OperationQueue* ContentNetwork::queue(QPointer<OperationQueue>& field, int limit) {
    // A QPointer clears itself when its queue is destroyed, so a fresh queue is made in that case.
    if (!field)
        field = new OperationQueue(limit, this);
    return field;
}
