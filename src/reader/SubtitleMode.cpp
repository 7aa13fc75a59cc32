/*
 * Maps a subtitle mode to the next one on the toggle button, to its button image, to its
 * accessible name and to the text shown for a part. Any value other than English, Translation or
 * None acts as Both.
 */
#include "reader/SubtitleMode.h"

#include "platform/Localization.h"

#include <QStringList>

// The cycle runs Both, English, Translation, None, then Both again.
int SubtitleMode::next(int mode) {
    switch (mode) {
    case Both:
        return English;
    case English:
        return Translation;
    case Translation:
        return None;
    default:
        return Both;
    }
}

QString SubtitleMode::buttonImage(int mode) {
    switch (mode) {
    case English:
        return QStringLiteral("btnEnglish");
    case Translation:
        return QStringLiteral("btnChinese");
    case None:
        return QStringLiteral("btnNoTranslation");
    default:
        return QStringLiteral("btnTranslate");
    }
}

QString SubtitleMode::accessibleName(int mode) {
    switch (mode) {
    case English:
        return localized("English subtitles");
    case Translation:
        return localized("Translated subtitles");
    case None:
        return localized("No subtitles");
    default:
        return localized("English and translated subtitles");
    }
}

QString SubtitleMode::shownTranslation(const QString& translation) {
    QStringList pieces = translation.split(QLatin1Char(':'));
    // A first piece short enough before a ":" is taken as a speaker label and dropped: "A: hi:
    // there" becomes " hi: there", keeping the leading space and later colons.
    if (pieces.size() < 2 || pieces.first().size() > kSpeakerLabelMaxLength)
        return translation;
    pieces.removeFirst();
    return pieces.join(QLatin1Char(':'));
}

QString SubtitleMode::text(int mode, const SubtitlePart& part) {
    const QString translation = shownTranslation(part.kTranslationText);
    switch (mode) {
    case English:
        return part.kText;
    case Translation:
        return translation;
    case None:
        return QString();
    default:
        // Both shows the English above the translation, joined by a newline even when the
        // translation is empty.
        return part.kText + QLatin1Char('\n') + translation;
    }
}
