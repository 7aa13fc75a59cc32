/*
 * Checks the factory for the screens the delegate opens. An article screen is built with its item
 * list, is owned by the given parent, and can open a settings screen as its own child. Releasing
 * the article clears the caller's pointer, and the article is deleted when deferred deletes run.
 * The radio screen is made once and the same one is handed back on every later call.
 */
#include "app/AppScreens.h"
#include "radio/RadioViewController.h"
#include "reader/ArticleViewController.h"
#include "reader/ArticleWebView.h"
#include "settings/SettingViewController.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

class AppScreensTest : public ::testing::Test {
protected:
    // The globals are started before any screen is made.
    void SetUp() override { env.startGlobals(); }

    TestEnvironment env;
    AppScreens screens;
};

TEST_F(AppScreensTest, AnArticleScreenGetsItsListAndOpensTheSettingsScreen) {
    ItemRow first;
    first.guid = "first";
    ItemRow second;
    second.guid = "second";
    QObject owner;
    auto* article = qobject_cast<ArticleViewController*>(
        screens.articleScreen("second", "VOASE", "101", "Health", second, {first, second}, &owner));
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->parent(), &owner);
    EXPECT_EQ(article->stringGuid(), "second");
    EXPECT_EQ(article->items().size(), 2);
    ASSERT_TRUE(article->openSettingsScreen);
    ViewController* settings = article->openSettingsScreen();
    EXPECT_NE(qobject_cast<SettingViewController*>(settings), nullptr);
    EXPECT_EQ(settings->parent(), article);

    QPointer<ViewController> shown = article;
    screens.releaseArticle(shown);
    EXPECT_TRUE(shown.isNull());
    QPointer<ArticleViewController> watched = article;
    // releaseArticle has already cleared the caller's pointer. The article object stays alive
    // until the deferred deletes forced here are run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "the released article goes";
}

TEST_F(AppScreensTest, TheRadioScreenIsOneForTheRun) {
    ViewController* radio = screens.radioScreen();
    EXPECT_NE(qobject_cast<RadioViewController*>(radio), nullptr);
    // A second call gives back the same radio screen rather than a new one.
    EXPECT_EQ(screens.radioScreen(), radio);
}
