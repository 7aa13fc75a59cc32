/*
 * Keeps the "site" row of the "general" settings group in step with the sites of the current run.
 * update removes duplicates from the sites, finds or creates the row, and sets its value to the
 * index of the site mainSite picks from the user's current choice.
 */
#include "core/SiteSetting.h"

#include "core/SettingsStore.h"

#include <QVariantList>

namespace {

QVariantList textList(const QStringList& texts) {
    QVariantList list;
    for (const QString& text : texts)
        list << text;
    return list;
}

} // namespace

bool SiteSetting::update(QVariantMap& settings, const QStringList& sites) {
    const QVariant groupValue = settings.value("general");
    // A "general" value that exists but is not a list is left as it is, and update reports no
    // change.
    if (groupValue.isValid() && groupValue.metaType().id() != QMetaType::QVariantList)
        return false;
    QStringList distinct;
    for (const QString& site : sites)
        if (!site.isEmpty() && !distinct.contains(site))
            distinct << site;
    // If every site is empty, or none is given, nothing is written.
    if (distinct.isEmpty())
        return false;

    QVariantList general = groupValue.toList();
    qsizetype at = -1;
    for (qsizetype i = 0; i < general.size(); ++i) {
        const QVariant& element = general[i];
        if (element.metaType().id() == QMetaType::QVariantMap &&
            element.toMap().value("key").toString() == kKey) {
            at = i;
            break;
        }
    }
    QVariantMap item = at >= 0 ? general[at].toMap() : QVariantMap();
    const QString chosen =
        SettingsStore::itemValue(settings, "general", kKey, SettingType::Text).toString();
    // mainSite returns a member of distinct here, so indexOf is never negative. For example, sites
    // ["a", "b", "a"] give ["a", "b"]: choice "b" gives 1, and choice "c" falls back to "a",
    // giving 0.
    const qsizetype index = std::max<qsizetype>(0, distinct.indexOf(mainSite(chosen, distinct)));

    // Starting from the existing row keeps any other keys it holds.
    QVariantMap updated = item;
    updated.insert("key", QString(kKey));
    updated.insert("bool", 0);
    updated.insert("title", QString("Server"));
    updated.insert("detail", QString("Currently selected %@"));
    updated.insert("options", textList(distinct));
    updated.insert("optionsTitle", textList(distinct));
    updated.insert("value", qint64(index));
    // An unchanged row answers false, so the caller can skip saving.
    if (at >= 0 && updated == item)
        return false;
    if (at >= 0)
        general[at] = updated;
    else
        general.append(updated);
    settings.insert("general", general);
    return true;
}

QString SiteSetting::mainSite(const QString& chosen, const QStringList& sites) {
    if (!chosen.isEmpty() && sites.contains(chosen))
        return chosen;
    // value(0) yields an empty string for an empty list.
    return sites.value(0);
}
