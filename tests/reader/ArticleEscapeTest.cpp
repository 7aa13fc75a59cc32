/*
 * Checks the article screen's keys on both tablet and phone layouts. The first test builds a
 * Japanese dictionary, selects "hello" through script and opens the word popover, then a
 * dictionary page from it. It checks that each Escape closes the topmost overlay and that a
 * further Escape keeps the article open. The second test leaves focus on the player bar's Play
 * button and checks that F11, Shift+F10, F7, Escape and Backspace still reach the article from
 * there.
 */
#include "ArticleScreenFixture.h"
#include "platform/ImageButton.h"
#include "platform/NavigationBar.h"
#include "reader/DictionaryPagePopover.h"
#include "reader/PlayerBar.h"
#include "reader/WordPopover.h"
#include "support/DictionaryFixture.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Escape as a user types it: to whatever has the focus in the window.
void pressEscape(QWidget* window) {
    // Falls back to the window itself when nothing in this window has focus, so the key still
    // reaches this window.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == window ? focused : window, Qt::Key_Escape);
}

} // namespace

// Escape closes what lies over the article, the topmost first, as a desktop
// popup does; with nothing left over it, Escape stays on the article.
// The sample article in the active window, once its page shows `text`.
class ArticleKeysTest : public ArticleScreenTest {
protected:
    bool openActive(const QString& text) {
        open("se-health-sleep", sampleItem("se-health-sleep"));
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get()) && waitForPage(text);
    }
};

TEST_F(ArticleKeysTest, EscapeClosesTheTopmostLookupAndNeverLeaves) {
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    // A one-word dictionary is enough for the popover to find "hello".
    writeDictionaryFixture(resources.filePath("ja.sqlite"), {{"hello", "", "こんにちは"}});
    cachePage("se-health-sleep", articlePage("se-health-sleep", "hello world"));
    QPointer<ViewController> page;
    ArticleLookupHooks hooks;
    // The page is created per lookup and tracked by a QPointer, which becomes null if the page is
    // deleted. The later null check therefore tells whether the button really opened a page.
    hooks.dictionaryPage = [&](const QString&) -> ViewController* {
        page = new ViewController;
        return page;
    };

    // Each idiom opens a fresh article screen; the loop's end pops and resets it before the next
    // pass.
    for (const DeviceIdiom idiom : {DeviceIdiom::Tablet, DeviceIdiom::Phone}) {
        SCOPED_TRACE(idiom == DeviceIdiom::Phone ? "phone" : "tablet");
        g->platform().device.idiom = idiom;
        ASSERT_TRUE(openActive("hello world"));
        ArticleViewController& article = *screen;
        ArticleWebView* view = article.articleView1();
        DictionarySetup setup;
        setup.translationLanguage = "ja";
        setup.builtInDictionary = true;
        setup.documentPath = env.documents() + "/";
        setup.resourcesPath = resources.path();
        view->setUpDictionary(setup);
        view->setLookupHooks(hooks);
        view->setFocus();
        const auto lookUpHello = [&] {
            // Selects the first five characters of the paragraph's text node, giving "hello" out
            // of "hello world".
            EXPECT_EQ(eval("(function(){var t=document.querySelector('.section p').firstChild;"
                           "var r=document.createRange();r.setStart(t,0);r.setEnd(t,5);"
                           "var s=getSelection();s.removeAllRanges();s.addRange(r);"
                           "return s.toString();})()"),
                      "hello");
            view->showDictionary();
            return view->popoverView() && view->popoverView()->isVisible();
        };

        // The word popover alone.
        ASSERT_TRUE(lookUpHello());
        pressEscape(window.get());
        EXPECT_FALSE(view->popoverView()->isVisible());
        EXPECT_EQ(nav->topViewController(), &article);

        // The dictionary page opened from the popover.
        ASSERT_TRUE(lookUpHello());
        QTest::mousePress(view->popoverView()->buttonSearchDictionary(), Qt::LeftButton);
        ASSERT_FALSE(page.isNull());
        ASSERT_TRUE(page->view()->isVisible());
        // On tablet the word popover stays as the topmost overlay under the page. On phone it does
        // not.
        ASSERT_EQ(view->topmostOverlay() == view->popTranslation(), idiom != DeviceIdiom::Phone);
        pressEscape(window.get());
        EXPECT_FALSE(page->view()->isVisible());
        // One Escape closes the dictionary page and leaves no overlay at all, on both idioms.
        EXPECT_EQ(view->topmostOverlay(), nullptr);
        EXPECT_EQ(nav->topViewController(), &article);

        // With nothing over the article, Escape must not pop the screen.
        pressEscape(window.get());
        EXPECT_EQ(nav->topViewController(), &article) << "leaving would stop the recording";
        nav->popViewController(false);
        screen.reset();
    }
}

