#pragma once

#include "radio/RadioPlayer.h"
#include "radio/RadioStreamWorker.h"

#include <functional>
#include <map>
#include <memory>

class AudioOutputQueue;
class AudioSink;

// The radio kit's player on FFmpeg: the HTTP/ICY player (web addresses,
// playlists, ICY titles) or the MMS player (mms:// tried as mmsh:// then
// mmst://). Each play() makes a new connection on a worker thread; its
// events come back as queued calls and drive the states: Connecting, then
// Buffering once the stream is open, Playing once enough sound is queued
// (Buffering again when it runs dry), Error with a code, Stopped on pause().
// Sound goes through a sink of the platform.
class StreamRadioPlayer : public RadioPlayer {
    Q_OBJECT
public:
    using Mode = RadioStreamWorker::Mode;
    using SinkFactory = std::function<std::unique_ptr<AudioSink>()>;

    StreamRadioPlayer(Mode mode, const QString& url, SinkFactory makeSink,
                      QObject* parent = nullptr);
    ~StreamRadioPlayer() override;

    Mode mode() const { return m_mode; }
    void play() override;
    void pause() override;
    void shutdown() override;
    bool isShutDown() const override { return m_shutDown; }
    bool isMmsPlayer() const override { return m_mode == Mode::Mms; }
    int enableLevelMetering(bool* error) override;
    QVector<Level> currentLevelMeterDB(bool* error) const override;

    // Deletes the player once its worker has ended (at once when none runs),
    // so that the destructor never waits for the network.
    void releaseLater() override;
    bool isConnectionRunning() const { return m_worker != nullptr; }

private:
    void stopConnection();
    void handle(quint64 connection, const RadioStreamWorker::Event& event);
    // Reports `state` from the event loop, unless another connection began meanwhile.
    void postState(State state, ErrorCode error = NoError);

    Mode m_mode;
    SinkFactory m_makeSink;
    std::unique_ptr<AudioSink> m_sink;
    std::shared_ptr<AudioOutputQueue> m_queue;
    std::unique_ptr<RadioStreamWorker> m_worker;
    // Connections ended but not yet joined: their threads finish on their own.
    std::map<quint64, std::unique_ptr<RadioStreamWorker>> m_ending;
    quint64 m_connection = 0;
    bool m_shutDown = false;
    bool m_releaseWhenIdle = false;
    bool m_sinkStarted = false;
};
