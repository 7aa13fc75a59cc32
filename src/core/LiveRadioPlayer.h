#pragma once

#include <QObject>

// The live radio's player as other players see it: the article screen stops
// it before its own playback. The radio's streaming player implements it and
// the shared state holds the one that plays (GlobalVariables::radioPlayer).
// Main thread only.
class LiveRadioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void pause() = 0;
    virtual void stopRecording() = 0;
    virtual void shutdown() = 0;
    // The receiver of the player's reports; none stops them.
    virtual void setDelegate(QObject* delegate) = 0;
};
