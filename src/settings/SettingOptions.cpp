/*
 * Reads an item's options, titles and value without trusting their types or sizes: each accessor
 * answers empty or none rather than read outside a list. chosenRow() alone reads the number;
 * chosenOption(), chosenTitle() and playerBarLayout() bound it by their own lists.
 */
#include "settings/SettingOptions.h"

#include "core/SettingsStore.h"
#include "platform/Localization.h"

#include <QVariantList>
#include <cmath>

namespace {

QStringList texts(const QVariant& value) {
    QStringList out;
    const int id = value.metaType().id();
    // Any other type gives an empty list; inside a list, entries that are not text become empty
    // strings, so positions still line up with the value.
    if (id != QMetaType::QVariantList && id != QMetaType::QStringList)
        return out;
    for (const QVariant& entry : value.toList())
        out << (entry.metaType().id() == QMetaType::QString ? entry.toString() : QString());
    return out;
}

} // namespace

QStringList SettingOptions::options(const QVariantMap& item) {
    return texts(item.value("options"));
}

std::optional<QStringList> SettingOptions::titles(const QVariantMap& item) {
    const QStringList list = texts(item.value("optionsTitle"));
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

std::optional<int> SettingOptions::chosenRow(const QVariantMap& item) {
    const QVariant value = item.value("value");
    if (!SettingsStore::isNumber(value))
        return std::nullopt;
    const double number = value.toDouble();
    // The range check keeps int(number) defined; fractions are cut toward zero, so 2.9 gives row 2
    // and -0.5 gives 0.
    if (!std::isfinite(number) || number < -1e9 || number > 1e9)
        return std::nullopt;
    return int(number);
}

std::optional<int> SettingOptions::chosenOption(const QVariantMap& item) {
    const std::optional<int> row = chosenRow(item);
    if (!row || *row < 0 || *row >= options(item).size())
        return std::nullopt;
    return row;
}

std::optional<QString> SettingOptions::chosenTitle(const QVariantMap& item) {
    const std::optional<int> row = chosenRow(item);
    const std::optional<QStringList> list = titles(item);
    if (!row || !list || *row < 0 || *row >= list->size())
        return std::nullopt;
    return list->at(*row);
}

QString SettingOptions::rowText(const QStringList& options,
                                const std::optional<QStringList>& titles, int row) {
    if (row < 0 || row >= options.size())
        return {};
    // Titles are used only when their count matches; with three options and two titles, the
    // options themselves are shown.
    if (titles && titles->size() == options.size())
        return localized(titles->at(row));
    return localized(options.at(row));
}

QStringList SettingOptions::defaultPlayerBarLayout() {
    return {"translate", "video", "next", "play", "rewind5", "rewind10", "replay"};
}

QStringList SettingOptions::playerBarLayout(const QVariantMap& item) {
    const std::optional<int> row = chosenOption(item);
    if (!row)
        return defaultPlayerBarLayout();
    // An option "a,b,c" gives three names, and more than seven are cut to seven; the names are not
    // checked here.
    return options(item).at(*row).split(',').mid(0, 7);
}
