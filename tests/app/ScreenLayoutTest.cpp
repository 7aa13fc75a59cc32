/*
 * Walks the application's screens in five cases of device idiom and window size, checking after
 * each step that controls do not overlap or get cut off. It also checks that library rows keep the
 * download mark clear of the title with the detail line whole, and that bar titles read in full.
 * SetUp starts the globals and an AppDelegate against a sample server. look() settles layout,
 * optionally saves a screenshot, and gathers faults from LayoutChecks and the row and title
 * checks. The single test then drives navigation through home, article, radio, the publisher's
 * tabs and each settings row.
 */
#include "app/AppDelegate.h"
#include "browse/CategoryViewController.h"
#include "browse/FeedViewController.h"
#include "browse/HomeViewController.h"
#include "browse/RSSTabBarController.h"
#include "browse/SettingBar.h"
#include "core/FeedCellContents.h"
#include "core/FeedViewCell.h"
#include "core/GlobalVariables.h"
#include "core/ScreenFactory.h"
#include "platform/FocusRing.h"
#include "platform/LibraryListView.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/ObservingEvent.h"
#include "platform/Window.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "reader/PlayerBar.h"
#include "reader/PlayerBarController.h"
#include "settings/SettingViewController.h"
#include "settings/TimePickerViewController.h"
#include "support/LayoutChecks.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// The name becomes the test's suffix and the screenshot file prefix. The idiom is set on the
// environment's device before the globals start.
struct LayoutCase {
    const char* name;
    DeviceIdiom idiom;
    QSize size; // empty: the window's minimum size
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// Every screen of the application, walked as a user would in a window of
// the case's size, with the library of the sample server: no control may
// lie over another or be cut off by its holder.
class ScreenLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    // The idiom must be set before startGlobals, and launching must finish before the delegate has
    // a window to resize.
    void SetUp() override {
        ASSERT_GT(server.start(), 0);
        env.sites = {server.baseUrl()};
        env.device.idiom = GetParam().idiom;
        g = &env.startGlobals();
        delegate = std::make_unique<AppDelegate>(*g);
        ASSERT_TRUE(delegate->didFinishLaunching());
        window = delegate->window();
        window->resize(GetParam().size.isEmpty() ? window->minimumSize() : GetParam().size);
    }

    void TearDown() override {
        // The application is ended before its server, the reverse of the order SetUp started them.
        delegate.reset();
        server.stop();
    }

    bool tablet() const { return GetParam().idiom == DeviceIdiom::Tablet; }

    // PublishersCell and ProgressHud are matched by class name through inherits(), which needs no
    // header for those types. The others are matched by cast or object name.
    static bool isOverlay(const QWidget* widget) {
        // Drawn round the focused control; the row of publisher buttons laid
        // over the home list's first row; the overlays that float over a
        // screen for a moment or until dismissed; the filter bar (its own
        // test keeps it off the list's controls).
        return qobject_cast<const FocusRing*>(widget) || widget->inherits("PublishersCell") ||
               widget->inherits("ProgressHud") || isFilterBar(widget) ||
               widget->objectName() == "instructionView";
    }
    // Its top edge lies under the navigation bar.
    static bool isFilterBar(const QWidget* widget) { return widget->objectName() == "settingBar"; }

