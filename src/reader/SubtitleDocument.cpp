/*
 * Parses the server's subtitle document into parts and picks the part to show at a playback time.
 * parse() splits the time axis and the English and translation texts into lines, turns each time
 * line into a span through timeLine() and timeOf(), and pairs the lines by index; partAt() and
 * partShownAt() then scan the parsed list from start to end.
 */
#include "reader/SubtitleDocument.h"

#include <QStringList>

namespace {

bool isText(const QVariant& value) {
    // Only a value holding a QString counts, so numbers or lists under these keys are treated as
    // absent.
    return value.metaType().id() == QMetaType::QString;
}

// Reads unsigned whole numbers separated by ":", as a scanner that skips the
// separators would: the first piece that does not start with a digit ends it.
QList<int> numbersOf(const QString& text, int count) {
    // Example: "01:23:45" gives 1, 23, 45; "1:x" gives only 1; a leading "-" or space gives none.
    QList<int> numbers;
    qsizetype i = 0;
    while (numbers.size() < count) {
        while (i < text.size() && text[i] == QLatin1Char(':'))
            ++i;
        qsizetype end = i;
        // A piece takes at most 9 digits, so toInt() cannot overflow; a longer run of digits
        // continues as the next number.
        while (end < text.size() && text[end].isDigit() && end - i < 9)
            ++end;
        if (end == i)
            break;
        numbers.append(text.mid(i, end - i).toInt());
        i = end;
    }
    return numbers;
}

} // namespace

float SubtitleDocument::timeOf(const QString& text) {
    const QList<int> n = numbersOf(text, 3);
    const int minutes = n.value(0), seconds = n.value(1), hundredths = n.value(2);
    // Example: "01:30:50" is 60 + 30 + 0.5 = 90.5 seconds.
    return float(minutes * 60 + seconds) + float(hundredths) / 100.0f;
}

std::optional<std::pair<float, float>> SubtitleDocument::timeLine(const QString& line) {
    // Example: "00:01:00-00:02:50" is 17 characters and gives (1.0, 2.5).
    if (line.size() != kTimeLineLength)
        return std::nullopt;
    // A line with two or more "-" splits into three or more pieces and is rejected.
    const QStringList ends = line.split(QLatin1Char('-'));
    if (ends.size() != 2)
        return std::nullopt;
    return std::make_pair(timeOf(ends[0]), timeOf(ends[1]));
}

QList<SubtitlePart> SubtitleDocument::parse(const QVariantMap& document) {
    QList<SubtitlePart> parts;
    const QVariant english = document.value("en");
    const QVariant timeAxis = document.value("timeAxis");
    if (!isText(english) || !isText(timeAxis))
        return parts;
    const QStringList times = timeAxis.toString().split(QLatin1Char('\n'));
    const QStringList englishLines = english.toString().split(QLatin1Char('\n'));
    QString language;
    QStringList translationLines;
    // The translation is looked up under whatever key the language code names; without a text
    // there, parts keep the language with empty translations.
    if (const QVariant code = document.value("language"); isText(code)) {
        language = code.toString();
        if (const QVariant translation = document.value(language); isText(translation))
            translationLines = translation.toString().split(QLatin1Char('\n'));
    }
    // The cap counts parts kept, not lines scanned; English or translation lines beyond their
    // count read as empty through value().
    for (qsizetype i = 0; i < times.size() && parts.size() < kMaxParts; ++i) {
        const std::optional<std::pair<float, float>> span = timeLine(times[i]);
        if (!span)
            continue;
        SubtitlePart part;
        part.index = int(i);
        part.kIndex = QString::number(i);
        part.kStart = span->first;
        part.kEnd = span->second;
        part.kText = englishLines.value(i).left(kMaxLineLength);
        part.kTranslationLanguage = language.left(kMaxLineLength);
        part.kTranslationText = translationLines.value(i).left(kMaxLineLength);
        parts.append(part);
    }
    return parts;
}

std::optional<SubtitlePart> SubtitleDocument::partAt(const QList<SubtitlePart>& parts,
                                                     float seconds) {
    const SubtitlePart* found = nullptr;
    for (const SubtitlePart& part : parts) {
        if (part.kStart <= seconds && part.kEnd >= seconds &&
            (!found || part.kStart >= found->kStart))
            found = &part;
    }
    if (!found)
        return std::nullopt;
    // A copy is returned, so the caller holds no pointer into the list.
    return *found;
}

std::optional<SubtitlePart> SubtitleDocument::partShownAt(const QList<SubtitlePart>& parts,
                                                          float seconds) {
    if (std::optional<SubtitlePart> found = partAt(parts, seconds))
        return found;
    const SubtitlePart* ended = nullptr;
    for (const SubtitlePart& part : parts)
        if (part.kEnd < seconds && (!ended || part.kEnd >= ended->kEnd))
            ended = &part;
    if (!ended)
        return std::nullopt;
    return *ended;
}
