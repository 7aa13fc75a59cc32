/*
 * Collects a kit player's delegate callbacks into lists in arrival order, so tests can wait for a
 * state and then compare the exact sequence.
 */
#pragma once

#include "radio/RadioPlayer.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Records what a kit player reports, in order.
class RadioRecorder : public QObject, public RadioPlayerDelegate {
public:
    void radioStateChanged(RadioPlayer* player) override {
        states << player->radioState();
        // A code is taken only on an Error state, so errors holds one entry per Error in states.
        if (player->radioState() == RadioPlayer::Error)
            errors << player->radioError();
    }
    void radioTitleChanged(RadioPlayer* player) override { titles << player->radioTitle(); }
    void radioMetadataReady(RadioPlayer* player) override { names << player->radioName(); }

    bool reached(RadioPlayer::State state) const { return states.contains(state); }

    QList<RadioPlayer::State> states;
    QList<RadioPlayer::ErrorCode> errors;
    QStringList titles;
    QStringList names;
};
