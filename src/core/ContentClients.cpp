/*
 * Adapts the shared GlobalVariables state to the ContentServices interface. The list, download and
 * picture clients are each built on this object, and the counter, queue, site and folder calls
 * forward to the shared state.
 */
#include "core/ContentClients.h"

#include "core/ContentNetwork.h"
#include "core/GlobalVariables.h"

ContentClients::ContentClients(GlobalVariables& g)
    : gVars(g), m_lists(*this), m_downloads(*this), m_pictures(*this) {}

ContentClients::~ContentClients() = default;

bool ContentClients::changeBackupServer(const RequestError& error) {
    return ListClient::changeBackupServer(*this, error);
}

ContentNetwork& ContentClients::network() {
    return *ContentNetwork::of(&gVars);
}

QString ContentClients::contentAddress() const {
    return gVars.sites().stringQuilloryUrl;
}

QStringList ContentClients::sites() const {
    return gVars.sites().alternativeSites;
}

void ContentClients::switchToSite(const QString& site) {
    gVars.loadSetting(site);
}

QString ContentClients::cacheFolder() const {
    return gVars.device().stringCachesPath;
}

void ContentClients::raiseRequestCounter() {
    gVars.increaseDownloadCounter();
}

void ContentClients::lowerRequestCounter(qint64 by) {
    gVars.decreaseDownloadCounter(by);
}

QPointer<OperationQueue>& ContentClients::listQueue() {
    return gVars.counters().queueDownloadCategory;
}

QPointer<OperationQueue>& ContentClients::mediaQueue() {
    return gVars.counters().queueDownloadMedia;
}
