/*
 * Finds and replaces one dictionary in a group's list inside the settings map. resolve() trusts
 * the stored index only while the entry there still has the stored key. Otherwise it scans for the
 * key, and item() and setItem() both go through it.
 */
#include "settings/SettingItemRef.h"

#include <QVariantList>

namespace {

bool isMap(const QVariant& value) {
    return value.metaType().id() == QMetaType::QVariantMap;
}

QVariantList groupList(const QVariantMap& settings, const QString& group) {
    const QVariant value = settings.value(group);
    return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

} // namespace

int SettingItemRef::resolve(const QVariantList& list) const {
    // If an entry was inserted ahead, index 2 now holds another key, so the scan finds the item at
    // 3. With duplicate keys, the first match wins.
    if (index >= 0 && index < list.size() && isMap(list[index]) &&
        list[index].toMap().value("key").toString() == key)
        return index;
    for (int i = 0; i < list.size(); ++i)
        if (isMap(list[i]) && list[i].toMap().value("key").toString() == key)
            return i;
    return -1;
}

QVariantMap SettingItemRef::item(const QVariantMap& settings) const {
    const QVariantList list = groupList(settings, group);
    const int at = resolve(list);
    return at >= 0 ? list[at].toMap() : QVariantMap();
}

bool SettingItemRef::setItem(QVariantMap& settings, const QVariantMap& newItem) const {
    QVariantList list = groupList(settings, group);
    const int at = resolve(list);
    if (at < 0)
        return false;
    list[at] = newItem;
    // The list is a copy, so it has to be put back into the map for the change to count.
    settings.insert(group, list);
    return true;
}

QList<SettingItemRef> SettingItemRef::itemsOf(const QVariantMap& settings, const QString& group) {
    QList<SettingItemRef> refs;
    const QVariantList list = groupList(settings, group);
    for (int i = 0; i < list.size(); ++i)
        if (isMap(list[i]))
            refs << SettingItemRef{group, i, list[i].toMap().value("key").toString()};
    return refs;
}
