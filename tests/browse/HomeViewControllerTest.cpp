/*
 * Drives the whole home screen through AppDelegate, once in the phone idiom and once in the tablet
 * idiom. It covers the publishers cell, the newest-items list, the filter bar and its fader,
 * search, opening and deleting items, entering a publisher and the first-run instruction. On a
 * phone the list is in the home table; on a tablet it is in the feed view's pane. HomeScreenTest
 * seeds four items and a fresh refresh stamp, so launching sends no request, and it counts home
 * list reads through an SQLite statement trace. HomeOnServerTest launches on an empty library
 * against the sample server. Helper methods hide where each idiom shows the list, so most checks
 * read the same in both.
 */
#include "browse/HomeViewController.h"
#include "app/AppDelegate.h"
#include "browse/FeedViewController.h"
#include "browse/FilterBarFader.h"
#include "browse/HomeListModel.h"
#include "browse/HomeRefresh.h"
#include "browse/PublishersCell.h"
#include "browse/RSSTabBarController.h"
#include "browse/SettingBar.h"
#include "core/RefreshStamp.h"
#include "core/library/HomeQueries.h"
#include "platform/Accessible.h"
#include "platform/BarButtonItem.h"
#include "platform/LibraryListView.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ObservingEvent.h"
#include "platform/ProgressHudRecorder.h"
#include "platform/PullToRefresh.h"
#include "platform/Window.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "support/LibraryFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The observed key the filter segment follows: "1" shows only the item with video, "2" only the
// downloaded one, "0" all.
const char* kFilterKey = SettingBar::kFilterKey;

// The application launched on a small library (a fresh home stamp, so that
// appearing sends no request), in the idiom of the parameter (true: tablet).
class HomeScreenTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        env.device.idiom = tablet() ? DeviceIdiom::Tablet : DeviceIdiom::Phone;
        // A fixed clock gives each seeded pubDate a known age and makes "now" below a minute
        // before it.
        env.clock().setNow(QDateTime(QDate(2024, 5, 1), QTime(12, 10), QTimeZone::utc()));
        g = &env.startGlobals();
        ASSERT_TRUE(g->database());
        // Stamping lastUpdate at launch time keeps appearing, and any press within the hour, from
        // sending a request.
        g->setSettingItemValue("system", "lastUpdate", "", RefreshStamp::format(env.clock().now()));
        rows = std::make_unique<LibraryFixture>(*g->database());
        const QString now = RefreshStamp::format(env.clock().now().addSecs(-60));
        // The last argument sets the item's publisher; comet's 3 opens as PBS.
        rows->addItem("10", "bees", "2024-05-01 10:00:00", "Bees in the city", 1);
        rows->addItem("11", "comet", "2024-05-01 12:00:00", "A comet in the sky", 3);
        rows->addItem("12", "rivers", "2024-05-01 11:00:00", "City rivers run clean", 2);
        rows->addItem("12", "newest", now, "Newest story", 2);
        // comet becomes the only item with video and rivers the only downloaded one; the filter
        // tests depend on this.
        g->database()->exec("update Items set videoSize = 200000 where guid = 'comet';"
                            "update Items set mediaCached = 1 where guid = 'rivers';");
        // The trace is installed before launch so the first home list read is counted; the
        // callback gets the counter through the context pointer.
        sqlite3_trace_v2(g->database()->getHandle(), SQLITE_TRACE_STMT, countHomeLoads, &homeLoads);
        delegate = std::make_unique<AppDelegate>(*g);
        ASSERT_TRUE(delegate->didFinishLaunching());
        home = delegate->homeView();
        ASSERT_NE(home, nullptr);
        // The view size feeds the layout checks on the publishers cell, the filter bar and the
        // search field.
        home->view()->resize(tablet() ? 1000 : 400, 700);
    }

    void TearDown() override {
        // The delegate is destroyed first, while the database is still open. The trace is removed
        // so the callback never writes to this fixture's counter afterwards.
        delegate.reset();
        sqlite3_trace_v2(g->database()->getHandle(), 0, nullptr, nullptr);
    }

    // Counts the statements that read the home list, whichever idiom shows it.
    static int countHomeLoads(unsigned, void* counter, void*, void* sql) {
        // With SQLITE_TRACE_STMT the last argument is the statement's SQL text. A substring match
        // counts any statement containing the home list query. Returning 0 is what a trace
        // callback must do.
        if (std::strstr(static_cast<const char*>(sql), "select * from Items where deleted = 0"))
            ++*static_cast<int*>(counter);
        return 0;
    }

    bool tablet() const { return GetParam(); }
    NavigationController* navigation() const { return delegate->homeNavigationController(); }

    // Opens the item at `index` where the idiom shows it.
    void openItem(int index) {
        // The tablet opens the item through its pane's row selection, the phone through the home
        // list's item index.
        if (tablet())
            home->feedViewController()->didSelectRow(index);
        else
            home->didSelectItem(index);
    }
    ArticleViewController* opened() const {
        // Null when no article is open; each idiom keeps its article view on a different
        // controller.
        return qobject_cast<ArticleViewController*>(
            tablet() ? home->feedViewController()->articleView : home->articleView);
    }

    // The guids the home list shows: the table in the phone idiom, or the
    // tablet's pane.
    QStringList shownGuids() const {
        QStringList guids;
        if (tablet()) {
            for (const ItemRow& row : home->feedViewController()->items())
                guids << row.guid;
        } else {
            for (const ItemRow& row : home->model()->items())
                guids << row.guid;
        }
        return guids;
    }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    std::unique_ptr<LibraryFixture> rows;
    std::unique_ptr<AppDelegate> delegate;
    HomeViewController* home = nullptr;
    int homeLoads = 0;
};

