/*
 * Maps player-bar button ids to localized spoken names, building the three rewind names from one
 * template.
 */
#include "core/PlayerBarButtonNames.h"

#include "platform/Localization.h"

#include <QHash>

QString PlayerBarButtonNames::name(const QString& id) {
    static const QHash<QString, const char*> names{
        {"play", "Play"},
        {"replay", "Repeat"},
        {"favorite", "Add to favorites"},
        {"translate", "Show translation"},
        {"video", "Play video"},
        {"startLoop", "Start of loop"},
        {"endLoop", "End of loop"},
        {"next", "Next article"},
        {"setting", "Settings"},
        {"skipPause", "Skip pause"},
    };
    // mid(6) drops "rewind", so "rewind10" gives "Rewind 10 seconds".
    if (id == "rewind5" || id == "rewind10" || id == "rewind20")
        return localized("Rewind %1 seconds").arg(id.mid(6));
    // An unknown id maps to null, giving an empty name.
    const char* name = names.value(id);
    return name ? localized(name) : QString();
}
