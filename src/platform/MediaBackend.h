#pragma once

// Qt 6.4 picks its GStreamer media back end on Linux unless told otherwise;
// our video player is built for the FFmpeg one. The choice is read once, at
// the first use of Qt Multimedia (sound devices included), so this runs at
// the very start of the process.
class MediaBackend {
public:
    static constexpr const char* kVariable = "QT_MEDIA_BACKEND";
    static constexpr const char* kBackend = "ffmpeg";

    // Chooses FFmpeg unless the environment already names a back end.
    static void chooseBeforeUse();
};
