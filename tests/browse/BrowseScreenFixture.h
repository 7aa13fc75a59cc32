#pragma once

#include "app/AppDelegate.h"
#include "browse/CategoryViewController.h"
#include "browse/FeedViewController.h"
#include "browse/RefreshJob.h"
#include "core/GlobalVariables.h"
#include "core/RefreshStamp.h"
#include "platform/NavigationController.h"
#include "support/LibraryFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <gtest/gtest.h>
#include <memory>

// The application entered on the publisher "VOASE" against the sample
// server, in the idiom of the test's parameter (true: tablet). The library's
// publishers carry the server's short names, as the home refresh stores them.
class BrowseScreenTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_GT(server.start(), 0);
        env.sites = {server.baseUrl()};
        env.device.idiom = GetParam() ? DeviceIdiom::Tablet : DeviceIdiom::Phone;
        g = &env.startGlobals();
        ASSERT_TRUE(g->database());
        g->database()->exec("update Publishers set shortName = 'VOASE' where id = 1;"
                            "update Publishers set shortName = 'VOASD' where id = 2;");
        rows = std::make_unique<LibraryFixture>(*g->database());
        // The home list counts as refreshed a moment ago, so that the home
        // screen appearing at launch stores no items of its own.
        g->setSettingItemValue("system", "lastUpdate", "", RefreshStamp::format(env.clock().now()));
        delegate = std::make_unique<AppDelegate>(*g);
        ASSERT_TRUE(delegate->didFinishLaunching());
    }

    // The server stops last, once the shared state has closed its connections
    // (a connection kept alive would hold the stop for a second).
    void TearDown() override { delegate.reset(); }

    bool tablet() const { return GetParam(); }

    // Enters the publisher; the empty channel list refreshes itself on appearing.
    void enter(const QString& code = "VOASE") {
        delegate->onSelectEnterChannel(code, nullptr);
        channels = delegate->categoryViewController();
        ASSERT_NE(channels, nullptr);
        feed = channels->feedViewController();
        ASSERT_TRUE(waitIdle());
    }

    // Refreshes until the channels' items are stored too.
    void enterWithItems() {
        enter();
        channels->refreshCategory();
        ASSERT_TRUE(waitIdle());
    }

    bool waitIdle() {
        return waitFor([this] { return !channels->refreshJob()->isDownloading(); });
    }

    // The navigation that carries the item list and the articles.
    NavigationController* navigation() const { return channels->navigationController(); }

    SampleServer server;
    TestEnvironment env;
    GlobalVariables* g = nullptr;
    std::unique_ptr<LibraryFixture> rows;
    std::unique_ptr<AppDelegate> delegate;
    CategoryViewController* channels = nullptr;
    FeedViewController* feed = nullptr;
};