// The article's keys work wherever the focus is on the screen: on Play, where
// it is when the article opens, F11 shows and hides the bars, F7 turns caret
// browsing on, Shift+F10 opens the selection's menu, Escape stays and
// Backspace leaves.
TEST_F(ArticleKeysTest, TheArticlesKeysWorkWithTheFocusOnThePlayerBar) {
    // With English as the target language there is no dictionary, so a selection opens a context
    // menu instead of the popover.
    g->sites().stringTranslationLanguage = "en"; // no dictionary: a selection gets a menu
    cachePage("se-health-sleep", articlePage("se-health-sleep", "keys from the bar"));
    for (const DeviceIdiom idiom : {DeviceIdiom::Tablet, DeviceIdiom::Phone}) {
        SCOPED_TRACE(idiom == DeviceIdiom::Phone ? "phone" : "tablet");
        g->platform().device.idiom = idiom;
        ASSERT_TRUE(openActive("keys from the bar"));
        ArticleViewController& article = *screen;
        QWidget* play = article.playerBar()->button("play");
        // The article is expected to put focus on Play when it opens. Every key below is sent to
        // that button, not to the web view.
        ASSERT_EQ(QApplication::focusWidget(), play);
        QWidget* bar = nav->navigationBar();
        const bool barHidden = bar->isHidden();

        // F11 is pressed twice, so the bar ends in the state it started in, whichever that was.
        QTest::keyClick(play, Qt::Key_F11);
        EXPECT_NE(bar->isHidden(), barHidden) << "F11";
        QTest::keyClick(play, Qt::Key_F11);
        EXPECT_EQ(bar->isHidden(), barHidden) << "F11 again";

        EXPECT_EQ(eval("(function(){var r=document.createRange();"
                       "r.selectNodeContents(document.querySelector('.section p'));"
                       "getSelection().removeAllRanges();getSelection().addRange(r);"
                       "return getSelection().toString();})()"),
                  "keys from the bar");
        // The menu opens asynchronously, so the test waits for an active popup. The menu's
        // accessible name shows it belongs to the selection.
        QTest::keyClick(play, Qt::Key_F10, Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            kWaitMs))
            << "Shift+F10";
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(menu->accessibleName(), "Selection");
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kWaitMs));

        // Focus is set on Play again before each key, so each key is sent from Play whatever the
        // previous step did with focus.
        play->setFocus();
        QTest::keyClick(play, Qt::Key_F7);
        EXPECT_TRUE(article.articleView1()->caretBrowsing()) << "F7";
        // Caret browsing is switched off so the Escape and Backspace checks run in the normal
        // mode.
        article.articleView1()->setCaretBrowsing(false);

        play->setFocus();
        QTest::keyClick(play, Qt::Key_Escape);
        EXPECT_EQ(nav->topViewController(), &article) << "Escape";
        // Backspace pops back to the root controller, so this pass needs no popViewController
        // before the reset.
        QTest::keyClick(play, Qt::Key_Backspace);
        EXPECT_EQ(nav->topViewController(), root.get()) << "Backspace";
        screen.reset();
    }
}