TEST_P(HomeScreenTest, ShowsThePublishersAndTheNewestItems) {
    // Newest pubDate first: newest (a minute old), comet at 12:00, rivers at 11:00, bees at 10:00.
    EXPECT_EQ(shownGuids(), QStringList({"newest", "comet", "rivers", "bees"}));
    // The four seeded publishers: two rows of two, or one per row.
    ASSERT_EQ(home->publishersCell()->buttons().size(), 4);
    EXPECT_EQ(home->publishersCell()->height(), tablet() ? 272 : 144);
    if (tablet()) {
        // On a tablet the items go to the pane, so the home table holds a single row; on a phone
        // it holds two leading rows and then one row per item.
        EXPECT_EQ(home->model()->rowCount(), 1);
        EXPECT_TRUE(home->feedViewController()->stringSectionTitle.startsWith("Last updated "));
    } else {
        EXPECT_EQ(home->model()->rowCount(), 2 + 4);
        EXPECT_TRUE(home->model()->headerText().startsWith("Last updated "));
        // Each row shows its own publisher's badge.
        EXPECT_EQ(home->model()->cellAt(1).defaultImage, "sPBS.png");
        EXPECT_EQ(home->model()->cellAt(0).defaultImage, "sVOA.png");
        EXPECT_TRUE(home->model()->cellAt(1).videoIcon);
    }
    EXPECT_EQ(home->navigationItem()->leftBarButtonItem(), home->refreshButton());
    // Every control must carry an accessible name; the failure message lists those that don't.
    EXPECT_TRUE(Accessible::unnamedControls(home->view()).isEmpty())
        << Accessible::unnamedControls(home->view()).join(", ").toStdString();
}

TEST_P(HomeScreenTest, AFailedRefreshKeepsTheStoredList) {
    // onDoRefresh with no answer is a failed refresh; the stored items stay shown.
    home->refresh()->onDoRefresh(std::nullopt);
    EXPECT_EQ(shownGuids(), QStringList({"newest", "comet", "rivers", "bees"}));
}