    // Looks at what the window shows now; with QUILLORY_LAYOUT_SHOTS set,
    // keeps a picture of it there.
    void look(const QString& screen) {
        // Events run first, then the layout is activated and events run again, so geometry changes
        // posted by the activation are applied before the check.
        QCoreApplication::processEvents();
        if (QLayout* layout = window->layout())
            layout->activate();
        QCoreApplication::processEvents();
        // What the last events changed (the busy indicator arriving on a bar)
        // is laid out before it is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Screenshots are named case-screen.png, for example phone_minimum-home.png, in the folder
        // the variable names, which is created if missing.
        const QString shots = qEnvironmentVariable("QUILLORY_LAYOUT_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            window->grab().save(QDir(shots).filePath(
                QString("%1-%2.png").arg(QString::fromLatin1(GetParam().name), screen)));
        }
        // The three fault lists are joined, and the screen passes only when none of them has an
        // entry.
        const QStringList faults =
            LayoutChecks::faults(window, &isOverlay, &isFilterBar) + rowFaults() + titleFaults();
        // The message leads with the screen and window size, as in "home at 1280x900:", then gives
        // one fault per line.
        EXPECT_TRUE(faults.isEmpty())
            << screen.toStdString() << " at " << window->width() << "x" << window->height() << ":\n"
            << faults.join("\n").toStdString();
    }

    // The rows of the library lists in sight: the download mark beside the
    // title, never over it, and the detail line (date, size, length) whole.
    QStringList rowFaults() const {
        QStringList found;
        for (LibraryListView* list : window->findChildren<LibraryListView*>()) {
            auto* cell = qobject_cast<FeedViewCell*>(list->itemDelegate());
            // Only a FeedViewCell delegate's layout can be recomputed here, so hidden lists, lists
            // with other delegates and lists with no model are skipped.
            if (!list->isVisible() || !cell || !list->model())
                continue;
            QFont detailFont = list->font();
            // The detail line is measured in the list's font at 12 pixels.
            detailFont.setPixelSize(12);
            const QFontMetrics metrics(detailFont);
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                const auto contents = index.data(cell->cellRole()).value<FeedCellContents>();
                const QRect frame = list->visualRect(index);
                // Rows with no rectangle, or scrolled outside the viewport, are not in sight and
                // are not checked.
                if (frame.isEmpty() || !list->viewport()->rect().intersects(frame))
                    continue;
                // The cell's parts are recomputed with FeedViewCell's own layoutFor from the row's
                // type, its frame size and the tablet flag.
                const FeedViewCell::Layout parts = FeedViewCell::layoutFor(
                    contents.cellType, frame.height(), frame.width(), cell->isTablet());
                if (contents.showDownload && parts.download.intersects(parts.title))
                    found << QString("row %1 of %2: the download mark meets the title")
                                 .arg(row)
                                 .arg(list->accessibleName());
                if (FeedViewCell::elided(metrics, contents.detail, parts.detail.width()) !=
                    contents.detail)
                    found << QString("row %1 of %2: \"%3\" cut to %4 pixels")
                                 .arg(row)
                                 .arg(list->accessibleName(), contents.detail)
                                 .arg(parts.detail.width());
            }
        }
        return found;
    }

    // The title of each bar in sight reads whole.
    QStringList titleFaults() const {
        QStringList found;
        for (NavigationBar* bar : window->findChildren<NavigationBar*>()) {
            const QLabel* label = bar->titleLabel();
            // Hidden bars and bars with no title are passed over.
            if (!bar->isVisible() || bar->title().isEmpty())
                continue;
            // A title fails if the label shows other text or if its full advance is wider than the
            // label, as with 180 pixels of text in a 160-pixel label.
            if (label->text() != bar->title() ||
                label->fontMetrics().horizontalAdvance(bar->title()) > label->width())
                found << QString("the title \"%1\" reads \"%2\" in %3 pixels")
                             .arg(bar->title(), label->text())
                             .arg(label->width());
        }
        return found;
    }

    NavigationController* homeNavigation() const { return delegate->homeNavigationController(); }

    // Declared first, the server is destroyed after env.
    SampleServer server;
    TestEnvironment env;
    // g points at env's globals and window at the delegate's window; both are set in SetUp and
    // unused after TearDown.
    GlobalVariables* g = nullptr;
    std::unique_ptr<AppDelegate> delegate;
    Window* window = nullptr;
};

