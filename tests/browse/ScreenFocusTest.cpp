#include "BrowseScreenFixture.h"
#include "browse/HomeViewController.h"
#include "browse/RSSTabBarController.h"
#include "platform/BarButtonItem.h"
#include "platform/FocusChain.h"
#include "platform/ScreenAction.h"
#include "platform/ScreenMenu.h"
#include "platform/Window.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "reader/PlayerBar.h"
#include "settings/InstructionViewController.h"

#include "browse/ItemListModel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Tab through the application's own screens, on both idioms: the order of
// the stops, where the focus goes as screens come and go, and the menu.
class ScreenFocusTest : public BrowseScreenTest {
protected:
    void SetUp() override {
        BrowseScreenTest::SetUp();
        window()->resize(1024, 768);
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }

    Window* window() const { return delegate->window(); }
    static QWidget* focus() { return QApplication::focusWidget(); }

    static QString nameOf(const QWidget* widget) {
        if (!widget)
            return "<none>";
        // The page's own drawing surface stands for the page.
        if (widget->parentWidget() && qobject_cast<ArticleWebView*>(widget->parentWidget()))
            return "Article";
        return widget->accessibleName();
    }
    std::string chain() const {
        QStringList names;
        for (QWidget* stop : FocusChain::chain(window()))
            names << nameOf(stop);
        return names.join(", ").toStdString();
    }
    // Presses Tab as often as the chain has stops: each one is visited in
    // the chain's order, round to the start.
    std::string walk() {
        const qsizetype stops = FocusChain::chain(window()).size();
        QStringList visited{nameOf(focus())};
        for (qsizetype i = 0; i < stops; ++i) {
            QTest::keyClick(focus() ? focus() : window(), Qt::Key_Tab);
            visited << nameOf(focus());
        }
        return visited.join(", ").toStdString();
    }
    // The chain as seen from the focus, round once and back to it.
    std::string chainFromFocus() const {
        QStringList names;
        const QList<QWidget*> stops = FocusChain::chain(window());
        const qsizetype at = stops.indexOf(focus());
        for (qsizetype i = 0; i <= stops.size(); ++i)
            names << nameOf(stops[(at + i) % stops.size()]);
        return names.join(", ").toStdString();
    }
    static bool reportsFocus(QWidget* part) {
        for (QWidget* widget : part->findChildren<QWidget*>()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            if ((widget->focusPolicy() & Qt::TabFocus) && face && face->state().focused)
                return true;
        }
        return false;
    }
    std::string menu() const {
        QStringList texts;
        for (ScreenAction* action : ScreenMenu::actions(window()))
            texts << action->text() + (action->isEnabled() ? "" : " (off)");
        return texts.join(", ").toStdString();
    }

    static std::string publishers() {
        return "VOA Special English, VOA Standard English, PBS News, Share";
    }
};

TEST_P(ScreenFocusTest, TabFollowsEveryScreenAndTheFocusFollowsTheScreenShown) {
    // The first-run instruction lies over the home screen and keeps the focus.
    auto* instruction =
        qobject_cast<InstructionViewController*>(delegate->homeView()->instructionView());
    ASSERT_NE(instruction, nullptr);
    EXPECT_EQ(focus(), instruction->buttonInstruction());
    instruction->buttonInstruction()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const std::string home = "Refresh, Download All, Menu, " + publishers() +
                             (tablet() ? ", Publishers, Articles" : ", Articles");
    EXPECT_EQ(chain(), home);
    EXPECT_EQ(nameOf(focus()).toStdString(), "Refresh");
    EXPECT_EQ(walk(), home + ", Refresh");
    EXPECT_EQ(menu(), "Refresh, Download All, Find, Quit");

    enter();
    const std::string tabs = "Home, Favorite, Vocabulary, Setting";
    EXPECT_EQ(nameOf(focus()).toStdString(), "Channels");
    EXPECT_EQ(chain(), tablet() ? "Publishers, Download All, Menu, Channels, Articles, " + tabs
                                : "Publishers, Refresh, Menu, Channels, " + tabs);
    EXPECT_EQ(walk(), chainFromFocus());

    channels->refreshCategory();
    ASSERT_TRUE(waitIdle());
    channels->didSelectRow(0);
    ASSERT_GT(feed->model()->rowCount(), 0);
    if (!tablet()) {
        EXPECT_EQ(nameOf(focus()).toStdString(), "Articles");
        EXPECT_EQ(chain(), "VOA Special English, Menu, Articles, " + tabs);
    }
    // The list holding the focus opens the article with Return.
    feed->view()->findChild<QAbstractItemView*>()->setFocus(Qt::TabFocusReason);
    QWidget* list = focus();
    ASSERT_NE(list, nullptr);
    feed->didSelectRow(0);
    auto* article = qobject_cast<ArticleViewController*>(feed->articleView.data());
    ASSERT_NE(article, nullptr);
    EXPECT_TRUE(article->view()->isAncestorOf(focus())) << nameOf(focus()).toStdString();
    // Nothing of the list under it is a stop or says it holds the focus.
    for (QWidget* stop : FocusChain::chain(window()))
        EXPECT_FALSE(list->isAncestorOf(stop) || stop == list) << nameOf(stop).toStdString();
    EXPECT_FALSE(reportsFocus(channels->view()));
    // The way back first (the bar on a tablet, the page's own back strip on
    // a phone), then the page, then the player bar row by row.
    const std::string page = "Article, Playing position, Settings, Add to favorites, Play, Repeat";
    EXPECT_EQ(chain(), tablet() ? "Health Report, Menu, " + page : "Back, " + page);
    // No next article here: the bar's layout does not hold it.
    EXPECT_EQ(menu(), "Back, Settings, Play, Rewind 5 seconds (off), Next article (off), Quit");

    navigation()->popViewController(false);
    EXPECT_EQ(focus(), list);
}

TEST_P(ScreenFocusTest, MenuEntriesRunTheirButtonsPaths) {
    auto* instruction =
        qobject_cast<InstructionViewController*>(delegate->homeView()->instructionView());
    ASSERT_NE(instruction, nullptr);
    instruction->buttonInstruction()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto entry = [this](const QString& text) -> ScreenAction* {
        for (ScreenAction* action : ScreenMenu::actions(window()))
            if (action->text() == text)
                return action;
        return nullptr;
    };
    ASSERT_NE(entry("Find"), nullptr);
    entry("Find")->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(delegate->homeView()->searchBox(), nullptr);
    EXPECT_TRUE(delegate->homeView()->searchBox()->isVisible());
    EXPECT_EQ(focus(), delegate->homeView()->searchBox());

    // Refresh presses the bar's button.
    ASSERT_NE(entry("Refresh"), nullptr);
    QSignalSpy pressed(delegate->homeView()->refreshButton(), &BarButtonItem::triggered);
    entry("Refresh")->trigger();
    EXPECT_EQ(pressed.count(), 1);
    // Disabled, its entry is off and does nothing.
    delegate->homeView()->refreshButton()->setEnabled(false);
    QCoreApplication::processEvents(); // the bar shows its buttons anew
    ASSERT_NE(entry("Refresh"), nullptr);
    EXPECT_FALSE(entry("Refresh")->isEnabled());
    entry("Refresh")->trigger();
    EXPECT_EQ(pressed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Idioms, ScreenFocusTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Tablet" : "Phone");
                         });

} // namespace
