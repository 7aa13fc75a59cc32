#pragma once

#include "reader/PlayerBarState.h"

#include <QKeySequence>
#include <QList>
#include <QString>

// What screen readers and tooltips say of the player bar's buttons: a human
// name for each button id in its current state (never its image name),
// which buttons are toggles and whether a toggle is on, and the keys of the
// article screen that press them.
class PlayerBarNames {
public:
    // The name of the button `id` (a PlayerBarLayout id, "setting" or
    // "skipPause") as `state` shows it.
    static QString name(const QString& id, const PlayerBarState& state);
    // Favorite, translation and the two loop points are switched on and off.
    static bool isToggle(const QString& id);
    static bool isChecked(const QString& id, const PlayerBarState& state);
    // The keys that press `id` on the article screen; none for most.
    static QList<QKeySequence> keys(const QString& id);
};
