/*
 * Holds at most one AudioFileEngine at a time. A sound that ends successfully is reported as
 * finishedPlaying.
 */
#include "reader/WordSoundPlayer.h"

#include "core/GlobalVariables.h"
#include "reader/AudioFileEngine.h"

#include <QFileInfo>

WordSoundPlayer::WordSoundPlayer(GlobalVariables& globals, QObject* parent)
    : QObject(parent), gVars(globals) {}

WordSoundPlayer::~WordSoundPlayer() = default;

void WordSoundPlayer::playSound(const QString& path) {
    // A path that is not a file returns early and leaves the current sound playing.
    if (!QFileInfo(path).isFile())
        return;
    if (m_player)
        m_player->stop();
    // The old player is stopped and released before the new file is opened, so a file that fails
    // to open leaves no player.
    m_player.reset();
    auto engine =
        std::make_unique<AudioFileEngine>(path, AudioFileEngine::platformSink(gVars.platform()));
    if (!engine->isOpen())
        return;
    engine->setFinishedHandler([this](bool successfully) {
        if (successfully)
            emit finishedPlaying();
    });
    m_player = std::move(engine);
    m_player->play();
}

bool WordSoundPlayer::isPlaying() const {
    return m_player && m_player->isPlaying();
}
