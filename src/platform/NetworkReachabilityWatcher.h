#pragma once

#include "platform/PlatformServices.h"

#include <QNetworkInformation>

// Reachability of a host from QNetworkInformation. Online counts as
// reachable, over the cellular network when the transport is cellular and
// over Wi-Fi otherwise (wired included). A host on this machine or the local
// network also counts as reachable while only the local network is up. When
// the system reports nothing (no back end, or an unknown state) the status is
// Unknown and no change is reported: readers treat that as working, not
// cellular. Reports arrive on the main thread; start() reports the first
// known status once.
class NetworkReachabilityWatcher : public ReachabilityWatcher {
    Q_OBJECT
public:
    explicit NetworkReachabilityWatcher(const QString& host, QObject* parent = nullptr);
    ~NetworkReachabilityWatcher() override;

    void start() override;
    void stop() override;
    Status currentStatus() const override;

    static Status statusFor(QNetworkInformation::Reachability reachability,
                            QNetworkInformation::TransportMedium medium, bool hostIsLocal);
    // Loopback, private, link-local addresses and "localhost".
    static bool isLocalHost(const QString& host);

private:
    void update();

    QString m_host;
    bool m_started = false;
    Status m_reported = Status::Unknown;
};
