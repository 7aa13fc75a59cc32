/*
 * Checks how ArticleTemplate turns received bytes into a loading message or a page, using a
 * 2048-byte size rule. It also checks how `fill` puts escaped fields in place of the page's
 * markers and how the image block, translation hiding and channel text are built. Further tests
 * check the CSS and script variables made from a font face, the settings and the device, and
 * ArticlePageScript's script texts, which write numbers with a point and quote strings. All tests
 * but one call pure functions on fixed values; that one starts the shared state in a
 * TestEnvironment.
 */
#include "reader/ArticleTemplate.h"
#include "core/ArticleFont.h"
#include "reader/ArticlePageScript.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Fields for the fill tests. css and variables go into the page as they are, while the title, date
// and channel texts are HTML-escaped; channelText already joins publisher and channel with ➭.
ArticleTemplate::Fields sampleFields() {
    ArticleTemplate::Fields f;
    f.pictureName = "pic.jpg";
    f.title = "Title";
    f.dateText = "03/04/2024 10:15";
    f.shareIconAddress = "qlcache://app/resources/shareIcon@2x.png";
    f.css = "body {font-family:\"Georgia\"; font-size:18px;}";
    f.variables = "var displayTranslation=true;";
    f.channelText = "BBC➭World";
    return f;
}

// ---- the size rule: a message below 2048 bytes, a page from 2048 on ----

TEST(ArticleReceivedPage, NothingReceivedShowsTheNetworkError) {
    // std::nullopt means nothing arrived, which is told apart from an empty file in the next test.
    EXPECT_EQ(ArticleTemplate::loadingMessageFor(std::nullopt),
              QString("showLoadingMessage('Load article item failed!<br />Network Error')"));
}

// An empty array did arrive, so it gets the empty-content message rather than the network error.
TEST(ArticleReceivedPage, EmptyFileShowsTheEmptyContentMessage) {
    EXPECT_EQ(
        ArticleTemplate::loadingMessageFor(QByteArray()),
        QString("showLoadingMessage('Load article item failed!<br />Empty article content!')"));
}

// Below 2048 bytes the received text itself becomes the message: 2047 bytes and a single byte both
// do, while 2048 bytes give std::nullopt, meaning a page.
TEST(ArticleReceivedPage, Bytes2047AreAMessageAnd2048APage) {
    const QByteArray short2047(2047, 'a');
    const std::optional<QString> message = ArticleTemplate::loadingMessageFor(short2047);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "showLoadingMessage('" + QString(2047, 'a') + "')");

    EXPECT_EQ(ArticleTemplate::loadingMessageFor(QByteArray(2048, 'a')), std::nullopt);
    EXPECT_EQ(ArticleTemplate::loadingMessageFor(QByteArray(1, 'x')),
              QString("showLoadingMessage('x')"));
}

// é takes two bytes in UTF-8, so 1023 of them plus "ab" make 1025 characters but 2048 bytes, which
// is a page; one byte fewer is a message.
TEST(ArticleReceivedPage, SizeCountsBytesNotCharacters) {
    // 1023 two-byte characters and two bytes more: 2048 bytes, 1025 characters
    const QByteArray page = QString(1023, QChar(0x00e9)).toUtf8() + "ab";
    ASSERT_EQ(page.size(), 2048);
    EXPECT_EQ(ArticleTemplate::loadingMessageFor(page), std::nullopt);
    EXPECT_TRUE(ArticleTemplate::loadingMessageFor(page.left(2047)).has_value());
}

// Each quote in the server text gets a backslash, so the whole text stays inside the one string
// argument of showLoadingMessage.
TEST(ArticleReceivedPage, ServerTextBecomesAStringLiteralNotScript) {
    const std::optional<QString> message =
        ArticleTemplate::loadingMessageFor(QByteArray("Error');location.href='jsBridge://x/share"));
    ASSERT_TRUE(message);
    EXPECT_EQ(*message,
              QString("showLoadingMessage('Error\\');location.href=\\'jsBridge://x/share')"));
}

// The bundled loading page must itself count as a page, at 2048 bytes or more, and must hold every
// marker that fill replaces.
TEST(ArticleReceivedPage, LoadingPageResourceIsAPageNotAMessage) {
    QFile head(QString(QUILLORY_RESOURCES_DIR) + "/articleHead.html");
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    const QByteArray bytes = head.readAll();
    EXPECT_EQ(ArticleTemplate::loadingMessageFor(bytes), std::nullopt) << bytes.size();
    for (const char* marker : {"<!-- title -->", "<!-- pubDate -->", "<!-- CSS -->",
                               "<!-- Variables -->", "<!-- channelName -->"})
        EXPECT_TRUE(bytes.contains(marker)) << marker;
}

