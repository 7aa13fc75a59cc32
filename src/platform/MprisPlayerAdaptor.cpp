/*
 * Answers the D-Bus player interface by passing every property read and method call to the
 * MprisService. Capability and status reads return the service's current answers. Transport
 * methods become RemoteControlEvent values delivered through the service. Seeks and positions go
 * to the service's own handlers, and its seeked signal is sent out on the bus as Seeked.
 */
#include "platform/MprisPlayerAdaptor.h"

#include "platform/MprisService.h"

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), m_service(service) {
    // Connecting here forwards every seek the service reports as the bus signal Seeked.
    connect(service, &MprisService::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const {
    // The service's status value is turned into its bus text by statusText.
    return MprisService::statusText(m_service->playbackStatus());
}

bool MprisPlayerAdaptor::canPlay() const {
    return m_service->canPlay();
}

bool MprisPlayerAdaptor::canPause() const {
    return m_service->canPause();
}

bool MprisPlayerAdaptor::canGoNext() const {
    return m_service->canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    return m_service->canGoPrevious();
}

bool MprisPlayerAdaptor::canSeek() const {
    return m_service->canSeek();
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return m_service->metadata();
}

qlonglong MprisPlayerAdaptor::position() const {
    return m_service->position();
}

void MprisPlayerAdaptor::Seek(qlonglong offset) {
    m_service->seekBy(offset);
}

// Only the object path text of the track id reaches the service.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    m_service->setPosition(trackId.path(), position);
}

void MprisPlayerAdaptor::Play() {
    m_service->deliver(RemoteControlEvent::Play);
}
void MprisPlayerAdaptor::Pause() {
    m_service->deliver(RemoteControlEvent::Pause);
}
void MprisPlayerAdaptor::PlayPause() {
    // Play/pause is sent as a single toggle event, and the receiver picks the state.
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
