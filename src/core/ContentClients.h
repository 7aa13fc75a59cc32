#pragma once

#include "core/ContentServices.h"
#include "core/DownloadClient.h"
#include "core/ListClient.h"
#include "core/PictureClient.h"

class GlobalVariables;

// The shared state's content clients, handed the shared state's network,
// sites, cache folder, counter and queues.
class ContentClients : private ContentServices {
public:
    explicit ContentClients(GlobalVariables& gVars);
    ~ContentClients() override;

    ListClient& lists() { return m_lists; }
    DownloadClient& downloads() { return m_downloads; }
    PictureClient& pictures() { return m_pictures; }
    // Switches to the other site after a transport failure of a content-site
    // request; true when it switched.
    bool changeBackupServer(const RequestError& error);

private:
    ContentNetwork& network() override;
    QString contentAddress() const override;
    QStringList sites() const override;
    void switchToSite(const QString& site) override;
    QString cacheFolder() const override;
    void raiseRequestCounter() override;
    void lowerRequestCounter(qint64 by) override;
    QPointer<OperationQueue>& listQueue() override;
    QPointer<OperationQueue>& mediaQueue() override;

    GlobalVariables& gVars;
    ListClient m_lists;
    DownloadClient m_downloads;
    PictureClient m_pictures;
};