// ---- filling the markers ----

TEST(ArticleTemplateFill, ReplacesEveryMarkerWhereverItOccurs) {
    // The title marker occurs twice and both are filled. pubDate gains "Date:", shareImage becomes
    // a share image calling the bridge, and image becomes the centred picture followed by an
    // hrfoot rule.
    const QByteArray page = "<head><style><!-- CSS --></style><script><!-- Variables --></script>"
                            "<title><!-- title --></title></head>"
                            "<h1><!-- title --></h1><p><!-- pubDate --> <!-- channelName -->"
                            "<!-- shareImage --></p><!-- image --><p>text</p>";
    const QString html = ArticleTemplate::fill(page, sampleFields());
    EXPECT_EQ(html, "<head><style>body {font-family:\"Georgia\"; font-size:18px;}</style>"
                    "<script>var displayTranslation=true;</script>"
                    "<title>Title</title></head>"
                    "<h1>Title</h1><p>Date:03/04/2024 10:15 BBC➭World"
                    " <img src=\"qlcache://app/resources/shareIcon@2x.png\" class=shareImage "
                    "onClick=window.location.href=\"jsBridge://audioPlayer/share\" /></p>"
                    "<img src=\"pic.jpg\" class=centerImage "
                    "onClick=window.location.href=\"jsBridge://audioPlayer/showImage\" />"
                    "<hr class=hrfoot><p>text</p>");
}

// With no markers, the bytes come back decoded as UTF-8 and otherwise unchanged.
TEST(ArticleTemplateFill, PageWithoutMarkersKeepsItsText) {
    const QByteArray page = "<html><body><p>Plain – page ünïcode</p></body></html>";
    EXPECT_EQ(ArticleTemplate::fill(page, sampleFields()), QString::fromUtf8(page));
}

// With no cached picture the image marker stays in the page as it is.
TEST(ArticleTemplateFill, ImageMarkerStaysWithoutACachedPicture) {
    ArticleTemplate::Fields fields = sampleFields();
    fields.pictureName.clear();
    EXPECT_EQ(ArticleTemplate::fill("<div><!-- image --></div>", fields),
              "<div><!-- image --></div>");
}

// <, >, &, ' and " are escaped in each text field, also inside an attribute; ➭ is kept.
TEST(ArticleTemplateFill, TitleDateAndChannelAreHtmlEscaped) {
    ArticleTemplate::Fields fields = sampleFields();
    fields.title = "<script>alert('x')</script> & \"more\"";
    fields.dateText = "<b>now</b>";
    fields.channelText = "A&B➭<i>C</i>";
    const QString html = ArticleTemplate::fill(
        "<h1 title=\"<!-- title -->\"><!-- title --></h1><!-- pubDate -->|<!-- channelName -->",
        fields);
    const QString title = "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;more&quot;";
    EXPECT_EQ(html, "<h1 title=\"" + title + "\">" + title + "</h1>Date:&lt;b&gt;now&lt;/b&gt;|" +
                        "A&amp;B➭&lt;i&gt;C&lt;/i&gt;");
}

// Replaced text is not scanned again, so a title that looks like a marker stays text.
TEST(ArticleTemplateFill, MarkerTextInsideATitleIsNotFilledAgain) {
    ArticleTemplate::Fields fields = sampleFields();
    fields.title = "<!-- CSS -->";
    EXPECT_EQ(ArticleTemplate::fill("<h1><!-- title --></h1>", fields),
              "<h1>&lt;!-- CSS --&gt;</h1>");
}

// Space, %, ", ? and # are percent-encoded in src, so the name is read as one file and never as a
// query or fragment.
TEST(ArticleTemplateFill, PictureNameResolvesToExactlyThatFile) {
    EXPECT_EQ(ArticleTemplate::imageBlock("a b%20\"c\".jpg"),
              "<img src=\"a%20b%2520%22c%22.jpg\" class=centerImage "
              "onClick=window.location.href=\"jsBridge://audioPlayer/showImage\" />"
              "<hr class=hrfoot>");
    EXPECT_TRUE(ArticleTemplate::imageBlock("x?y#z.png").contains("src=\"x%3Fy%23z.png\""));
}