TEST_P(HomeScreenTest, AnEmptyLibraryShowsThePublishersAlone) {
    g->database()->exec("delete from Items");
    // After the rows are deleted, both the phone list and the tablet pane are reloaded by hand;
    // with no items the header text is empty.
    home->reloadData();
    home->updateIpadHomeArticles();
    EXPECT_TRUE(shownGuids().isEmpty());
    EXPECT_EQ(home->model()->rowCount(), tablet() ? 1 : 2);
    EXPECT_TRUE(home->model()->headerText().isEmpty());
    EXPECT_EQ(home->publishersCell()->buttons().size(), 4);
}

TEST_P(HomeScreenTest, TheFilterEventSetsTheSegmentAndReloadsTheList) {
    // Setting the observed key selects the segment and reloads the list with that filter.
    g->observingEvent()->setValue(kFilterKey, "1");
    EXPECT_EQ(home->settingBar()->selectedSegmentIndex(), 1);
    EXPECT_EQ(shownGuids(), QStringList{"comet"});

    g->observingEvent()->setValue(kFilterKey, "2");
    EXPECT_EQ(home->settingBar()->selectedSegmentIndex(), 2);
    EXPECT_EQ(shownGuids(), QStringList{"rivers"});

    // Nothing downloaded: the list is empty, the pane too.
    g->database()->exec("update Items set mediaCached = 0");
    g->observingEvent()->setValue(kFilterKey, "0");
    // Going through "0" first makes "2" a change again, since setting the filter already shown
    // reloads nothing.
    g->observingEvent()->setValue(kFilterKey, "2");
    EXPECT_TRUE(shownGuids().isEmpty());
    // Thirty seconds is far past the fade-out delay, yet a filter other than all keeps the bar
    // shown.
    env.clock().advanceSeconds(30);
    EXPECT_EQ(home->settingBar()->alpha(), FilterBarFader::kShownAlpha)
        << "the chosen segment stays in sight beside the empty list";

    // A tap on a segment writes the key, which every observer follows.
    home->settingBar()->view()->findChild<QAbstractButton*>("filterSegment0")->click();
    EXPECT_EQ(g->observingEvent()->value(kFilterKey), "0");
    EXPECT_EQ(shownGuids().size(), 4);
}

TEST_P(HomeScreenTest, StartingLoadsTheListOnceAndTheShownFilterReloadsNothing) {
    // Launching reads the home list exactly once in either idiom.
    EXPECT_EQ(homeLoads, 1);
    // Every activation writes the filter "0", which the list already shows.
    delegate->applicationDidBecomeActive();
    g->observingEvent()->setValue(kFilterKey, "0");
    EXPECT_EQ(homeLoads, 1);
    g->observingEvent()->setValue(kFilterKey, "1");
    EXPECT_EQ(homeLoads, 2);
    // Coming back from an article reads the list again, the tablet's pane
    // too: it may have changed.
    openItem(0);
    // Popping the article reads the list again under the current filter "1", so only comet shows.
    navigation()->popViewController(false);
    EXPECT_EQ(homeLoads, 3);
    EXPECT_EQ(shownGuids(), QStringList{"comet"});
}

TEST_P(HomeScreenTest, APullShowsTheFilterBarForFiveSecondsAfterTheLastChange) {
    SettingBar* bar = home->settingBar();
    // Hidden until pulled: pulls of 30 and 50 points leave alpha at 0, and 60 passes the
    // threshold.
    EXPECT_FALSE(bar->view()->isVisibleTo(home->view()));
    home->pullToRefresh()->pulled(30);
    home->pullToRefresh()->pulled(50);
    EXPECT_EQ(bar->alpha(), 0.0);
    home->pullToRefresh()->pulled(60);
    EXPECT_EQ(bar->alpha(), FilterBarFader::kShownAlpha);
    EXPECT_TRUE(bar->view()->isVisibleTo(home->view()));
    // Releasing the pull does not hide the bar; the fade-out runs from the last change.
    home->pullToRefresh()->pulled(0);

    env.clock().advance(4000);
    // At 4 s a filter other than all keeps the bar shown. Back on "0", the five-second count
    // starts over, so the bar goes 5 s after that change, not 4.
    g->observingEvent()->setValue(kFilterKey, "1");
    env.clock().advance(60000);
    EXPECT_EQ(bar->alpha(), FilterBarFader::kShownAlpha) << "a filter on stays in sight";
    g->observingEvent()->setValue(kFilterKey, "0");
    env.clock().advance(4000);
    EXPECT_EQ(bar->alpha(), FilterBarFader::kShownAlpha);
    env.clock().advance(1000);
    EXPECT_EQ(bar->alpha(), 0.0);
}

