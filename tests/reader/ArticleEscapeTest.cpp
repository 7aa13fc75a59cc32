#include "ArticleScreenFixture.h"
#include "platform/ImageButton.h"
#include "reader/DictionaryPagePopover.h"
#include "reader/WordPopover.h"
#include "support/DictionaryFixture.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Escape as a user types it: to whatever has the focus in the window.
void pressEscape(QWidget* window) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == window ? focused : window, Qt::Key_Escape);
}

} // namespace

// Escape closes what lies over the article, the topmost first, as a desktop
// popup does; only the Escape after the last one leaves the article.
TEST_F(ArticleScreenTest, EscapeClosesTheTopmostLookupBeforeItLeaves) {
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    writeDictionaryFixture(resources.filePath("ja.sqlite"), {{"hello", "", "こんにちは"}});
    cachePage("se-health-sleep", articlePage("se-health-sleep", "hello world"));
    QPointer<ViewController> page;
    ArticleLookupHooks hooks;
    hooks.dictionaryPage = [&](const QString&) -> ViewController* {
        page = new ViewController;
        return page;
    };

    for (const DeviceIdiom idiom : {DeviceIdiom::Tablet, DeviceIdiom::Phone}) {
        SCOPED_TRACE(idiom == DeviceIdiom::Phone ? "phone" : "tablet");
        g->platform().device.idiom = idiom;
        ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitForPage("hello world"));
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
        ASSERT_EQ(view->topmostOverlay() == view->popTranslation(), idiom != DeviceIdiom::Phone);
        pressEscape(window.get());
        EXPECT_FALSE(page->view()->isVisible());
        EXPECT_EQ(view->topmostOverlay(), nullptr);
        EXPECT_EQ(nav->topViewController(), &article);

        pressEscape(window.get());
        EXPECT_EQ(nav->topViewController(), root.get()) << "nothing left over it: Escape goes back";
    }
}
