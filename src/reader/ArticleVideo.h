#pragma once

#include <QString>

class GlobalVariables;

// Where an article's video and its subtitles are asked for.
class ArticleVideo {
public:
    // The video of an item comes from its recording's address, not from its
    // own video field: "<path>_<variant>" (exactly one "_") gives
    // "<path>.mp4"; any other address has every ".mp3" replaced by ".mp4".
    static QString videoAddress(const QString& audio);
    // The subtitle request, relative to the content server:
    // "feeds.php?guid=..&language=..&channel=..&version=..&format=raw&model=..",
    // every value percent-encoded.
    static QString subtitlePath(const GlobalVariables& gVars, const QString& guid,
                                const QString& channelId);
};
