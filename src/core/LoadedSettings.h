#pragma once

#include <QStringList>
#include <QVariantMap>

// The user's settings as loaded from the settings file (GlobalVariables::
// loadUserData); changes reach the file with the next save.
struct LoadedSettings {
    QVariantMap userSettings;
    QStringList settingsList;     // the sections the settings screen shows
    bool hasSettingsStore = true; // false when no settings file could be read at all
};
