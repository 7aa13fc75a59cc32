/*
 * Adapts an AudioFileEngine that plays the cache file to the AudioBase interface. Each call goes
 * to the engine when there is one, and otherwise does nothing or reads 0. The engine's finish
 * notice reaches the delegate given to setDelegate only while the QObject behind that delegate is
 * alive.
 */
#include "reader/AudioPlayerLocal.h"

#include "core/GlobalVariables.h"
#include "reader/AudioFileEngine.h"

#include <QFileInfo>

AudioPlayerLocal::AudioPlayerLocal(GlobalVariables& globals, const QString& url,
                                   const QString& guid, QObject* parent)
    : AudioBase(globals, url, guid, parent) {
    if (filePath().isEmpty() || !QFileInfo(filePath()).isFile())
        return;
    auto* engine =
        new AudioFileEngine(filePath(), AudioFileEngine::platformSink(gVars.platform()), this);
    // An engine that did not open is deleted at once and m_player stays null.
    if (!engine->isOpen()) {
        delete engine;
        return;
    }
    m_player = engine;
    // The engine is a child of this object, so the handler never outlives the this it captures.
    m_player->setFinishedHandler([this](bool successfully) {
        if (m_delegate && m_delegateGuard)
            m_delegate->audioPlayerDidFinishPlaying(this, successfully);
    });
}

AudioPlayerLocal::~AudioPlayerLocal() {
    if (m_player && m_player->isPlaying())
        m_player->stop();
}

void AudioPlayerLocal::start() {
    if (m_player)
        m_player->play();
}

void AudioPlayerLocal::stop() {
    if (m_player)
        m_player->stop();
}

void AudioPlayerLocal::pause() {
    if (m_player)
        m_player->pause();
}

bool AudioPlayerLocal::isPlaying() const {
    return m_player && m_player->isPlaying();
}

float AudioPlayerLocal::getDruation() {
    return m_player ? float(m_player->duration()) : 0.0f;
}

float AudioPlayerLocal::getCurrentTime() {
    return m_player ? float(m_player->currentTime()) : 0.0f;
}

void AudioPlayerLocal::seekToTime(double seconds) {
    if (m_player)
        m_player->setCurrentTime(seconds);
}

void AudioPlayerLocal::setDelegate(AudioPlayerDelegate* delegate) {
    m_delegate = delegate;
    // A delegate that is not a QObject casts to null, and then the finish handler never calls it.
    m_delegateGuard = dynamic_cast<QObject*>(delegate);
}
