#include "app/AppDelegate.h"
#include "browse/RSSTabBarController.h"
#include "core/GlobalVariables.h"
#include "platform/NavigationController.h"
#include "settings/SettingSelectViewController.h"
#include "settings/SettingViewCell.h"
#include "settings/SettingViewController.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The settings row whose title is `title`, as the user finds it.
SettingViewCell* rowTitled(SettingViewController* settings, const QString& title) {
    for (int row = 0; row < settings->numberOfRows(0); ++row)
        if (SettingViewCell* cell = settings->settingCell(0, row))
            if (cell->title()->text() == title)
                return cell;
    return nullptr;
}

// A new user whose first site does not answer: the registration's alert
// sends them to the settings page, whose "Server" row lists the sites of
// this run; once they choose the other one, the requests reach it.
TEST(ServerChoice, AfterTheConnectionAlertTheOtherServerChosenInTheSettingsAnswers) {
    SampleServer server;
    ASSERT_GT(server.start(), 0);
    TestEnvironment env;
    env.sites = {"http://127.0.0.1:1", server.baseUrl()};
    GlobalVariables& g = env.startGlobals();
    AppDelegate delegate(g);
    // Showing the window is the first activation, which registers the device.
    ASSERT_TRUE(delegate.didFinishLaunching());
    ASSERT_TRUE(waitFor([&] { return !env.alerts().shown.empty(); }));
    const AlertViewPtr alert = env.alerts().last();
    EXPECT_EQ(alert->title, "Connect Server Failed");
    EXPECT_TRUE(alert->message.contains("select other server in setting page"));
    EXPECT_EQ(server.requestCount("/quillory/registerDevice.php"), 0);

    // The settings page: a publisher's Setting tab.
    delegate.onSelectEnterChannel("VOASE", nullptr);
    RSSTabBarController* tabs = delegate.tabBarMainController();
    ASSERT_NE(tabs, nullptr);
    tabs->setSelectedIndex(3);
    auto* nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
    ASSERT_NE(nav, nullptr);
    auto* settings = qobject_cast<SettingViewController*>(nav->rootViewController());
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isOnScreen());
    SettingViewCell* serverRow = rowTitled(settings, "Server");
    ASSERT_NE(serverRow, nullptr);
    EXPECT_EQ(serverRow->detail()->text(), "Currently selected http://127.0.0.1:1");

    serverRow->click();
    auto* list = qobject_cast<SettingSelectViewController*>(nav->topViewController());
    ASSERT_NE(list, nullptr);
    QListWidget* options = list->table();
    ASSERT_EQ(options->count(), 2);
    EXPECT_EQ(options->item(0)->text(), "http://127.0.0.1:1");
    EXPECT_EQ(options->item(1)->text(), server.baseUrl());
    EXPECT_EQ(options->item(0)->checkState(), Qt::Checked);
    QTest::mouseClick(options->viewport(), Qt::LeftButton, {},
                      options->visualItemRect(options->item(1)).center());
    EXPECT_EQ(options->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(g.sites().stringQuilloryUrl, server.baseUrl() + "/quillory");

    nav->popViewController(false);
    EXPECT_EQ(rowTitled(settings, "Server")->detail()->text(),
              "Currently selected " + server.baseUrl());

    // The next registration (a day later) goes to the chosen server.
    delegate.registerDevice();
    // Its reply is applied (the download page of that server), and no
    // second alert shows.
    ASSERT_TRUE(waitFor([&] { return g.sites().stringDownloadUrl.startsWith(server.baseUrl()); }));
    EXPECT_EQ(server.requestCount("/quillory/registerDevice.php"), 1);
    EXPECT_EQ(env.alerts().shown.size(), 1u);
}

} // namespace
