#pragma once

#include <QString>

// One line of a video's subtitles: the time span in which it shows and its
// English and translated texts (empty when the document has no such line).
struct SubtitlePart {
    int index = 0;    // the time line's index in the document, from 0
    QString kIndex;   // the same as text ("%d")
    float kStart = 0; // seconds
    float kEnd = 0;   // seconds
    QString kText;    // the English line
    QString kTranslationLanguage;
    QString kTranslationText;

    bool operator==(const SubtitlePart&) const = default;
};
