#pragma once

#include <QString>
#include <QVariantMap>

// What a settings row shows for a SettingItem, computed from the item each
// time. The current text is the switch's time while on (its disabled text
// while off) or the chosen option's title; it fills the "%@" of the title
// and the detail. Texts from the settings file are plain text.
struct SettingRowTexts {
    QString current; // localized
    QString option;  // the chosen option's title, localized; empty when none
    QString title;
    QString detail;
    // An on/off switch shows for a number value on an item without options.
    bool showsSwitch = false;
    bool switchOn = false;
    // Items with options open a pick-one list.
    bool disclosure = false;

    static SettingRowTexts of(const QVariantMap& item);
};
