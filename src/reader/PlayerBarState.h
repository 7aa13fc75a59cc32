#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// Everything the player bar shows, decided by PlayerBarController and drawn
// by PlayerBar. A button's image name is its state ("play"/"pause",
// "startLoop"/"startLoopEnable", "endLoop"/"endLoopEnable", "replay"/
// "replayX", "playerFavorite"/"playerFavoriteEnable", "btnTranslate"/
// "btnNoTranslation").
struct PlayerBarState {
    QStringList layout;            // the seven ids of the slots
    QMap<QString, QString> images; // button id -> image name
    QSet<QString> disabledButtons; // button ids

    QString replayLabel = QStringLiteral("0");
    bool replayLabelHidden = true;

    QString currentPlayTime;  // position label
    QString totalPlayTime;    // length label
    double lengthSeconds = 0; // the length that label shows, 0 until known
    double sliderValue = 0;   // 0 to 1
    bool sliderEnabled = false;
    double sliderOpacity = 1.0;

    bool progressBarHidden = true; // download bar of a streamed recording
    double progressValue = 0;

    bool pauseViewHidden = true; // paragraph-pause panel
    QString pauseSeconds;

    bool sleepTimerLabelHidden = true;
    QString sleepTimerLabel;

    // The settings shortcut: false while shown fully opaque; true once it is
    // to fade out (1 second, ease-out) and then hide.
    bool settingButtonFaded = false;

    QString image(const QString& id) const { return images.value(id); }
    bool isEnabled(const QString& id) const { return !disabledButtons.contains(id); }
    void setEnabled(const QString& id, bool enabled) {
        if (enabled)
            disabledButtons.remove(id);
        else
            disabledButtons.insert(id);
    }
};
