#include "BrowseScreenFixture.h"
#include "browse/FavoriteViewController.h"
#include "browse/HomeViewController.h"
#include "browse/ItemListModel.h"
#include "browse/RSSTabBarController.h"
#include "core/ScreenFactory.h"
#include "platform/ImageButton.h"
#include "platform/Window.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "reader/PlayerBar.h"
#include "settings/SettingListViewController.h"
#include "settings/SettingViewController.h"
#include "support/AccessibleTreeWalker.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QTest>

namespace {

constexpr int kWaitMs = kPatientWaitMs;

// A screen reader walks the accessible tree at any moment, also in the
// middle of a screen change. The whole tree is walked again and again while
// every screen is pushed, popped, cross-faded and changed: no object may be
// deleted behind Qt's accessibility (a crash here, or a use after free
// under AddressSanitizer).
class AccessibleTreeWalkTest : public BrowseScreenTest {
protected:
    // Walks, lets deferred deletions and queued work run, walks again.
    void walk() {
        ASSERT_GT(walker.walk(), 0);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        walker.walk();
    }

    TabBarController* tabs() const { return delegate->tabBarMainController(); }

    template <class Screen> Screen* tab(int index) {
        tabs()->setSelectedIndex(index);
        auto* navigation = qobject_cast<NavigationController*>(tabs()->selectedViewController());
        return navigation ? qobject_cast<Screen*>(navigation->rootViewController()) : nullptr;
    }

    void visitArticle() {
        tabs()->setSelectedIndex(0);
        ASSERT_GT(feed->model()->rowCount(), 0);
        feed->didSelectRow(0);
        walk();
        auto* article = qobject_cast<ArticleViewController*>(feed->articleView.data());
        ASSERT_NE(article, nullptr);
        ArticleWebView* page = article->articleView1();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPageLoading(); }, kWaitMs));
        // The popover over the page's first word, then gone again.
        page->evaluateScript(
            "(function() { var walker = document.createTreeWalker(document.body, "
            "NodeFilter.SHOW_TEXT); var node; while ((node = walker.nextNode())) { "
            "var m = /[A-Za-z]{3,}/.exec(node.data); if (m) { var r = document.createRange(); "
            "r.setStart(node, m.index); r.setEnd(node, m.index + m[0].length); "
            "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); return m[0]; } } "
            "return ''; })()",
            kWaitMs);
        page->showDictionary();
        walk();
        page->dismissPopover();
        walk();
        // Covered by the settings, the page is heard no more.
        article->playerBar()->button("setting")->click();
        NavigationController* articleNavigation = article->navigationController();
        ASSERT_NE(articleNavigation, nullptr);
        ASSERT_NE(articleNavigation->topViewController(), article);
        walk();
        articleNavigation->popViewController(true);
        walk();
        navigation()->popViewController(true);
        walk();
    }

    void visitSettings() {
        auto* settings = tab<SettingViewController>(3);
        ASSERT_NE(settings, nullptr);
        walk();
        // Every row that opens a screen of its own: the option lists, the
        // player bar editor, the reminder's time.
        for (int section = 0; section < settings->numberOfSections() - 1; ++section) {
            for (int row = 0; row < settings->numberOfRows(section); ++row) {
                settings->didSelectRow(section, row);
                walk();
                NavigationController* navigation = settings->navigationController();
                if (auto* list =
                        qobject_cast<SettingListViewController*>(navigation->topViewController())) {
                    list->reloadData();
                    walk();
                }
                navigation->popToRootViewController(true);
                walk();
            }
        }
    }

    void visitFavorites() {
        auto* favorites = tab<FavoriteViewController>(1);
        ASSERT_NE(favorites, nullptr);
        walk();
        favorites->editButtonPressed();
        walk();
        favorites->editButtonPressed();
        walk();
    }

    void visitRadio() {
        NavigationController* home = delegate->homeNavigationController();
        ASSERT_TRUE(home->pushViewController(g->screens()->radioScreen(), true));
        walk();
        home->popViewController(true);
        walk();
    }

    AccessibleTreeWalker walker;
};

} // namespace

TEST_P(AccessibleTreeWalkTest, WalkingTheTreeWhileEveryScreenComesAndGoesNeverCrashes) {
    Window* window = delegate->window();
    window->setTransitionsEnabled(true);
    walk();
    for (int round = 0; round < 2; ++round) {
        // Into the publisher's tabs with a cross-fade, walked halfway.
        delegate->onSelectEnterChannel("VOASE", nullptr);
        EXPECT_TRUE(window->isTransitionRunning());
        walk();
        window->finishTransition();
        channels = delegate->categoryViewController();
        feed = channels->feedViewController();
        ASSERT_TRUE(waitIdle());
        walk();
        channels->refreshCategory();
        ASSERT_TRUE(waitIdle());
        channels->didSelectRow(0);
        walk();

        visitArticle();
        visitFavorites();
        visitSettings();

        delegate->onSelectBackToPublisher();
        walk();
        window->finishTransition();
        walk();
        visitRadio();
    }
    EXPECT_EQ(walker.misplaced().join(", ").toStdString(), "");
    EXPECT_EQ(walker.stale().join(", ").toStdString(), "");
    EXPECT_EQ(walker.shownWhileHidden().join(", ").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Idioms, AccessibleTreeWalkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Tablet" : "Phone");
                         });
