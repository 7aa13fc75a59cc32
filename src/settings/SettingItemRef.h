#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One SettingItem of the settings dictionary, found by its group and its
// position in that group's array. Screens and rows edit the item in place
// through it, so a change is part of the settings file from the next save.
// The key is kept too: should the group's array have changed under the
// holder, the item is looked up again by its key.
struct SettingItemRef {
    QString group;
    int index = -1;
    QString key;

    bool isValid() const { return index >= 0; }

    // The item, or an empty dictionary when the reference leads nowhere.
    QVariantMap item(const QVariantMap& settings) const;
    // Replaces the item; false when the reference leads nowhere.
    bool setItem(QVariantMap& settings, const QVariantMap& item) const;

    // References to the dictionary items of `group`, in order; elements that
    // are not dictionaries are skipped.
    static QList<SettingItemRef> itemsOf(const QVariantMap& settings, const QString& group);

private:
    int resolve(const QVariantList& list) const;
};
