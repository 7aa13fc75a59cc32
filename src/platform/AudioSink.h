#pragma once

#include "platform/AudioFormat.h"

#include <functional>
#include <memory>

class AudioOutputQueue;

// Where decoded sound goes. Playback logic talks only to this interface, so a
// test can play through SilentAudioSink on a ManualClock and see positions
// advance exactly as the clock does.
//
// The sink pulls PCM from an AudioOutputQueue whose format is format(). All
// calls, and the drained handler, happen on the main thread.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    // The format the sink plays; the decoder converts to it.
    virtual AudioFormat format() const = 0;
    // Starts pulling from `queue` (replacing any earlier one); played frames
    // count from 0 again.
    virtual void start(std::shared_ptr<AudioOutputQueue> queue) = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Stops pulling and drops what the device still holds.
    virtual void stop() = 0;
    // Started and neither suspended, stopped nor drained.
    virtual bool isRunning() const = 0;
    // Frames heard since start(): read from the queue less what the device
    // still holds. Frozen while suspended, after stop() and once drained.
    virtual qint64 playedFrames() = 0;

    // Called once the queue is marked ended and everything in it was played;
    // the sink is then stopped. The handler may delete the sink's owner only
    // through deleteLater().
    void setDrainedHandler(std::function<void()> handler) { m_drained = std::move(handler); }

protected:
    void notifyDrained() {
        if (m_drained)
            m_drained();
    }

private:
    std::function<void()> m_drained;
};
