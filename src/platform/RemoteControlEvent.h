#pragma once

// A remote-control event (media keys, headset, the desktop's media controls)
// with fixed numbers, which the screens map onto their buttons.
struct RemoteControlEvent {
    enum class Type { Touches = 0, Motion = 1, RemoteControl = 2 };
    enum Subtype {
        None = 0,
        Play = 100,
        Pause = 101,
        Stop = 102,
        TogglePlayPause = 103,
        NextTrack = 104,
        PreviousTrack = 105,
        BeginSeekingBackward = 106,
        EndSeekingBackward = 107,
        BeginSeekingForward = 108,
        EndSeekingForward = 109,
    };

    Type type = Type::RemoteControl;
    int subtype = None;
};
