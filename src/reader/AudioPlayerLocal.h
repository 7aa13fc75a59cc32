#pragma once

#include "reader/AudioBase.h"

class AudioFileEngine;

// Plays the recording's cache file. When the file is missing or cannot be
// decoded there is no file player: start, pause, stop and seeks do nothing
// and the times read 0, without a message.
class AudioPlayerLocal : public AudioBase {
    Q_OBJECT
public:
    AudioPlayerLocal(GlobalVariables& gVars, const QString& url, const QString& guid,
                     QObject* parent = nullptr);
    ~AudioPlayerLocal() override;

    void start() override;
    void stop() override;
    void pause() override;
    bool isPlaying() const override;
    bool isPaused() const override { return !isPlaying(); }
    float getDruation() override;
    float getCurrentTime() override;
    float getDownloadPrecent() override { return 0; }
    void seekToTime(double seconds) override;
    void setDelegate(AudioPlayerDelegate* delegate) override;

    // The file player, or null without one.
    AudioFileEngine* engine() const { return m_player; }

private:
    AudioFileEngine* m_player = nullptr; // a child of this object
    AudioPlayerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
};
