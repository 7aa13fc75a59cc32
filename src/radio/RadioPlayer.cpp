#include "radio/RadioPlayer.h"

RadioPlayer::RadioPlayer(const QString& url, QObject* parent)
    : LiveRadioPlayer(parent), m_url(url) {}

RadioPlayerDelegate* RadioPlayer::target() const {
    return dynamic_cast<RadioPlayerDelegate*>(m_delegate.data());
}

void RadioPlayer::setState(State state, ErrorCode error) {
    if (state == m_state && error == m_error)
        return;
    m_state = state;
    m_error = state == Error ? error : NoError;
    // A new connection has announced nothing yet: the song it names next is
    // news even when it is the one the last connection named.
    if (state == Connecting)
        m_title.clear();
    if (auto* d = target())
        d->radioStateChanged(this);
}

void RadioPlayer::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    if (auto* d = target())
        d->radioTitleChanged(this);
}

void RadioPlayer::setMetadata(const QString& name, const QString& genre, const QString& radioUrl) {
    m_name = name;
    m_genre = genre;
    m_radioUrl = radioUrl;
    if (auto* d = target())
        d->radioMetadataReady(this);
}

void RadioPlayer::releaseLater() {
    setDelegate(nullptr);
    shutdown();
    deleteLater();
}
