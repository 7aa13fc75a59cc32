/*
 * A shared fixture for the settings screen tests. Each test gets a fresh environment, started
 * shared state, and a settings screen inside a navigation controller in a shown window, on phone
 * or tablet as the parameter says. Helpers find an item of the general section by key, read or
 * replace it in memory, and read it back from the saved settings file. Setup asserts that the
 * database exists and that the screen is on screen. Teardown detaches the root controller before
 * freeing the navigation controller, and deletes the screen last.
 */
#pragma once

#include "core/GlobalVariables.h"
#include "platform/NavigationController.h"
#include "platform/Plist.h"
#include "platform/Window.h"
#include "settings/SettingItemRef.h"
#include "settings/SettingViewController.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// Lets GoogleTest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The settings screen on a started shared state (the default settings file
// after every migration), in the navigation of a shown window, on the idiom
// of the test's parameter (true: tablet).
class SettingScreenTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The parameter must be set on the device before the shared state starts.
        env.device.idiom = GetParam() ? DeviceIdiom::Tablet : DeviceIdiom::Phone;
        g = &env.startGlobals();
        ASSERT_TRUE(g->database());
        screen = new SettingViewController;
        navigation = std::make_unique<NavigationController>(screen);
        window.setRootViewController(navigation.get());
        window.resize(800, 700);
        window.makeKeyAndVisible();
        ASSERT_TRUE(screen->isOnScreen());
    }

    // The window lets go of the navigation controller before that controller is freed, and the
    // screen, made with new, is deleted after both.
    void TearDown() override {
        window.setRootViewController(nullptr);
        navigation.reset();
        delete screen;
    }

    bool tablet() const { return GetParam(); }

    // The row of "general" whose item has `key`.
    int rowOf(const QString& key) const {
        // Returns -1 when no item of general has the key.
        const QList<SettingItemRef> items =
            SettingItemRef::itemsOf(g->settings().userSettings, "general");
        for (int i = 0; i < items.size(); ++i)
            if (items[i].key == key)
                return i;
        return -1;
    }

    QVariantMap item(const QString& key) const {
        // For a missing key the row is -1, and QList::value then yields a default-constructed ref.
        return SettingItemRef::itemsOf(g->settings().userSettings, "general")
            .value(rowOf(key))
            .item(g->settings().userSettings);
    }

    void setItem(const QString& key, const QVariantMap& value) {
        SettingItemRef::itemsOf(g->settings().userSettings, "general")
            .value(rowOf(key))
            .setItem(g->settings().userSettings, value);
    }

    // The item as the settings file on disk holds it.
    QVariantMap savedItem(const QString& key) const {
        // Returns an empty map when the file cannot be opened, is not a readable property list, or
        // holds no item with the key.
        QFile file(g->settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const std::optional<QVariant> saved = Plist::fromXml(file.readAll());
        if (!saved)
            return {};
        for (const QVariant& element : saved->toMap().value("general").toList())
            if (element.toMap().value("key").toString() == key)
                return element.toMap();
        return {};
    }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    Window window;
    SettingViewController* screen = nullptr;
    std::unique_ptr<NavigationController> navigation;
};

// Instantiates the suite twice, with the names Phone and Tablet for false and true.
#define SETTINGS_ON_BOTH_IDIOMS(Suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(Idioms, Suite, ::testing::Values(false, true),                        \
                             [](const ::testing::TestParamInfo<bool>& p) {                         \
                                 return std::string(p.param ? "Tablet" : "Phone");                 \
                             })
