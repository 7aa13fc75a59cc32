/*
 * Derives what screen readers and tooltips say of a player-bar button from its id and the image
 * the state gives it: its name, whether it is a toggle, and whether that toggle is on. It also
 * gives the article screen's shortcut keys. Only play and replay change their names with their
 * image.
 */
#include "reader/PlayerBarNames.h"

#include "core/PlayerBarButtonNames.h"
#include "platform/Localization.h"
#include "reader/ReplayCounter.h"

QString PlayerBarNames::name(const QString& id, const PlayerBarState& state) {
    if (id == "play" && state.image(id) == QLatin1String("pause"))
        return localized("Pause");
    // replayX is the image while repeats are set, and replayLabel then holds the count or the
    // infinity mark.
    if (id == "replay" && state.image(id) == QLatin1String("replayX")) {
        if (state.replayLabel == ReplayCounter::infinity())
            return localized("Repeat without end");
        if (state.replayLabel == QLatin1String("1"))
            return localized("Repeat once");
        return localized("Repeat %1 times").arg(state.replayLabel);
    }
    // Any other id, or play and replay in their plain images, takes the fixed name of the button.
    return PlayerBarButtonNames::name(id);
}

bool PlayerBarNames::isToggle(const QString& id) {
    return id == "favorite" || id == "translate" || id == "startLoop" || id == "endLoop";
}

bool PlayerBarNames::isChecked(const QString& id, const PlayerBarState& state) {
    const QString image = state.image(id);
    if (id == "favorite")
        return image == QLatin1String("playerFavoriteEnable");
    if (id == "translate")
        return image == QLatin1String("btnTranslate");
    // Both loop points are on when their image carries the "Enable" suffix.
    if (id == "startLoop" || id == "endLoop")
        return image.endsWith(QLatin1String("Enable"));
    return false;
}

QList<QKeySequence> PlayerBarNames::keys(const QString& id) {
    if (id == "play")
        return {QKeySequence(Qt::Key_Space)};
    if (id == "rewind5")
        return {QKeySequence(Qt::Key_Left)};
    if (id == "next")
        return {QKeySequence(Qt::CTRL | Qt::Key_Down)};
    if (id == "favorite")
        return {QKeySequence(Qt::CTRL | Qt::Key_D)};
    return {};
}
