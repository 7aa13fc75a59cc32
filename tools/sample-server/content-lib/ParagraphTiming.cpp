#include "ParagraphTiming.h"

#include <QRegularExpression>
#include <cmath>

namespace ParagraphTiming {

QList<ParagraphSlot> paragraphSlots(const QStringList& paragraphs) {
    static const QRegularExpression blanks("\\s+");
    QList<ParagraphSlot> result;
    long hundredths = 0;
    for (const QString& paragraph : paragraphs) {
        const qsizetype words = paragraph.split(blanks, Qt::SkipEmptyParts).size();
        // A little slower than the synthesiser reads, plus a breath at the end;
        // the speech is padded to this (or sped up in the rare longer case).
        const long length = 80 + words * 36;
        result.append({hundredths / 100.0, length / 100.0});
        hundredths += length;
    }
    return result;
}

double totalLength(const QList<ParagraphSlot>& list) {
    return list.isEmpty() ? 0 : list.last().start + list.last().length;
}

QString clockText(double seconds) {
    const long hundredths = std::lround(std::max(0.0, seconds) * 100);
    return QString("%1:%2:%3")
        .arg(hundredths / 6000, 2, 10, QChar('0'))
        .arg(hundredths / 100 % 60, 2, 10, QChar('0'))
        .arg(hundredths % 100, 2, 10, QChar('0'));
}

} // namespace ParagraphTiming
