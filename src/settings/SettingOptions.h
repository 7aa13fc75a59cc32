#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// What a SettingItem's option lists say, read defensively: a settings file
// may hold fewer titles than options, values that are not numbers, or
// indexes past the end, and none of them is ever read past its end.
class SettingOptions {
public:
    // The item's `options` as texts (entries that are not text become empty).
    static QStringList options(const QVariantMap& item);
    // The item's `optionsTitle`, or none when it is missing or empty.
    static std::optional<QStringList> titles(const QVariantMap& item);

    // The chosen row: `value` as a whole number, when it is a number.
    static std::optional<int> chosenRow(const QVariantMap& item);
    // The chosen row when it names one of `options`.
    static std::optional<int> chosenOption(const QVariantMap& item);

    // The title of the chosen option (`optionsTitle` at `value`), when both exist.
    static std::optional<QString> chosenTitle(const QVariantMap& item);

    // The text of option row `row` in a pick-one list: its title when the
    // titles match the options one for one, else the option itself; localized.
    static QString rowText(const QStringList& options, const std::optional<QStringList>& titles,
                           int row);

    // The seven button names of a player-bar preview: the layout at the
    // item's `value` split at ",", or the default layout when the value is
    // not a number naming one of the options.
    static QStringList playerBarLayout(const QVariantMap& item);
    static QStringList defaultPlayerBarLayout();
};
