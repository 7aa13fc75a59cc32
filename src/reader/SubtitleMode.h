#pragma once

#include "reader/SubtitlePart.h"

#include <QString>

// The four ways the video's subtitles show, kept in the setting
// "system"/"videoTranslation": both lines, English, the translation, none.
class SubtitleMode {
public:
    enum Mode { Both = 0, English = 1, Translation = 2, None = 3 };

    static constexpr const char* kSettingGroup = "system";
    static constexpr const char* kSettingKey = "videoTranslation";
    // A speaker label before the first ":" of a translation line is not
    // shown when it is at most this long.
    static constexpr int kSpeakerLabelMaxLength = 59;

    // 0 to 1, 1 to 2, 2 to 3, anything else to 0.
    static int next(int mode);
    // The mode button's image: "btnTranslate", "btnEnglish", "btnChinese",
    // "btnNoTranslation" ("btnTranslate" for an unknown mode).
    static QString buttonImage(int mode);
    // A name of the mode for screen readers.
    static QString accessibleName(int mode);

    // The translation line without its speaker label: the text before the
    // first ":" goes with that ":" when it is at most 59 characters long.
    // That takes the hours of a clock time as well ("10:30 ..."), which is
    // what stored subtitles are written for.
    static QString shownTranslation(const QString& translation);
    // What the label shows for `part` in `mode` (an unknown mode shows both,
    // as its button does).
    static QString text(int mode, const SubtitlePart& part);
};
