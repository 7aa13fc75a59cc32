#include "reader/PlayerBarNames.h"

#include "platform/Localization.h"
#include "reader/ReplayCounter.h"

QString PlayerBarNames::name(const QString& id, const PlayerBarState& state) {
    if (id == "play")
        return state.image(id) == QLatin1String("pause") ? localized("Pause") : localized("Play");
    if (id == "replay") {
        if (state.image(id) != QLatin1String("replayX"))
            return localized("Repeat");
        if (state.replayLabel == ReplayCounter::infinity())
            return localized("Repeat without end");
        if (state.replayLabel == QLatin1String("1"))
            return localized("Repeat once");
        return localized("Repeat %1 times").arg(state.replayLabel);
    }
    if (id.startsWith("rewind"))
        return localized("Rewind %1 seconds").arg(id.mid(6));
    if (id == "favorite")
        return localized("Add to favorites");
    if (id == "translate")
        return localized("Show translation");
    if (id == "video")
        return localized("Play video");
    if (id == "startLoop")
        return localized("Start of loop");
    if (id == "endLoop")
        return localized("End of loop");
    if (id == "next")
        return localized("Next article");
    if (id == "setting")
        return localized("Settings");
    if (id == "skipPause")
        return localized("Skip pause");
    return QString();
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
