/*
 * Turns one settings item map into its row's texts and flags. The current text comes first, as the
 * title and the detail are formats whose "%@" it fills; the flags then follow from the value's
 * kind and whether the item has options.
 */
#include "settings/SettingRowTexts.h"

#include "core/SettingsStore.h"
#include "platform/Localization.h"
#include "settings/SettingOptions.h"

SettingRowTexts SettingRowTexts::of(const QVariantMap& item) {
    SettingRowTexts texts;
    const QVariant value = item.value("value");
    const bool isNumber = SettingsStore::isNumber(value);
    const std::optional<QString> optionTitle = SettingOptions::chosenTitle(item);

    QString current;
    if (item.contains("stringValue")) {
        current = item.value("stringValue").toString();
        // A number value that reads false, such as 0, swaps in the disabled text in place of the
        // string value.
        if (isNumber && !value.toBool())
            current = item.value("stringDisabled").toString();
    } else if (optionTitle) {
        current = *optionTitle;
    }
    texts.current = current.isEmpty() ? QString() : localized(current);
    texts.option = optionTitle && !optionTitle->isEmpty() ? localized(*optionTitle) : QString();

    const QString title = item.value("title").toString();
    const QString detail = item.value("detail").toString();
    texts.title = title.isEmpty() ? QString() : formatWithArgs(localized(title), {texts.current});
    texts.detail =
        detail.isEmpty() ? QString() : formatWithArgs(localized(detail), {texts.current});

    texts.disclosure = item.contains("options");
    // A number value on an item with options gets the disclosure arrow, not a switch.
    texts.showsSwitch = isNumber && !texts.disclosure;
    texts.switchOn = texts.showsSwitch && value.toBool();
    return texts;
}