TEST_P(HomeScreenTest, AFilterBarKeptInSightCoversNoPublisher) {
    const auto firstButtonTop = [this] {
        // Flushes pending layout so the position is current; the result is the first publisher
        // button's y in home view coordinates, or -1 if there is none.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QWidget* button = home->publishersCell()->buttons().value(0);
        return button ? button->mapTo(home->view(), QPoint(0, 0)).y() : -1;
    };
    const int top = firstButtonTop();
    const int barBottom = home->settingBar()->view()->geometry().bottom();
    // Measured with no filter set, the first publisher button starts above the bar's bottom edge.
    ASSERT_LT(top, barBottom) << "the bar lies over the list's top while it is pulled";

    // With a filter on, the bar stays in sight and the list moves down so the first button lies
    // below the bar, for "2" and "1" alike.
    g->observingEvent()->setValue(kFilterKey, "2");
    EXPECT_GT(firstButtonTop(), barBottom);
    g->observingEvent()->setValue(kFilterKey, "1");
    EXPECT_GT(firstButtonTop(), barBottom);

    // Back on all articles the list returns to the top once the bar has gone.
    g->observingEvent()->setValue(kFilterKey, "0");
    // After the delay the bar fades out. The wait covers the fade until the view is hidden, and
    // only then is the button back at its first position.
    env.clock().advance(FilterBarFader::kFadeOutDelayMs);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !home->settingBar()->view()->isVisibleTo(home->view()); }, kPatientWaitMs));
    EXPECT_EQ(firstButtonTop(), top);
}

// Pulled into sight over the publishers, the filter bar lies over neither
// the search field nor the list (whose top shows the pull's "Loading..."),
// from its fade-in to the end of its fade-out.
TEST_P(HomeScreenTest, APulledFilterBarCoversNeitherTheSearchFieldNorTheList) {
    // With the search bar on, the field takes the top of the list column, which the pulled bar
    // must not overlap.
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    home->addSearchBar();
    ASSERT_NE(home->searchBox(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return home->searchBox()->isVisible(); }, kPatientWaitMs));
    QWidget* bar = home->settingBar()->view();
    // Lists what the bar's frame intersects, with both frames in home view coordinates after
    // layout; a bar that is not visible covers nothing.
    const auto covered = [&]() -> QStringList {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList found;
        if (!bar->isVisibleTo(home->view()))
            return found;
        const QRect barFrame = bar->geometry();
        const auto frameOf = [&](const QWidget* widget) {
            return QRect(widget->mapTo(home->view(), QPoint(0, 0)), widget->size());
        };
        if (frameOf(home->searchBox()).intersects(barFrame))
            found << "search field";
        if (frameOf(home->table()->viewport()).intersects(barFrame))
            found << "list";
        return found;
    };
    home->pullToRefresh()->pulled(30);
    home->pullToRefresh()->pulled(60);
    ASSERT_TRUE(bar->isVisibleTo(home->view()));
    EXPECT_EQ(covered(), QStringList());
    home->pullToRefresh()->pulled(0);

    // Alpha drops to 0 as soon as the delay ends, but the view stays visible while it fades, and
    // in that time it must still cover nothing.
    env.clock().advance(FilterBarFader::kFadeOutDelayMs);
    ASSERT_EQ(home->settingBar()->alpha(), 0.0);
    EXPECT_EQ(covered(), QStringList()) << "while it fades out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isVisibleTo(home->view()); }, kPatientWaitMs));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(home->searchBox()->mapTo(home->view(), QPoint(0, 0)).y(), 0)
        << "the list column takes the top again";
}

