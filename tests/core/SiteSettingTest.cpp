/*
 * Tests SiteSetting, which keeps the "site" option item in the general settings group in step with
 * the sites offered on each run. It also tests how GlobalVariables changes its addresses once a
 * new choice is saved.
 */
#include "core/SiteSetting.h"
#include "core/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QVariantList>
#include <gtest/gtest.h>

namespace {

// Returns the first item keyed "site", or an empty map when there is none.
QVariantMap siteItem(const QVariantMap& settings) {
    for (const QVariant& element : settings.value("general").toList())
        if (element.toMap().value("key").toString() == "site")
            return element.toMap();
    return {};
}

TEST(SiteSettingTest, ListsTheSitesOfThisRunAndKeepsTheChoice) {
    QVariantMap settings{{"general", QVariantList{QVariantMap{{"key", "translation"}}}}};
    // update returns true when it changed the map, and false when given the same list again.
    EXPECT_TRUE(SiteSetting::update(settings, {"http://a.example", "http://b.example"}));
    QVariantMap item = siteItem(settings);
    EXPECT_EQ(item.value("options").toStringList(),
              (QStringList{"http://a.example", "http://b.example"}));
    EXPECT_EQ(item.value("value").toInt(), 0);
    EXPECT_FALSE(SiteSetting::update(settings, {"http://a.example", "http://b.example"}));

    // The user chose the second site; a later start lists it again, chosen.
    SettingsStore::setItemValue(settings, "general", "site", "", 1);
    EXPECT_EQ(SettingsStore::itemValue(settings, "general", "site", SettingType::Text).toString(),
              "http://b.example");
    // The chosen site b was at index 1; in the new list it sits at 0, so the value becomes 0 and
    // still names b. The choice follows the address, not the index.
    SiteSetting::update(settings, {"http://b.example", "http://c.example"});
    item = siteItem(settings);
    EXPECT_EQ(item.value("options").toStringList(),
              (QStringList{"http://b.example", "http://c.example"}));
    EXPECT_EQ(item.value("value").toInt(), 0);

    // A choice no longer offered falls back to the main site; one site given
    // twice is listed once.
    SiteSetting::update(settings, {"http://d.example", "http://d.example"});
    item = siteItem(settings);
    EXPECT_EQ(item.value("options").toStringList(), QStringList{"http://d.example"});
    EXPECT_EQ(item.value("value").toInt(), 0);
    // The translation item plus exactly one site item: each update replaces the site item rather
    // than adding another.
    EXPECT_EQ(settings.value("general").toList().size(), 2);
}

TEST(SiteSettingTest, ChoosingTheOtherSiteMovesTheAddressesAfterTheSave) {
    TestEnvironment env;
    env.sites = {"http://127.0.0.1:1", "http://127.0.0.2:2"};
    GlobalVariables& g = env.startGlobals();
    // The address is the first site with a fixed path appended.
    EXPECT_EQ(g.sites().stringQuilloryUrl, "http://127.0.0.1:1/quillory");
    g.setSettingItemValue("general", "site", "", 1);
    // The addresses switch only after saveUserData, not when the setting is changed.
    g.saveUserData(1);
    EXPECT_EQ(g.sites().stringQuilloryUrl, "http://127.0.0.2:2/quillory");
    // An address not among the sites maps to the first site given.
    EXPECT_EQ(SiteSetting::mainSite("http://elsewhere", g.sites().alternativeSites),
              "http://127.0.0.1:1");
}

} // namespace
