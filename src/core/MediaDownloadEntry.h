#pragma once

#include <QString>

// One article of a download-all list, as the media downloads read it. The
// list that builds the entries owns them and keeps their progress.
struct MediaDownloadEntry {
    QString guid;  // names the page (guid.html) and the recording (guid.mp3)
    QString html;  // page address; empty when the page is cached already
    QString image; // picture address; empty when the picture is cached already
    QString audio; // recording address
    // 0 waiting, between 0 and 1 downloading, 1 done, -1 failed; written by
    // the list's own progress handler.
    double precent = 0;
    // The recording arrives without an announced length: in progress, by
    // how much unknown. Never a failure.
    bool lengthUnknown = false;
};