TEST_P(HomeScreenTest, LeavingTheScreenHidesTheFilterBarAtOnce) {
    // Pushing an article leaves the home screen, which hides the bar at once rather than fading
    // it.
    home->pullToRefresh()->pulled(30);
    home->pullToRefresh()->pulled(60);
    ASSERT_EQ(home->settingBar()->alpha(), FilterBarFader::kShownAlpha);
    openItem(0);
    ASSERT_EQ(navigation()->viewControllers().size(), 2);
    EXPECT_EQ(home->settingBar()->alpha(), 0.0);
    EXPECT_FALSE(home->settingBar()->view()->isVisibleTo(home->view()));
}

TEST_P(HomeScreenTest, SearchOnTheDeviceShowsItsResult) {
    // Records each progress HUD text shown during the test.
    ProgressHudRecorder huds;
    g->setStringNetwork("NO");
    // addSearchBar does nothing while showSearchBar is off.
    home->addSearchBar();
    EXPECT_EQ(home->searchBox(), nullptr); // the setting is off
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    home->addSearchBar();
    ASSERT_NE(home->searchBox(), nullptr);
    home->searchBox()->setText("city");
    // Return runs the search. Offline, the stored titles containing "city" are rivers and bees,
    // newest first.
    QTest::keyClick(home->searchBox(), Qt::Key_Return);

    FeedViewController* feed = home->feedViewController();
    QStringList found;
    for (const ItemRow& row : feed->items())
        found << row.guid;
    EXPECT_EQ(found, QStringList({"rivers", "bees"}));
    EXPECT_EQ(feed->stringSectionTitle, "Result for city");
    EXPECT_EQ(huds.texts(), QStringList{"No Network, Searching on device..."});
    // The tablet shows the result in its pane without pushing; the phone pushes the feed view,
    // titled after the search.
    if (tablet()) {
        EXPECT_EQ(navigation()->viewControllers().size(), 1);
    } else {
        EXPECT_EQ(navigation()->topViewController(), feed);
        EXPECT_EQ(feed->title(), "Result for city");
    }
    // A second result refills the shown list: the list is never pushed twice.
    home->searchBox()->setText("comet");
    // The search button path; the feed view already shown receives the new result.
    home->searchBarSearchButtonClicked();
    EXPECT_EQ(feed->items().value(0).guid, "comet");
    EXPECT_EQ(navigation()->viewControllers().size(), tablet() ? 1 : 2);
}

// Once a search has run, the newest articles come back: Escape, the clear
// button (the text emptied), Refresh; an empty search looks nothing up.
TEST_P(HomeScreenTest, GivingASearchUpShowsTheNewestArticlesAgain) {
    ProgressHudRecorder huds;
    g->setStringNetwork("NO");
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    home->addSearchBar();
    ASSERT_NE(home->searchBox(), nullptr);
    FeedViewController* feed = home->feedViewController();
    const QStringList newest{"newest", "comet", "rivers", "bees"};
    // Reads the guids the feed view now holds.
    const auto guids = [feed] {
        QStringList list;
        for (const ItemRow& row : feed->items())
            list << row.guid;
        return list;
    };
    const auto search = [&](const QString& text) {
        home->searchBox()->setText(text);
        QTest::keyClick(home->searchBox(), Qt::Key_Return);
    };
    const std::function<void()> giveUps[] = {
        [&] { QTest::keyClick(home->searchBox(), Qt::Key_Escape); },
        [&] { home->searchBox()->clear(); },
        [&] { home->doRefresh(); },
    };
    // Each way of giving up follows a fresh search. Only the tablet pane is checked, since it is
    // where the newest list comes back.
    for (const auto& giveUp : giveUps) {
        search("city");
        ASSERT_EQ(guids(), QStringList({"rivers", "bees"}));
        giveUp();
        if (tablet()) {
            EXPECT_EQ(guids(), newest);
            EXPECT_TRUE(feed->stringSectionTitle.startsWith("Last updated "));
        }
    }
    huds.shown.clear();
    // Text of spaces alone searches nothing: no HUD appears, and the pane keeps the newest list
    // and its title.
    search("   ");
    EXPECT_TRUE(huds.texts().isEmpty()) << "nothing was searched";
    if (tablet()) {
        EXPECT_EQ(guids(), newest);
        EXPECT_FALSE(feed->stringSectionTitle.startsWith("Result for"));
    }
}

