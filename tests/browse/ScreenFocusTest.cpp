#include "BrowseScreenFixture.h"
#include "browse/FeedViewController.h"
#include "browse/HomeViewController.h"
#include "browse/RSSTabBarController.h"
#include "core/ScreenFactory.h"
#include "platform/Accessible.h"
#include "platform/BarButtonItem.h"
#include "platform/FocusChain.h"
#include "platform/ImageButton.h"
#include "platform/LibraryListView.h"
#include "platform/ScreenAction.h"
#include "platform/ScreenMenu.h"
#include "platform/Window.h"
#include "radio/RadioViewController.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "reader/PlayerBar.h"
#include "reader/PlayerBarController.h"
#include "reader/PlayerBarLayout.h"
#include "settings/InstructionViewController.h"

#include "browse/ItemListModel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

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
    // The home search field as the Find entry of the menu brings it up.
    QLineEdit* homeFieldFromFind() {
        closeInstruction();
        for (ScreenAction* action : ScreenMenu::actions(window()))
            if (action->text() == "Find")
                action->trigger();
        QCoreApplication::processEvents(); // the field shows
        return delegate->homeView()->searchBox();
    }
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
    // The first article of the first channel, opened from its list.
    ArticleViewController* openArticle() {
        enterWithItems();
        channels->didSelectRow(0);
        feed->didSelectRow(0);
        return qobject_cast<ArticleViewController*>(feed->articleView.data());
    }
    // The first run's instruction covers the home screen until it is closed.
    void closeInstruction() {
        if (auto* instruction =
                qobject_cast<InstructionViewController*>(delegate->homeView()->instructionView()))
            instruction->buttonInstruction()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

    // The menu's entry named `text`, or none.
    ScreenAction* entry(const QString& text) const {
        for (ScreenAction* action : ScreenMenu::actions(window()))
            if (action->text() == text)
                return action;
        return nullptr;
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
    // a phone), then the page, then the player bar row by row; Play and the
    // slider wait for the article's page.
    const std::string page = "Article, Settings, Add to favorites, Repeat";
    EXPECT_EQ(chain(), tablet() ? "Health Report, Menu, " + page : "Back, " + page);
    // Every button of the bar, those shown in their slots' order and the
    // others after them, off; no next article here: the layout does not hold it.
    EXPECT_EQ(menu(), "Back, Caret Browsing, Settings, Add to favorites, Start of loop (off), "
                      "End of loop (off), "
                      "Play (off), Play video (off), Repeat, Rewind 5 seconds (off), "
                      "Show translation (off), Next article (off), Rewind 10 seconds (off), "
                      "Rewind 20 seconds (off), Quit");

    navigation()->popViewController(false);
    EXPECT_EQ(focus(), list);
}

TEST_P(ScreenFocusTest, MenuEntriesRunTheirButtonsPaths) {
    auto* instruction =
        qobject_cast<InstructionViewController*>(delegate->homeView()->instructionView());
    ASSERT_NE(instruction, nullptr);
    instruction->buttonInstruction()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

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

// A walk of the tree, as a screen reader's, meets the entries of the menu
// that F10 opened, under the button that opens it.
TEST_P(ScreenFocusTest, TheOpenMenusEntriesAreInTheTree) {
    closeInstruction();
    window()->openScreenMenu();
    QStringList entries;
    for (const Accessible::Node& node : Accessible::walk(window()))
        if (node.role == QAccessible::MenuItem)
            entries << node.name;
    EXPECT_TRUE(entries.join(", ").contains("Find")) << entries.join(", ").toStdString();
    EXPECT_TRUE(entries.join(", ").contains("Refresh")) << entries.join(", ").toStdString();
    for (QMenu* menu : window()->findChildren<QMenu*>())
        menu->close();
}

// The favorite acts and stores the same whichever way it is pressed; Space
// stays play and pause on the article screen.
TEST_P(ScreenFocusTest, TheFavoriteStoresWhicheverWayItIsPressed) {
    ArticleViewController* article = openArticle();
    ASSERT_NE(article, nullptr);
    ImageButton* favorite = article->playerBar()->button("favorite");
    const QString guid = article->item().guid;
    auto stored = [&] {
        return rows->itemValue(article->item().channel, guid, "isFavorite").toInt() == 1;
    };
    auto focused = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [&, key, modifiers] {
            favorite->setFocus(Qt::TabFocusReason);
            QTest::keyClick(focus(), key, modifiers);
        };
    };
    const std::vector<std::pair<std::string, std::function<void()>>> ways{
        {"click", [&] { favorite->click(); }},
        {"Return", focused(Qt::Key_Return, Qt::NoModifier)},
        {"Enter", focused(Qt::Key_Enter, Qt::KeypadModifier)},
        {"its key", [&] { QTest::keyClick(window(), Qt::Key_D, Qt::ControlModifier); }},
        {"menu",
         [&] {
             ASSERT_NE(entry("Add to favorites"), nullptr);
             entry("Add to favorites")->trigger();
         }},
        {"AT-SPI toggle",
         [&] {
             QAccessibleInterface* face = QAccessible::queryAccessibleInterface(favorite);
             ASSERT_TRUE(face && face->actionInterface());
             face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
    };
    for (const auto& [way, press] : ways) {
        const bool before = stored();
        ASSERT_EQ(favorite->isChecked(), before) << way;
        press();
        EXPECT_NE(stored(), before) << way;
        EXPECT_EQ(favorite->isChecked(), stored()) << way;
    }
    // Its keys are named where a sighted user looks for them.
    EXPECT_TRUE(favorite->toolTip().contains(
        QKeySequence(Qt::CTRL | Qt::Key_D).toString(QKeySequence::NativeText)));
}

// Every button the article's player bar can show is an entry of its menu:
// named as the button, on only while the button is shown and on, checked as
// a toggle is, the buttons shown in their slots' order; the favorite entry
// is checked on an article that is a favorite.
TEST_P(ScreenFocusTest, TheArticleMenuHoldsEveryButtonOfItsBar) {
    ArticleViewController* article = openArticle();
    ASSERT_NE(article, nullptr);
    PlayerBar* bar = article->playerBar();
    QStringList ids = PlayerBarLayout::buttonIds();
    ids << "setting";
    // Buttons whose action stays while they are hidden (see ActionsOfAFadedBarStayInTheMenu).
    const QStringList workHidden{"favorite", "setting"};
    // Two layouts that show each of the eleven buttons between them.
    for (int layout : {0, 7}) {
        SCOPED_TRACE(layout);
        g->setSettingItemValue("general", "playerBar", QString(), layout);
        article->playerBarController().layoutPlayerBar();
        const QList<ScreenAction*> entries = ScreenMenu::actions(window());
        QStringList shownInMenuOrder;
        for (ScreenAction* entry : entries)
            for (const QString& id : PlayerBarLayout::buttonIds())
                if (entry->control() == bar->button(id) && bar->button(id)->isVisible())
                    shownInMenuOrder << id;
        EXPECT_EQ(shownInMenuOrder.join(",").toStdString(),
                  article->playerBarController().state().layout.join(",").toStdString());
        for (const QString& id : ids) {
            SCOPED_TRACE(id.toStdString());
            ImageButton* button = bar->button(id);
            const auto entry = std::find_if(entries.begin(), entries.end(), [&](ScreenAction* a) {
                return a->control() == button;
            });
            ASSERT_NE(entry, entries.end());
            EXPECT_EQ((*entry)->text(), button->accessibleName());
            EXPECT_EQ((*entry)->isEnabled(),
                      button->isEnabled() && (button->isVisible() || workHidden.contains(id)));
            EXPECT_EQ((*entry)->isCheckable(), button->isCheckable());
            EXPECT_EQ((*entry)->isChecked(), button->isChecked());
        }
    }
    // An entry runs its button's path: Repeat counts the repeats.
    g->setSettingItemValue("general", "playerBar", QString(), 0);
    article->playerBarController().layoutPlayerBar();
    ASSERT_NE(entry("Repeat"), nullptr);
    ASSERT_TRUE(entry("Repeat")->isEnabled());
    entry("Repeat")->trigger();
    EXPECT_EQ(bar->button("replay")->accessibleName(), "Repeat once");

    // Starred, the article opens again with its favorite entry checked, in
    // the menu that F10 opens too.
    ASSERT_FALSE(bar->button("favorite")->isChecked());
    bar->button("favorite")->click();
    navigation()->popViewController(false);
    feed->didSelectRow(0);
    article = qobject_cast<ArticleViewController*>(feed->articleView.data());
    ASSERT_NE(article, nullptr);
    ASSERT_TRUE(article->playerBar()->button("favorite")->isChecked());
    ASSERT_NE(entry("Add to favorites"), nullptr);
    EXPECT_TRUE(entry("Add to favorites")->isChecked());
    window()->openScreenMenu();
    QAction* shown = nullptr;
    for (QMenu* menu : window()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (menu->isVisible() && action->text() == "Add to favorites")
                shown = action;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isCheckable());
    EXPECT_TRUE(shown->isChecked());
    for (QMenu* menu : window()->findChildren<QMenu*>())
        menu->close();
}

// Bars that fade out after a while keep their actions in the menu.
TEST_P(ScreenFocusTest, ActionsOfAFadedBarStayInTheMenu) {
    ArticleViewController* article = openArticle();
    ASSERT_NE(article, nullptr);
    QAbstractButton* setting = article->playerBar()->button("setting");
    const std::string shown = menu();
    setting->hide(); // where its fade ends
    EXPECT_EQ(menu(), shown) << "the same order whether the button shows or has faded";
    ScreenAction* settings = nullptr;
    for (ScreenAction* action : ScreenMenu::actions(window()))
        if (action->text() == "Settings")
            settings = action;
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isEnabled());
    QSignalSpy pressed(setting, &QAbstractButton::clicked);
    settings->trigger();
    EXPECT_EQ(pressed.count(), 1);
}

// The radio screen has a way back, and play and pause, from the keys and
// the menu.
TEST_P(ScreenFocusTest, TheRadioScreenHasItsKeysAndMenu) {
    closeInstruction();
    NavigationController* home = delegate->homeNavigationController();
    auto* radio = qobject_cast<RadioViewController*>(g->screens()->radioScreen());
    ASSERT_NE(radio, nullptr);
    for (const QKeySequence& back :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        ASSERT_TRUE(home->pushViewController(radio, false));
        ASSERT_EQ(home->topViewController(), radio);
        QCoreApplication::processEvents(); // the bar shows its buttons
        std::string entries = menu();
        for (const char* expected : {"Back", "Play", "Record", "Refresh"})
            EXPECT_NE(entries.find(expected), std::string::npos) << expected << " in " << entries;
        QTest::keySequence(window(), back);
        EXPECT_NE(home->topViewController(), radio) << back.toString().toStdString();
        if (home->topViewController() == radio)
            home->popViewController(false);
    }
    ASSERT_TRUE(home->pushViewController(radio, false));
    QCoreApplication::processEvents();
    radio->playButton()->setEnabled(true); // as with a station chosen
    QSignalSpy played(radio->playButton(), &QAbstractButton::clicked);
    QTest::keyClick(window(), Qt::Key_Space);
    EXPECT_EQ(played.count(), 1);
    home->popViewController(false);
}

// Back from an article opened with the keyboard, the list shows the row it
// was opened from and Return opens it again at once.
TEST_P(ScreenFocusTest, BackFromAnArticleReturnOpensItAgain) {
    enterWithItems();
    channels->didSelectRow(0);
    LibraryListView* list = feed->table();
    ASSERT_GT(feed->model()->rowCount(), 1);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    const QString second = feed->model()->rowAt(1).guid;
    for (const QKeySequence& back :
         {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        SCOPED_TRACE(back.toString().toStdString());
        QTest::keyClick(focus(), Qt::Key_Return);
        auto* article = qobject_cast<ArticleViewController*>(feed->articleView.data());
        ASSERT_NE(article, nullptr);
        ASSERT_EQ(navigation()->topViewController(), article);
        EXPECT_EQ(article->stringGuid(), second);
        QTest::keySequence(window(), back);
        ASSERT_NE(navigation()->topViewController(), article);
        EXPECT_EQ(focus(), list);
        EXPECT_EQ(list->currentIndex().row(), 1);
        EXPECT_TRUE(list->selectionModel()->isSelected(list->currentIndex()));
    }
    QTest::keyClick(focus(), Qt::Key_Return);
    auto* article = qobject_cast<ArticleViewController*>(feed->articleView.data());
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(navigation()->topViewController(), article);
    EXPECT_EQ(article->stringGuid(), second);
}

// A home search run with Return leaves the focus where it shows: on the
// answer's first row when it has rows, else in the field; Tab goes on from
// there.
TEST_P(ScreenFocusTest, AfterAHomeSearchTheFocusShowsAndTabGoesOnFromIt) {
    closeInstruction();
    rows->addItem("101", "sleep-offline", "2024-01-03 00:00:00", "Sleep well offline");
    // The field stays when the home screen comes back from the answer that
    // the phone idiom pushes.
    g->setSettingItemValue("general", "showSearchBar", "", 1);
    HomeViewController* home = delegate->homeView();
    home->addSearchBar();
    QLineEdit* field = home->searchBox();
    ASSERT_NE(field, nullptr);
    QCoreApplication::processEvents(); // the field shows
    FeedViewController* answer = home->feedViewController();
    struct Case {
        const char* text;
        bool online;
        bool rows;
    };
    for (const Case& c : {Case{"the", true, true}, Case{"Sleep well", false, true},
                          Case{"no such words", false, false}}) {
        SCOPED_TRACE(c.text);
        g->setStringNetwork(c.online ? "WIFI" : "NO");
        if (!tablet() && home->navigationController()->topViewController() != home)
            home->navigationController()->popToRootViewController(false);
        field->setFocus(Qt::TabFocusReason);
        field->clear();
        QTest::keyClicks(field, c.text);
        const QString title = QString("Result for ") + c.text;
        QTest::keyClick(field, Qt::Key_Return);
        if (!c.rows) {
            EXPECT_EQ(focus(), field);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return answer->stringSectionTitle == title; }));
        ASSERT_GT(answer->model()->rowCount(), 0);
        LibraryListView* list = answer->table();
        EXPECT_EQ(focus(), list) << nameOf(focus()).toStdString();
        EXPECT_EQ(list->currentIndex().row(), 0);
        EXPECT_TRUE(list->selectionModel()->isSelected(list->currentIndex()));
        const QList<QWidget*> stops = FocusChain::chain(window());
        const qsizetype at = stops.indexOf(list);
        ASSERT_GE(at, 0);
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_EQ(focus(), stops[(at + 1) % stops.size()]) << nameOf(focus()).toStdString();
    }
}

// Escape gives the home search up: its text goes and the newest come back,
// whether the field still has the focus or the search has run.
TEST_P(ScreenFocusTest, EscapeClearsTheHomeSearch) {
    QLineEdit* field = homeFieldFromFind();
    ASSERT_NE(field, nullptr);
    for (bool searched : {false, true}) {
        field->setFocus();
        QTest::keyClicks(field, "Sleep");
        if (searched)
            QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(focus() ? focus() : window(), Qt::Key_Escape);
        EXPECT_EQ(field->text(), QString()) << (searched ? "after the search" : "while typing");
    }
}

// In a publisher too, Escape gives the search up where it stands; only the
// next Escape leads back to the publishers.
TEST_P(ScreenFocusTest, EscapeClearsAPublishersSearchWhereItStands) {
    enterWithItems();
    ScreenAction* find = entry("Find");
    ASSERT_NE(find, nullptr);
    find->trigger();
    QLineEdit* field = channels->searchBox();
    ASSERT_NE(field, nullptr);
    QCoreApplication::processEvents(); // the field shows
    QTest::keyClicks(field, "Sleep");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(channels->view()->isVisible()) << "still in the publisher";
    QTest::keyClick(focus() ? focus() : window(), Qt::Key_Escape);
    EXPECT_FALSE(channels->view()->isVisible()) << "back to the publishers";
}

INSTANTIATE_TEST_SUITE_P(Idioms, ScreenFocusTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Tablet" : "Phone");
                         });

} // namespace

// The field that the Find key brought up (the setting keeps it hidden) goes
// when the answer's screen is left: the focus it held goes to the list.
TEST_P(ScreenFocusTest, LeavingAPushedAnswerLeavesTheFocusOnTheHomeList) {
    if (tablet())
        GTEST_SKIP() << "a tablet shows the answer beside the field";
    HomeViewController* home = delegate->homeView();
    QLineEdit* field = homeFieldFromFind();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, "the");
    QTest::keyClick(field, Qt::Key_Return);
    FeedViewController* answer = home->feedViewController();
    ASSERT_TRUE(
        waitFor([&] { return home->navigationController()->topViewController() == answer; }));
    QTest::keyClick(focus() ? focus() : window(), Qt::Key_Escape);
    ASSERT_EQ(home->navigationController()->topViewController(), home);
    QCoreApplication::processEvents();
    EXPECT_EQ(focus(), home->table()) << nameOf(focus()).toStdString();
}