TEST_P(ScreenLayoutTest, EveryScreenKeepsItsControlsApart) {
    HomeViewController* home = delegate->homeView();
    // The instruction overlay appears only on a fresh installation. When present, it is looked at
    // once it fills its parent, then hidden before the home list is checked.
    if (ViewController* instruction = home->instructionView()) {
        QWidget* overlay = instruction->view();
        EXPECT_TRUE(waitFor([&] { return overlay->geometry() == overlay->parentWidget()->rect(); }))
            << LayoutChecks::describe(overlay).toStdString();
        look("instruction");
        overlay->hide();
    }

    // On a tablet the home list is the feed controller's table. On a phone it is the first
    // LibraryListView found in the window.
    LibraryListView* homeList =
        tablet() ? home->feedViewController()->table() : window->findChild<LibraryListView*>();
    ASSERT_NE(homeList, nullptr);
    // Waits for more than four rows before the home screen is looked at.
    ASSERT_TRUE(waitFor([&] { return homeList->model() && homeList->model()->rowCount() > 4; }));
    look("home");

    // The filter bar held in sight by a chosen filter.
    g->observingEvent()->setValue(SettingBar::kFilterKey, "1");
    look("home-filter");
    // Resetting the filter keeps it from carrying into the later screens.
    g->observingEvent()->setValue(SettingBar::kFilterKey, "0");

    // An article with the sleep timer and a paragraph pause running.
    if (tablet())
        home->feedViewController()->didSelectRow(1);
    else
        home->didSelectItem(0);
    // The selection above, row 1 of the feed table on a tablet or item 0 on a phone, must have
    // pushed an article screen.
    auto* article = qobject_cast<ArticleViewController*>(homeNavigation()->topViewController());
    ASSERT_NE(article, nullptr);
    look("article");
    auto* bar = article->view()->findChild<PlayerBar*>();
    ASSERT_NE(bar, nullptr);
    // Starts from the controller's current state and shows the sleep label, the pause view and the
    // progress bar with sample text, so the bar is checked with these parts in sight.
    PlayerBarState state = article->playerBarController().state();
    state.sleepTimerLabelHidden = false;
    state.sleepTimerLabel = "30 mins to sleep";
    state.pauseViewHidden = false;
    state.pauseSeconds = "5";
    state.progressBarHidden = false;
    bar->apply(state);
    look("article-timers");
    // Popping without animation returns to the home screen at once, ready for the next push.
    homeNavigation()->popViewController(false);

    ViewController* radio = g->screens()->radioScreen();
    homeNavigation()->pushViewController(radio, false);
    LibraryListView* stations = radio->view()->findChild<LibraryListView*>();
    ASSERT_NE(stations, nullptr);
    // The stations and the picture are waited for so the radio screen is checked with its content
    // loaded.
    EXPECT_TRUE(waitFor([&] { return stations->model()->rowCount() > 1; }));
    auto* picture =
        radio->view()->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(waitFor([&] { return !picture->icon().isNull(); }));
    look("radio");
    homeNavigation()->popViewController(false);

    // Entering the VOASE publisher builds the tab bar controller whose tabs 0 to 3 are looked at
    // below.
    delegate->onSelectEnterChannel("VOASE", nullptr);
    RSSTabBarController* tabs = delegate->tabBarMainController();
    ASSERT_NE(tabs, nullptr);
    auto* channels = qobject_cast<CategoryViewController*>(
        qobject_cast<NavigationController*>(tabs->viewControllers()[0])->rootViewController());
    ASSERT_TRUE(waitFor([&] { return channels->table()->model()->rowCount() > 1; }));
    look("channels");
    // The item list for a channel is pushed and looked at only on phones.
    if (!tablet()) {
        channels->didSelectRow(0);
        look("items");
        qobject_cast<NavigationController*>(tabs->viewControllers()[0])->popViewController(false);
    }
    tabs->setSelectedIndex(1);
    look("favorites");
    tabs->setSelectedIndex(2);
    look("vocabulary");
    tabs->setSelectedIndex(3);
    auto* settingsNavigation = qobject_cast<NavigationController*>(tabs->viewControllers()[3]);
    auto* settings = qobject_cast<SettingViewController*>(settingsNavigation->rootViewController());
    look("settings");
    // Each settings row is selected in turn. A row that pushes a screen has that screen looked at
    // and popped, and a visible time popup is checked to lie inside the screen's available area
    // with no faults of its own, then closed.
    for (int row = 0; row < settings->numberOfRows(0); ++row) {
        settings->didSelectRow(0, row);
        if (settingsNavigation->topViewController() != settings) {
            look(QString("setting-%1").arg(row));
            settingsNavigation->popViewController(false);
        }
        // The popup is checked only when it exists and is visible.
        if (QWidget* popup = settings->popTimeSelection(); popup && popup->isVisible()) {
            const QRect available = popup->screen()->availableGeometry();
            EXPECT_TRUE(LayoutChecks::inside(popup->frameGeometry(), available))
                << LayoutChecks::describe(popup).toStdString();
            EXPECT_TRUE(LayoutChecks::faults(popup, &isOverlay).isEmpty())
                << LayoutChecks::faults(popup, &isOverlay).join("\n").toStdString();
            popup->close();
        }
    }
    settings->onMiscFunction("aboutUs");
    look("about");
    settingsNavigation->popViewController(false);
}

// Cases are named by LayoutCase::name, so results read like
// Sizes/ScreenLayoutTest.EveryScreenKeepsItsControlsApart/phone_minimum.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenLayoutTest,
    ::testing::Values(LayoutCase{"tablet_minimum", DeviceIdiom::Tablet, {}},
                      LayoutCase{"phone_minimum", DeviceIdiom::Phone, {}},
                      LayoutCase{"tablet_1280x900", DeviceIdiom::Tablet, {1280, 900}},
                      LayoutCase{"phone_1280x900", DeviceIdiom::Phone, {1280, 900}},
                      LayoutCase{"tablet_1920x1080", DeviceIdiom::Tablet, {1920, 1080}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) {
        return std::string(param.param.name);
    });

} // namespace