// With translation on, the page is left as it is. With it off, the style goes only into `<div
// id="tran…` written with one space and double quotes. tran3 (class first), tran4 (two spaces) and
// tran5 (single quotes) keep their text.
TEST(ArticleTemplateFill, TranslationsHiddenOnlyWhenOffAndOnlyForTheExactTag) {
    const QByteArray page = "<div id=\"tran1\">one</div>"
                            "<div id=\"tran2\" class=\"t\">two</div>"
                            "<div class=\"t\" id=\"tran3\">three</div>"
                            "<div  id=\"tran4\">four</div>"
                            "<div id='tran5'>five</div>";
    ArticleTemplate::Fields fields = sampleFields();
    fields.translationOn = true;
    EXPECT_EQ(ArticleTemplate::fill(page, fields), QString::fromUtf8(page));

    fields.translationOn = false;
    EXPECT_EQ(ArticleTemplate::fill(page, fields),
              "<div style=\"display:none\" id=\"tran1\">one</div>"
              "<div style=\"display:none\" id=\"tran2\" class=\"t\">two</div>"
              "<div class=\"t\" id=\"tran3\">three</div>"
              "<div  id=\"tran4\">four</div>"
              "<div id='tran5'>five</div>");
}

// The title lookup runs only when the channel is empty and a publisher is known, which makes two
// of the five calls. If the lookup finds nothing, the result is "".
TEST(ArticleTemplateFill, ChannelTextFollowsWhatIsKnown) {
    int lookups = 0;
    const auto title = [&lookups](std::optional<QString> answer) {
        return [&lookups, answer]() {
            ++lookups;
            return answer;
        };
    };
    EXPECT_EQ(ArticleTemplate::channelText("BBC", "World", title("unused")), "BBC➭World");
    EXPECT_EQ(ArticleTemplate::channelText("", "World", title("unused")), "World");
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(ArticleTemplate::channelText("BBC", "", title("BBC News")), "BBC News");
    EXPECT_EQ(ArticleTemplate::channelText("BBC", "", title(std::nullopt)), "");
    EXPECT_EQ(ArticleTemplate::channelText("", "", title("unused")), "");
    EXPECT_EQ(lookups, 2);
}

// ---- style and variables ----

TEST(ArticleTemplateStyle, CssCarriesTheFaceItsFallbackAndTheSizeInPixels) {
    // A size with a unit, such as 120%, is kept; a bare number gains px. The bold and italic flags
    // add their properties, and quotes and backslashes in the family are escaped.
    EXPECT_EQ(ArticleTemplate::articleCSS({"DejaVu Serif", "serif"}, "120%"),
              "body {font-family:\"DejaVu Serif\", serif; font-size:120%;}");
    // the size options are bare pixel counts, which a page with a doctype ignores
    EXPECT_EQ(ArticleTemplate::articleCSS({"DejaVu Sans Mono", "monospace"}, "18"),
              "body {font-family:\"DejaVu Sans Mono\", monospace; font-size:18px;}");
    EXPECT_EQ(ArticleTemplate::articleCSS({"DejaVu Sans", "sans-serif", true}, "16.5"),
              "body {font-family:\"DejaVu Sans\", sans-serif; font-weight:bold; "
              "font-size:16.5px;}");
    EXPECT_EQ(ArticleTemplate::articleCSS({"A \"quoted\\ face", "serif", false, true}, "14"),
              "body {font-family:\"A \\\"quoted\\\\ face\", serif; font-style:italic; "
              "font-size:14px;}");
}

// With translation off, autoScroll on, a phone and orientation 3, the offset is -10. The dotted
// versions 12.1.3 and 1.2.2 come out as 12.13 and 1.22, with six decimals.
TEST(ArticleTemplateStyle, StyleAndVariablesFollowTheCurrentSettings) {
    TestEnvironment env;
    env.device.systemVersion = "12.1.3";
    env.device.bundleVersion = "1.2.2";
    env.device.idiom = DeviceIdiom::Phone;
    GlobalVariables& gVars = env.startGlobals();
    ASSERT_TRUE(gVars.setSettingItemValue("general", "translation", QString(), false));
    ASSERT_TRUE(gVars.setSettingItemValue("general", "autoScroll", QString(), true));

    const QString font =
        gVars.getSettingItemValue("general", "font", QString(), SettingType::Text).toString();
    ASSERT_FALSE(font.isEmpty());
    EXPECT_EQ(ArticleTemplate::getArticleCSS(gVars),
              ArticleTemplate::articleCSS(
                  ArticleFont::faceFor(font),
                  gVars.getSettingItemValue("general", "fontSize", QString(), SettingType::Text)
                      .toString()));
    const QString variables = ArticleTemplate::getArticleJavaScript(gVars, 3);
    EXPECT_TRUE(variables.startsWith("var displayTranslation=false;\n            "
                                     "var autoScroll=true;\n"))
        << variables.toStdString();
    EXPECT_TRUE(variables.contains("offsetScroll=-10;")) << variables.toStdString();
    EXPECT_TRUE(variables.contains("systemVersion=12.130000;")) << variables.toStdString();
    EXPECT_TRUE(variables.contains("clientVersion=1.220000;")) << variables.toStdString();
}

