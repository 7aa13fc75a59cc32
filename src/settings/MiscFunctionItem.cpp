/*
 * Builds the fixed rows of the settings screen's last section and turns their English keys into
 * shown text: each key is localized and formatted with the row's value, and an empty key stays
 * empty.
 */
#include "settings/MiscFunctionItem.h"

#include "platform/Localization.h"

namespace {

// An empty key gives an empty string, not a formatted one, so a row without detail has empty
// detailText() and the cell hides its detail label.
QString filled(const QString& text, const QString& value) {
    return text.isEmpty() ? QString() : formatWithArgs(localized(text), {value});
}

} // namespace

QString MiscFunctionItem::titleText() const {
    return filled(title, value);
}

QString MiscFunctionItem::detailText() const {
    return filled(detail, value);
}

QString MiscFunctionItem::buttonText() const {
    // With no buttonTitle the button reuses the title text.
    return buttonTitle.isEmpty() ? titleText() : filled(buttonTitle, value);
}

QList<MiscFunctionItem> MiscFunctionItem::load(const QString& storageUsed, const QString& version) {
    return {
        {"restoreDeleted", "Button", "Restore Deleted", "Restore", "Channels & Article Items", {}},
        {"reviewUs", "Button", "Review Us", {}, "On our web site, in your browser", {}},
        {"aboutUs", "Button", "About", {}, {}, {}},
        {"clearCache", "Button", "Clear Cache", {}, "Delete All downloaded files", {}},
        {{}, "Information", "Storage Space Used", {}, "%@", storageUsed},
        {{}, "Information", "Software Version", {}, "%@", version},
    };
}
