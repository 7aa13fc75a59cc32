/*
 * Turns the system's reachability and transport medium into a status for one host, after loading a
 * reachability back end on first use. start() connects to the system's change signals and queues a
 * first update; update() recomputes the status and emits statusChanged only for a known status
 * that differs from the last one reported. stop() disconnects, and m_started makes any update that
 * is still queued do nothing.
 */
#include "platform/NetworkReachabilityWatcher.h"

#include <QHostAddress>

namespace {
// When no back end loads, instance() stays null and callers report Unknown.
QNetworkInformation* networkInformation() {
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    return QNetworkInformation::instance();
}
} // namespace

NetworkReachabilityWatcher::NetworkReachabilityWatcher(const QString& host, QObject* parent)
    : ReachabilityWatcher(parent), m_host(host) {}

NetworkReachabilityWatcher::~NetworkReachabilityWatcher() = default;

bool NetworkReachabilityWatcher::isLocalHost(const QString& host) {
    if (host.compare("localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    if (address.isNull())
        return false;
    if (address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast())
        return true;
    for (const char* subnet : {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"})
        if (address.isInSubnet(QHostAddress::parseSubnet(subnet)))
            return true;
    return false;
}

ReachabilityWatcher::Status
NetworkReachabilityWatcher::statusFor(QNetworkInformation::Reachability reachability,
                                      QNetworkInformation::TransportMedium medium,
                                      bool hostIsLocal) {
    using R = QNetworkInformation::Reachability;
    // Online with a wired or Wi-Fi medium maps to ReachableViaWiFi; only a cellular medium gives
    // ReachableViaWWAN.
    const Status reachable = medium == QNetworkInformation::TransportMedium::Cellular
                                 ? Status::ReachableViaWWAN
                                 : Status::ReachableViaWiFi;
    switch (reachability) {
    case R::Online:
        return reachable;
    case R::Local:
    case R::Site:
        return hostIsLocal ? reachable : Status::NotReachable;
    case R::Disconnected:
        // Loopback needs no network.
        return hostIsLocal ? Status::ReachableViaWiFi : Status::NotReachable;
    // Unknown falls out of the switch to the Unknown result.
    case R::Unknown:
        break;
    }
    return Status::Unknown;
}

ReachabilityWatcher::Status NetworkReachabilityWatcher::currentStatus() const {
    QNetworkInformation* info = networkInformation();
    if (!info)
        return Status::Unknown;
    return statusFor(info->reachability(), info->transportMedium(), isLocalHost(m_host));
}

void NetworkReachabilityWatcher::start() {
    if (m_started)
        return;
    m_started = true;
    // Resetting here makes the first known status be reported after every start, even if it equals
    // what was reported before a stop.
    m_reported = Status::Unknown;
    if (QNetworkInformation* info = networkInformation()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                &NetworkReachabilityWatcher::update);
        connect(info, &QNetworkInformation::transportMediumChanged, this,
                &NetworkReachabilityWatcher::update);
    }
    // The first report comes from the event loop, as later ones do.
    QMetaObject::invokeMethod(this, &NetworkReachabilityWatcher::update, Qt::QueuedConnection);
}

void NetworkReachabilityWatcher::stop() {
    if (!m_started)
        return;
    m_started = false;
    if (QNetworkInformation* info = QNetworkInformation::instance())
        disconnect(info, nullptr, this, nullptr);
}

void NetworkReachabilityWatcher::update() {
    if (!m_started)
        return;
    const Status status = currentStatus();
    // Unknown is never reported, so listeners keep the last known status while the system is
    // unsure.
    if (status == Status::Unknown || status == m_reported)
        return;
    m_reported = status;
    emit statusChanged();
}
