#pragma once

#include <QObject>
#include <QString>
#include <memory>

class AudioFileEngine;
class GlobalVariables;

// Plays one word's sound file through the platform's sound output (a silent
// sink on the clock where there is none). A new sound stops and releases the
// previous one; a file that cannot be decoded leaves no player. Main thread.
class WordSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit WordSoundPlayer(GlobalVariables& gVars, QObject* parent = nullptr);
    ~WordSoundPlayer() override;

    void playSound(const QString& path);
    bool isPlaying() const;
    // The current player, or null.
    AudioFileEngine* player() const { return m_player.get(); }

signals:
    // The sound played to its end.
    void finishedPlaying();

private:
    GlobalVariables& gVars;
    std::unique_ptr<AudioFileEngine> m_player;
};