TEST_P(HomeScreenTest, FindKeyBringsTheSearchBarUpWhileTheSettingIsOff) {
    // The window must be active for the Find shortcut to reach it; the field then appears even
    // though showSearchBar is off.
    delegate->window()->show();
    delegate->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(delegate->window()));
    QTest::keySequence(delegate->window(), QKeySequence::Find);
    ASSERT_NE(home->searchBox(), nullptr);
    EXPECT_EQ(home->searchBox()->accessibleName(), "Search Articles");
}

TEST_P(HomeScreenTest, OpeningAnItemAndComingBackEndsTheArticle) {
    // Index 1 is comet, since newest is index 0; the article holds all four items shown.
    openItem(1);
    auto* article = qobject_cast<ArticleViewController*>(navigation()->topViewController());
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article, opened());
    EXPECT_EQ(article->stringGuid(), "comet");
    EXPECT_EQ(article->stringPublisher, "PBS");
    EXPECT_EQ(article->items().size(), 4);
    if (!tablet()) {
        // The open article is not pushed a second time.
        home->didSelectItem(1);
        EXPECT_EQ(navigation()->viewControllers().size(), 2);
    }
    // Popping without animation clears the opened article at once.
    navigation()->popViewController(false);
    EXPECT_EQ(opened(), nullptr);
}

TEST_P(HomeScreenTest, DeleteRemovesTheRowShownAndItsFiles) {
    // The phone deletes in the home list, the tablet in its item pane.
    LibraryListView* table = tablet() ? home->feedViewController()->table() : home->table();
    // The tablet pane lists items only, so comet is its row 1; the phone maps item 1 to its table
    // row past the leading rows.
    const int row = tablet() ? 1 : home->model()->rowOfItem(1);
    table->setCurrentIndex(table->model()->index(row, 0));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete marks the item deleted in the library, and the shown list drops it.
    QCoreApplication::sendEvent(table, &press);
    EXPECT_EQ(shownGuids(), QStringList({"newest", "rivers", "bees"}));
    EXPECT_EQ(rows->itemValue("11", "comet", "deleted"), "1");
    if (tablet())
        return;

    // The publisher and header rows delete nothing.
    home->commitDelete(home->model()->itemIndexOf(0));
    home->commitDelete(home->model()->itemIndexOf(1));
    EXPECT_EQ(shownGuids().size(), 3);
}

TEST_P(HomeScreenTest, APublisherIsEnteredAndTheWayBackLeadsHome) {
    // The window is shown so its root view controller can switch. Clicking a publisher makes the
    // tab bar the root; the back action restores the home navigation once the transition finishes.
    delegate->window()->show();
    auto* button = home->view()->findChild<QAbstractButton*>("publisher-PBS");
    ASSERT_NE(button, nullptr);
    button->click();
    RSSTabBarController* tabs = delegate->tabBarMainController();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(delegate->window()->rootViewController(), tabs);
    tabs->onSelectBackToPublisher();
    delegate->window()->finishTransition();
    EXPECT_EQ(delegate->window()->rootViewController(), navigation());
    EXPECT_TRUE(home->isOnScreen());
}

TEST_P(HomeScreenTest, ARefreshWithinTheHourOnlyReports) {
    ProgressHudRecorder huds;
    // lastUpdate was set at launch, within the hour, so the press only reports.
    home->refreshButton()->trigger();
    EXPECT_EQ(huds.texts(), QStringList{"Refresh completed!"});
}

