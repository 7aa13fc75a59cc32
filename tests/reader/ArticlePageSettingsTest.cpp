#include "ArticleScreenFixture.h"
#include "core/ArticleFont.h"
#include "core/DatabaseMigrations.h"
#include "platform/RecordingAlertPresenter.h"
#include "reader/ArticleDictionary.h"

#include <QSignalSpy>

namespace {

// The settings screen pushed over the article from its player bar, as the
// player bar's gear and the F10 menu push it: `change` is what the reader
// changes there (each change is saved at once, as the option lists do).
class ArticlePageSettingsTest : public ArticleScreenTest {
protected:
    void overSettings(ArticleViewController& article, const std::function<void()>& change) {
        if (!article.openSettingsScreen)
            article.openSettingsScreen = [&article] { return new ViewController(&article); };
        article.playerBarController().settingButtonPressed();
        ASSERT_NE(nav->topViewController(), &article);
        change();
        g->saveUserData(1);
        nav->popViewController();
        ASSERT_EQ(nav->topViewController(), &article);
    }
    void choose(const QString& key, const QString& option) {
        const QVariantMap item = key == "font"       ? DatabaseMigrations::fontItem()
                                 : key == "fontSize" ? DatabaseMigrations::fontSizeItem()
                                                     : QVariantMap();
        QStringList options = item.value("options").toStringList();
        if (key == "translationLanguage")
            options = QStringList({"en", "zh-hans", "zh-hant", "ja"});
        ASSERT_TRUE(options.contains(option)) << option.toStdString();
        ASSERT_TRUE(g->setSettingItemValue("general", key, QString(), options.indexOf(option)));
    }
    bool waitForSamplePage() {
        return waitForScript("document.documentElement.getAttribute('data-initialized') === '1' "
                             "&& !!document.getElementById('article')",
                             "true");
    }
};

// A font size or translation language changed over the article shows in its
// page on the way back, at the paragraph being read, while the player goes
// on as it was (playing, or paused) in both idioms.
TEST_F(ArticlePageSettingsTest, SettingsChangedOverTheArticleShowInItsPageAtTheParagraphRead) {
    for (const DeviceIdiom idiom : {DeviceIdiom::Tablet, DeviceIdiom::Phone}) {
        SCOPED_TRACE(idiom == DeviceIdiom::Phone ? "phone" : "tablet");
        g->platform().device.idiom = idiom;
        choose("fontSize", "18");
        choose("translationLanguage", "ja");
        g->saveUserData(1);
        const ItemRow row = sampleItem("se-health-sleep");
        ArticleViewController& article = open(row.guid, row);
        ASSERT_TRUE(waitForSamplePage());
        ASSERT_EQ(eval("document.getElementById('article').dataset.language"), "ja");
        ASSERT_EQ(eval("getComputedStyle(document.body).fontSize"), "18px");

        PlayerBarController& bar = article.playerBarController();
        bar.playButtonPressed();
        ASSERT_NE(lastPlayer, nullptr);
        const double third = eval("articleSections[2].start").toDouble();
        ASSERT_GT(third, 0);
        lastPlayer->reportTime(float(third + 0.5));
        ASSERT_TRUE(waitForScript("lastSection", "3"));
        const int made = players->created;
        const qsizetype calls = players->calls.size();
        QSignalSpy loads(article.articleView1(), &ArticleWebView::articlePageLoaded);

        ASSERT_NO_FATAL_FAILURE(overSettings(article, [&] { choose("fontSize", "36"); }));
        EXPECT_TRUE(waitForScript("getComputedStyle(document.body).fontSize", "36px"));
        EXPECT_TRUE(waitForScript("lastSection", "3")) << "the paragraph read is shown again";
        EXPECT_EQ(eval(QString("pageTime > %1").arg(third)), "true");
        EXPECT_TRUE(bar.isPlayPressed()) << "still playing";
        EXPECT_TRUE(lastPlayer->isPlaying());
        EXPECT_FLOAT_EQ(bar.currentTime(), float(third + 0.5));

        bar.playButtonPressed(); // paused for the next change
        ASSERT_FALSE(lastPlayer->isPlaying());
        const qsizetype pausedCalls = players->calls.size();
        ASSERT_NO_FATAL_FAILURE(
            overSettings(article, [&] { choose("translationLanguage", "zh-hans"); }));
        EXPECT_TRUE(waitForScript("document.getElementById('article').dataset.language", "zh-hans"))
            << "the page of the new language";
        EXPECT_TRUE(waitForScript("lastSection", "3"));
        EXPECT_EQ(eval("getComputedStyle(document.body).fontSize"), "36px");
        EXPECT_FALSE(bar.isPlayPressed()) << "still paused";
        EXPECT_EQ(players->calls.mid(pausedCalls), QStringList{}) << "the player is left alone";
        EXPECT_EQ(players->created, made);
        EXPECT_TRUE(players->calls.mid(calls).filter("stop").isEmpty());
        EXPECT_EQ(loads.count(), 2);
        nav->popViewController(false);
    }
}

// The Dictionary switch and a new language reach the open article's lookup,
// and a language whose dictionary is missing is offered for download there,
// also after another language's dictionary was downloaded from this article.
TEST_F(ArticlePageSettingsTest, TheLookupOffersTheDictionaryOfTheLanguageChosenOverTheArticle) {
    g->platform().device.bundledDictionaries = false;
    choose("translationLanguage", "ja");
    g->setSettingItemValue("general", "builtInDictionary", QString(), 0);
    g->saveUserData(1);
    cachePage("se-health-sleep", articlePage("se-health-sleep", "a word to look up"));
    ArticleViewController& article = open("se-health-sleep", sampleItem("se-health-sleep"));
    ASSERT_TRUE(waitForPage("a word to look up"));
    ArticleWebView* web = article.articleView1();
    EXPECT_FALSE(web->hasDictionary());

    ASSERT_NO_FATAL_FAILURE(overSettings(
        article, [&] { g->setSettingItemValue("general", "builtInDictionary", QString(), 1); }));
    ASSERT_TRUE(web->hasDictionary());
    web->showDictionary();
    ASSERT_EQ(env.alerts().shown.size(), 1u);
    EXPECT_EQ(env.alerts().last()->message, "Download Dictionary?");
    RecordingAlertPresenter::tap(env.alerts().last(), 1);
    ASSERT_TRUE(waitFor([&] { return web->dictionary()->checkDictionary(); }))
        << "the Japanese dictionary came";

    ASSERT_NO_FATAL_FAILURE(
        overSettings(article, [&] { choose("translationLanguage", "zh-hans"); }));
    EXPECT_TRUE(web->dictionary()->stringDictionary.endsWith("/zh-hans.sqlite"));
    web->showDictionary();
    ASSERT_EQ(env.alerts().shown.size(), 2u) << "the Chinese dictionary is offered";
    EXPECT_EQ(env.alerts().last()->message, "Download Dictionary?");
    RecordingAlertPresenter::tap(env.alerts().last(), 1);
    EXPECT_TRUE(waitFor([&] { return web->dictionary()->checkDictionary(); }));
}

// Each choice of the font list draws the page in the face this desktop
// matches for it (the text is as wide as in that face, and a monospace
// choice draws every letter equally wide), also where the family named is
// not installed.
TEST_F(ArticlePageSettingsTest, EachFontOfTheListDrawsThePageInTheFaceMatchedForIt) {
    const QString drawn =
        "(function (face) {"
        "  function width(text, family) {"
        "    var s = document.createElement('span');"
        "    s.style.fontSize = '20px';"
        "    if (family) s.style.fontFamily = family;"
        "    s.textContent = text;"
        "    document.body.appendChild(s);"
        "    var w = s.getBoundingClientRect().width;"
        "    s.remove();"
        "    return w;"
        "  }"
        "  var text = 'Quillory reads the news: 0123';"
        "  var asFace = width(text, '') === width(text, '\"' + face + '\"');"
        "  var monospaced = width('iiiiiiii', '') === width('MMMMMMMM', '');"
        "  return (asFace ? 'face' : 'another face') + (monospaced ? ', monospaced' : '');"
        "})";
    cachePage("se-health-sleep", articlePage("se-health-sleep", "in a face"));
    const QStringList fonts = DatabaseMigrations::fontItem().value("options").toStringList();
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts) {
        SCOPED_TRACE(font.toStdString());
        const FontFace face = ArticleFont::faceFor(font);
        choose("font", font);
        open("se-health-sleep", sampleItem("se-health-sleep"));
        ASSERT_TRUE(waitForPage("in a face"));
        EXPECT_EQ(eval(drawn + "(" + ArticlePageScript::stringLiteral(face.family) + ")"),
                  face.generic == "monospace" ? "face, monospaced" : "face");
        EXPECT_EQ(eval("getComputedStyle(document.body).fontWeight"), face.bold ? "700" : "400");
        nav->popViewController(false);
    }
}

} // namespace
