#include "reader/WordSoundPlayer.h"

#include "core/GlobalVariables.h"
#include "platform/SilentAudioSink.h"
#include "reader/AudioFileEngine.h"

#include <QFileInfo>

WordSoundPlayer::WordSoundPlayer(GlobalVariables& globals, QObject* parent)
    : QObject(parent), gVars(globals) {}

WordSoundPlayer::~WordSoundPlayer() = default;

void WordSoundPlayer::playSound(const QString& path) {
    if (!QFileInfo(path).isFile())
        return;
    if (m_player)
        m_player->stop();
    m_player.reset();
    const Platform& platform = gVars.platform();
    std::unique_ptr<AudioSink> sink = platform.makeAudioSink
                                          ? platform.makeAudioSink()
                                          : std::make_unique<SilentAudioSink>(gVars.clock());
    auto engine = std::make_unique<AudioFileEngine>(path, std::move(sink));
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