TEST_P(HomeScreenTest, TheFirstRunInstructionShowsOnce) {
    // The launch laid the application's own instruction over the screen;
    // start again as before the first run.
    QVariantList system = g->settings().userSettings.value("system").toList();
    system.removeIf([](const QVariant& item) {
        return item.toMap().value("key").toString() == "alreadyShowInstruction";
    });
    g->settings().userSettings.insert("system", system);
    int made = 0;
    // A stub factory that counts how many instruction views are made.
    home->makeInstructionView = [&made](QObject* parent) {
        ++made;
        return new ViewController(parent);
    };
    // The first call lays the view over the navigation view and records "true". The second call
    // makes none and leaves no instruction view.
    home->showInstructionView();
    ASSERT_NE(home->instructionView(), nullptr);
    EXPECT_EQ(home->instructionView()->view()->parentWidget(), navigation()->view());
    EXPECT_EQ(g->getSettingItemValue("system", "alreadyShowInstruction", "", SettingType::Text)
                  .toString(),
              "true");
    home->showInstructionView();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(home->instructionView(), nullptr);
}

// Every test runs once per idiom, named Phone and Tablet.
INSTANTIATE_TEST_SUITE_P(Idioms, HomeScreenTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Tablet" : "Phone"; });

// The application launched on an empty library against the sample server.
class HomeOnServerTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The server must be listening on a port before its URL becomes the only site.
        ASSERT_GT(server.start(), 0);
        env.sites = {server.baseUrl()};
        env.device.idiom = GetParam() ? DeviceIdiom::Tablet : DeviceIdiom::Phone;
        g = &env.startGlobals();
        delegate = std::make_unique<AppDelegate>(*g);
        ASSERT_TRUE(delegate->didFinishLaunching());
        delegate->window()->show();
        home = delegate->homeView();
    }
    void TearDown() override { delegate.reset(); }

    SampleServer server;
    TestEnvironment env;
    GlobalVariables* g = nullptr;
    std::unique_ptr<AppDelegate> delegate;
    HomeViewController* home = nullptr;
};

TEST_P(HomeOnServerTest, OpensFilledFromTheServer) {
    const auto shown = [this] {
        return GetParam() ? home->feedViewController()->items().size()
                          : home->model()->items().size();
    };
    // The library is empty, so the launch refreshes at once: twelve items arrive and the
    // publishers follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == 12; }, kPatientWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return home->view()->findChild<QAbstractButton*>("publisher-RADIO"); },
        kPatientWaitMs));
    // Five publishers: a phone keeps two per row and drops the last.
    EXPECT_EQ(home->publishersCell()->buttons().size(), GetParam() ? 5 : 4);
    // Only the launch refresh asked for items.
    EXPECT_EQ(server.requestCount("/quillory/search.php"), 1);
}

TEST_P(HomeOnServerTest, SearchAsksTheServer) {
    // Waits for the launch refresh to finish before searching.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home->refresh()->isRunning(); }, kPatientWaitMs));
    g->setStringNetwork("WIFI");
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    home->addSearchBar();
    home->searchBox()->setText("comet");
    home->searchBarSearchButtonClicked();
    FeedViewController* feed = home->feedViewController();
    ASSERT_TRUE(QTest::qWaitFor([&] { return feed->stringSectionTitle == "Result for comet"; },
                                kPatientWaitMs));
    ASSERT_FALSE(feed->items().isEmpty());
    EXPECT_TRUE(feed->items()[0].title.contains("Comet"));
    // Only the phone pushes the feed view to show the result.
    if (!GetParam()) {
        EXPECT_EQ(delegate->homeNavigationController()->topViewController(), feed);
    }
}

INSTANTIATE_TEST_SUITE_P(Idioms, HomeOnServerTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Tablet" : "Phone"; });

} // namespace
