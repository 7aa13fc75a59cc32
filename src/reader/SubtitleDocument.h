#pragma once

#include "reader/SubtitlePart.h"

#include <QList>
#include <QVariantMap>
#include <optional>
#include <utility>

// The subtitle document the content server sends for a video: the English
// lines under "en", their time lines under "timeAxis", the translation's
// language code under "language" and its lines under that code, each a text
// of lines separated by "\n"; line i of each belongs to time line i.
//
// A time line is "mm:ss:hh-mm:ss:hh" (17 characters). Lines that are not 17
// characters long with one "-" give no part; the others keep their index, so
// English and translated lines still pair by index.
//
// The document comes from outside: a part keeps at most kMaxLineLength
// characters of each line, and a document gives at most kMaxParts parts, so
// that one endless line cannot take the machine's memory.
class SubtitleDocument {
public:
    static constexpr int kTimeLineLength = 17;
    static constexpr int kMaxLineLength = 1000;
    static constexpr int kMaxParts = 200000;

    // Minutes x 60 + seconds, plus hundredths / 100, in single precision.
    // Reading stops at the first piece that is not a number; missing pieces
    // count as 0.
    static float timeOf(const QString& text);
    // Start and end of a time line of 17 characters with one "-", each read
    // as timeOf() reads it; nothing for any other line.
    static std::optional<std::pair<float, float>> timeLine(const QString& line);

    // The parts of a received document, in index order. A document without
    // "en" and "timeAxis" texts gives none.
    static QList<SubtitlePart> parse(const QVariantMap& document);

    // The part to show at `seconds`: of those whose span holds it (both ends
    // included), the one that starts last (the later index on a tie); none
    // when no span holds it.
    static std::optional<SubtitlePart> partAt(const QList<SubtitlePart>& parts, float seconds);
    // The part on show at `seconds` after playing up to it: partAt(), else
    // the part that ended last before it; none before the first part.
    static std::optional<SubtitlePart> partShownAt(const QList<SubtitlePart>& parts, float seconds);
};
