#pragma once

#include <QList>
#include <QString>

// One row of the settings screen's last section: a fixed function with a
// button, or a line of information. Titles are English keys, localized when
// shown; `value` fills their "%@".
struct MiscFunctionItem {
    QString function; // "restoreDeleted", "reviewUs", "aboutUs", "clearCache", or none
    QString type;     // "Button" or "Information"
    QString title;
    QString buttonTitle; // optional
    QString detail;      // optional
    QString value;       // optional

    bool hasButton() const { return type == "Button"; }
    QString titleText() const;
    QString detailText() const;
    QString buttonText() const;

    // The six rows in screen order, with the storage used and the version
    // of this moment.
    static QList<MiscFunctionItem> load(const QString& storageUsed, const QString& version);
};