// The variables come in a fixed order, each followed by a line break and twelve blanks, the last
// one too.
TEST(ArticleTemplateStyle, VariablesTextInOrderEachFollowedByBreakAndTwelveBlanks) {
    ArticleTemplate::ScriptVariables v;
    v.displayTranslation = false;
    v.autoScroll = true;
    v.smoothScroll = false;
    v.tablet = false;
    v.orientation = 3;
    v.systemVersion = 12.0f;
    v.clientVersion = 1.22f;
    const QString gap = "\n            ";
    EXPECT_EQ(ArticleTemplate::articleJavaScript(v),
              "var displayTranslation=false;" + gap + "var autoScroll=true;" + gap +
                  "smoothScroll=false;" + gap + "offsetScroll=-10;" + gap +
                  "systemVersion=12.000000;" + gap + "clientVersion=1.220000;" + gap);
}

// Tablets get -350 in orientations 1 and 2 and -180 in all others, 0 included; phones get -30 and
// -10 the same way, 5 included.
TEST(ArticleTemplateStyle, OffsetScrollByDeviceAndOrientation) {
    struct {
        bool tablet;
        int orientation;
        int offset;
    } cases[] = {{true, 1, -350}, {true, 2, -350}, {true, 3, -180}, {true, 4, -180},
                 {true, 0, -180}, {false, 1, -30}, {false, 2, -30}, {false, 3, -10},
                 {false, 4, -10}, {false, 5, -10}};
    for (const auto& c : cases)
        EXPECT_EQ(ArticleTemplate::offsetScroll(c.tablet, c.orientation), c.offset)
            << c.tablet << " " << c.orientation;
}

// ---- script texts ----

TEST(ArticlePageScriptText, NumbersUseAPointWhateverTheLocale) {
    // The default locale is German, where numbers take a comma; the texts must still use a point,
    // and the locale is restored afterwards.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ArticlePageScript::updateCurrentTime(12.5), "updateCurrentTime(12.500000)");
    EXPECT_EQ(ArticlePageScript::updateCurrentTimeAfterRotation(4.25),
              "lastSection = 0;\nupdateCurrentTime(4.250000);");
    EXPECT_EQ(ArticlePageScript::seek(20), "seek('20.000000')");
    EXPECT_EQ(ArticlePageScript::setScrollSpeed(100), "setScrollSpeed(100)");
    QLocale::setDefault(before);
}

TEST(ArticlePageScriptText, TranslationSwitchTexts) {
    EXPECT_EQ(ArticlePageScript::displayTranslation(true),
              "displayTranslation = true; hideTranslation();");
    EXPECT_EQ(ArticlePageScript::displayTranslation(false),
              "displayTranslation = false; hideTranslation();");
}

// Quotes, backslashes, line breaks, U+2028, U+2029 and control characters are escaped, and "</"
// becomes "<\/" so the literal cannot end a script element. A lone "/" and non-ASCII text stay as
// they are.
TEST(ArticlePageScriptText, StringLiteralEscapesWhatCouldEndOrBreakIt) {
    struct {
        QString text;
        QString literal;
    } cases[] = {
        {"plain", "'plain'"},
        {"it's", "'it\\'s'"},
        {"say \"hi\"", "'say \\\"hi\\\"'"},
        {"back\\slash", "'back\\\\slash'"},
        {"two\nlines\r", "'two\\nlines\\r'"},
        {QString("sep") + QChar(0x2028) + QChar(0x2029), "'sep\\u2028\\u2029'"},
        {QString("nul") + QChar(0) + QChar(0x1b), "'nul\\u0000\\u001b'"},
        {"</script><b>", "'<\\/script><b>'"},
        {"a/b", "'a/b'"},
        {"汉字", "'汉字'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArticlePageScript::stringLiteral(c.text), c.literal) << c.text.toStdString();
}

} // namespace
