#include "platform/MprisPlayerAdaptor.h"

#include "platform/MprisService.h"

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return m_service->isPlaying() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return {{"mpris:trackid",
             QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
}

void MprisPlayerAdaptor::Play() {
    m_service->deliver(RemoteControlEvent::Play);
}
void MprisPlayerAdaptor::Pause() {
    m_service->deliver(RemoteControlEvent::Pause);
}
void MprisPlayerAdaptor::PlayPause() {
    m_service->deliver(RemoteControlEvent::TogglePlayPause);
}
void MprisPlayerAdaptor::Stop() {
    m_service->deliver(RemoteControlEvent::Stop);
}
void MprisPlayerAdaptor::Next() {
    m_service->deliver(RemoteControlEvent::NextTrack);
}
void MprisPlayerAdaptor::Previous() {
    m_service->deliver(RemoteControlEvent::PreviousTrack);
}
