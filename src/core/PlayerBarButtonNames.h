#pragma once

#include <QString>

// What a listener hears for a player-bar button at rest -- "Play", "Repeat",
// "Rewind 5 seconds", "Add to favorites", ... -- for the button ids of the
// player-bar layouts, "setting" and "skipPause"; never an image name. Empty
// for an id that is no button. The article screen names play and repeat
// after their state as well.
class PlayerBarButtonNames {
public:
    static QString name(const QString& id);
};
