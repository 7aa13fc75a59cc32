#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where each paragraph of an article's recording starts. The recording is
// made to fit these slots (speech padded with silence, or sped up when it
// would run over), so the page and the recording agree without measuring.
struct ParagraphSlot {
    double start = 0; // seconds from the start of the recording
    double length = 0;
};

namespace ParagraphTiming {

// Slot lengths are whole hundredths of a second, so "mm:ss:hh" texts are exact.
QList<ParagraphSlot> paragraphSlots(const QStringList& paragraphs);
double totalLength(const QList<ParagraphSlot>& list);
// "mm:ss:hh" (minutes, seconds, hundredths), e.g. 75.5 -> "01:15:50".
QString clockText(double seconds);

} // namespace ParagraphTiming
