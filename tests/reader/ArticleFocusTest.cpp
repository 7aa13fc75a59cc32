/*
 * Checks where keyboard focus goes on the article screen, on tablet and phone. With a player bar
 * layout that includes favorite and video, focus starts on Play. When the control holding focus
 * fades out, leaves the layout or is disabled, focus returns to Play. The second test checks that
 * coming back from the settings screen puts focus on Play after the settings shortcut has faded
 * out in the meantime.
 */
#include "ArticleScreenFixture.h"
#include "platform/ImageButton.h"
#include "reader/PlayerBar.h"

#include <QApplication>

namespace {

std::string nameOf(const QWidget* widget) {
    return widget ? (widget->objectName() + " (" + widget->accessibleName() + ")").toStdString()
                  : "<none>";
}

} // namespace

// A keyboard user's focus starts in the player bar, on Play, and stays in
// the bar when the control that holds it fades, leaves the layout or turns
// off: it never falls to Back, where the next Return would leave the article.
TEST_F(ArticleScreenTest, TheFocusStartsOnPlayAndStaysInThePlayerBar) {
    const ItemRow row = sampleItem("se-health-sleep");
    cachePage(row.guid, articlePage(row.guid, "focus"));
    // The layout is set before the article opens, so the bar is built with favorite and video
    // buttons that can later be removed or disabled.
    ASSERT_TRUE(g->setSettingItemValue("general", "playerBar", QString(),
                                       QString("favorite,video,next,play,rewind5,rewind10,"
                                               "replay")));
    for (const DeviceIdiom idiom : {DeviceIdiom::Tablet, DeviceIdiom::Phone}) {
        SCOPED_TRACE(idiom == DeviceIdiom::Phone ? "phone" : "tablet");
        g->platform().device.idiom = idiom;
        ArticleViewController& article = open(row.guid, row);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitForPage("focus"));
        PlayerBar* bar = article.playerBar();
        PlayerBarController& controller = article.playerBarController();
        QWidget* play = bar->button("play");
        EXPECT_EQ(QApplication::focusWidget(), play) << nameOf(QApplication::focusWidget());

        struct Case {
            const char* what;
            QString holder; // the control that holds the focus before
            std::function<void()> act;
        };
        // The cases run in order on the same bar. The second swaps favorite for translate but
        // keeps video, so the third still finds the video button.
        const Case cases[] = {
            {"the settings shortcut fades out", "setting",
             [&] {
                 // The test clock is advanced five seconds, which lets the settings shortcut's
                 // fade-out run; the wait covers the time it takes to hide.
                 env.clock().advanceSeconds(5);
                 EXPECT_TRUE(
                     QTest::qWaitFor([&] { return bar->button("setting")->isHidden(); }, kWaitMs));
             }},
            {"its button leaves the layout", "favorite",
             [&] {
                 // The layout only changes after layoutPlayerBar runs on the new setting.
                 ASSERT_TRUE(g->setSettingItemValue("general", "playerBar", QString(),
                                                    QString("translate,video,next,play,rewind5,"
                                                            "rewind10,replay")));
                 controller.layoutPlayerBar();
             }},
            {"its button turns off", "video", [&] { controller.setVideoEnabled(false); }},
        };
        // Video starts enabled so the last case has a focusable button to disable.
        controller.setVideoEnabled(true);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QWidget* holder = bar->button(c.holder);
            ASSERT_TRUE(holder->isVisible() && holder->isEnabled());
            // A tab reason imitates a keyboard user moving focus onto the control.
            holder->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), holder);
            c.act();
            EXPECT_EQ(QApplication::focusWidget(), play) << nameOf(QApplication::focusWidget());
        }
        // The original layout is restored so the next idiom's pass starts with the favorite button
        // present.
        ASSERT_TRUE(g->setSettingItemValue("general", "playerBar", QString(),
                                           QString("favorite,video,next,play,rewind5,rewind10,"
                                                   "replay")));
        nav->popViewController(false);
        screen.reset();
    }
}

// Return on the settings shortcut opens the settings screen; the shortcut
// fades out behind it, and back on the article the focus is on Play.
TEST_F(ArticleScreenTest, BackFromSettingsTheFocusIsOnPlayWhenTheShortcutHasFaded) {
    const ItemRow row = sampleItem("se-health-sleep");
    cachePage(row.guid, articlePage(row.guid, "settings"));
    for (const DeviceIdiom idiom : {DeviceIdiom::Tablet, DeviceIdiom::Phone}) {
        SCOPED_TRACE(idiom == DeviceIdiom::Phone ? "phone" : "tablet");
        g->platform().device.idiom = idiom;
        ArticleViewController& article = open(row.guid, row);
        ViewController settings;
        // The settings hook returns a controller on the stack, so Return pushes it without
        // building a real settings screen.
        article.openSettingsScreen = [&settings] { return &settings; };
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(waitForPage("settings"));
        QWidget* setting = article.playerBar()->button("setting");
        setting->setFocus(Qt::TabFocusReason);
        QTest::keyClick(setting, Qt::Key_Return);
        ASSERT_EQ(nav->topViewController(), &settings);
        // The clock is advanced while settings is on top, so the shortcut fades out behind it and
        // has already been hidden when the article returns.
        env.clock().advanceSeconds(5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return setting->isHidden(); }, kWaitMs));
        nav->popViewController(false);
        ASSERT_EQ(nav->topViewController(), &article);
        EXPECT_EQ(QApplication::focusWidget(), article.playerBar()->button("play"))
            << nameOf(QApplication::focusWidget());
        // The article is popped and the screen released, so the next idiom opens a fresh one.
        nav->popViewController(false);
        screen.reset();
    }
}
