/*
 * Drives the sample server over HTTP through the fixture's client and checks the pages it renders:
 * article pages in each language, raw subtitle documents, and the about, download and word pages.
 * The word-page test first writes a dictionary database into the media folder. Several tests
 * cross-check the HTML against the same SampleContent and ParagraphTiming data the server renders
 * from, so a change on either side shows up as a mismatch. Other tests build a small content
 * folder in a temporary directory and load it with SampleContent directly, without the server.
 * Those tests check escaping, the skipping of malformed entries and the timing arithmetic.
 */
#include "SampleServerFixture.h"

#include "ArticlePages.h"
#include "ParagraphTiming.h"
#include "SampleContent.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

// Builds the feeds request path. extra is spliced in before the trailing model parameter, so
// callers pass it with its leading '&', as in "&format=raw".
std::string feeds(const std::string& guid, const std::string& language,
                  const std::string& extra = "") {
    return "/quillory/feeds.php?guid=" + guid + "&language=" + language +
           "&channel=101&version=1.0.0" + extra + "&model=PC";
}

// A file of a small content folder made by a test.
void writeContentFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    // On failure, ASSERT_TRUE returns only from this helper; the calling test is still marked
    // failed but keeps running.
    ASSERT_TRUE(TestFiles::write(dir.filePath(name), text));
}

// Collects capture group 1 of every match of pattern, in page order. The pattern must contain a
// group, and the list is empty when nothing matches.
QStringList allMatches(const QString& text, const QString& pattern) {
    QStringList found;
    for (auto it = QRegularExpression(pattern).globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

} // namespace

TEST_F(SampleServerTest, ArticlePageNamesItsGuidAndCarriesMarkersAndTimedSections) {
    auto res = client->Get(feeds(kGuid, "zh-hans"));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const QString page = QString::fromStdString(res->body);
    EXPECT_GE(res->body.size(), 2048u); // shorter pages are shown as error messages
    EXPECT_TRUE(page.contains(QString("<meta name=\"guid\" content=\"%1\"").arg(kGuid)));
    for (const char* marker :
         {"<!-- image -->", "<!-- title -->", "<!-- pubDate -->", "<!-- shareImage -->",
          "<!-- CSS -->", "<!-- Variables -->", "<!-- channelName -->"})
        EXPECT_TRUE(page.contains(marker)) << marker;

    // The slots are recomputed from the server's own article so that the page's data-start values
    // can be compared number for number instead of against fixed times.
    const SampleArticle* article = server->content().article(kGuid);
    ASSERT_TRUE(article);
    const QList<ParagraphSlot> parts = ParagraphTiming::paragraphSlots(article->paragraphs);
    // Both lists are in document order, so index i pairs the i-th section on the page with the
    // i-th slot.
    const QStringList starts = allMatches(page, "data-start=\"([0-9.]+)\"");
    const QStringList times = allMatches(page, "data-time=\"([0-9:]+)\"");
    // There must be one data-start per paragraph; this guards the indexing into parts below.
    ASSERT_EQ(starts.size(), article->paragraphs.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        EXPECT_DOUBLE_EQ(starts[i].toDouble(), parts[i].start);
        EXPECT_EQ(times[i], ParagraphTiming::clockText(parts[i].start));
    }
    // The first section always starts at the beginning of the clock.
    EXPECT_EQ(times[0], "00:00:00");
    // The application hides translations by rewriting exactly this opening.
    EXPECT_EQ(page.count("<div id=\"translation"), article->paragraphs.size());
}

// The application shows an answer under 2048 bytes as a message, not as an
// article: every sample page, in every language, is a real page well above
// that, as the server's own pages are.
TEST_F(SampleServerTest, EveryArticlePageInEveryLanguageIsWellOverTheMessageLimit) {
    // The sample content holds exactly 12 articles, so the loops below make 12 × 4 = 48 requests.
    ASSERT_EQ(server->content().articles().size(), 12);
    for (const SampleArticle& article : server->content().articles()) {
        for (const char* language : {"en", "zh-hans", "zh-hant", "ja"}) {
            SCOPED_TRACE(article.guid.toStdString() + " " + language);
            auto res = client->Get(feeds(article.guid.toStdString(), language));
            ASSERT_TRUE(res);
            ASSERT_EQ(res->status, 200);
            // 3072 leaves a margin of 1024 bytes over the 2048-byte message limit.
            EXPECT_GE(res->body.size(), 3072u);
            EXPECT_GE(article.paragraphs.size(), 8);
            EXPECT_EQ(QString::fromStdString(res->body).count("class=\"section\""),
                      article.paragraphs.size());
        }
    }
}

// Every translation language the settings offer has its translation of every
// paragraph, as on the server: none shows an article without one.
TEST_F(SampleServerTest, EveryArticleIsTranslatedIntoEveryOfferedLanguage) {
    // True when any UTF-16 code unit of text falls in the inclusive range [first, last]; because
    // code units are compared, only ranges inside the Basic Multilingual Plane can be checked this
    // way.
    const auto inScript = [](const QString& text, char16_t first, char16_t last) {
        return std::any_of(text.begin(), text.end(),
                           [&](QChar c) { return c.unicode() >= first && c.unicode() <= last; });
    };
    for (const SampleArticle& article : server->content().articles()) {
        // Kept for the check at the end, which requires the traditional text to differ from the
        // simplified one.
        const QStringList simplified = article.translations.value("zh-hans");
        for (const char* language : {"zh-hans", "zh-hant", "ja"}) {
            SCOPED_TRACE(article.guid.toStdString() + " " + language);
            const QStringList translation = article.translations.value(language);
            // Translations must pair one-to-one with paragraphs, since SampleContent drops any
            // that do not; a size mismatch here therefore points at the content files.
            ASSERT_EQ(translation.size(), article.paragraphs.size());
            auto res = client->Get(feeds(article.guid.toStdString(), language));
            ASSERT_TRUE(res);
            const QString page = QString::fromStdString(res->body);
            EXPECT_EQ(page.count("<div id=\"translation"), article.paragraphs.size());
            // Each translated paragraph carries a lang attribute holding the requested code.
            EXPECT_EQ(page.count(QString("lang=\"%1\"").arg(language)), article.paragraphs.size());
        }
        // Japanese is written with kana; the traditional text is not the
        // simplified one again.
        EXPECT_TRUE(inScript(article.translations.value("ja").join(""), 0x3040, 0x30FF));
        EXPECT_NE(article.translations.value("zh-hant"), simplified) << article.guid.toStdString();
    }
}

TEST_F(SampleServerTest, ArticlePageWithoutTranslationForOtherLanguages) {
    // A language the sample articles are not translated into.
    auto res = client->Get(feeds(kGuid, "fr"));
    ASSERT_TRUE(res);
    // A language without translations still gets a full 200 page, only without any translation
    // blocks.
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(QString::fromStdString(res->body).count("<div id=\"translation"), 0);
}

TEST_F(SampleServerTest, UnknownArticleIsNotFound) {
    auto res = client->Get(feeds("no-such-article", "en"));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // The 404 body carries no guid meta tag.
    EXPECT_EQ(res->body.find("<meta name=\"guid\""), std::string::npos);
}

TEST_F(SampleServerTest, SubtitleDocumentPairsTimeLinesWithBothLanguages) {
    // format=raw turns the feeds answer from HTML into a JSON subtitle document. It holds the
    // English lines, the time lines and, when one exists, the requested translation, each joined
    // with newlines.
    const QJsonObject document =
        getJson(feeds("pbs-science-comet", "zh-hans", "&format=raw")).object();
    ASSERT_TRUE(document["en"].isString());
    ASSERT_TRUE(document["timeAxis"].isString());
    EXPECT_EQ(document["language"].toString(), "zh-hans");
    const QStringList times = document["timeAxis"].toString().split('\n');
    const QStringList english = document["en"].toString().split('\n');
    const QStringList translation = document["zh-hans"].toString().split('\n');
    EXPECT_EQ(times.size(), server->content().article("pbs-science-comet")->paragraphs.size());
    EXPECT_EQ(english.size(), times.size());
    EXPECT_EQ(translation.size(), times.size());
    for (const QString& line : times) {
        // Each time line is two 8-character clock values joined by '-', as in "00:00:00-01:15:50",
        // which gives 17 characters and two parts.
        EXPECT_EQ(line.size(), 17) << line.toStdString();
        EXPECT_EQ(line.split('-').size(), 2);
    }
    EXPECT_TRUE(times[0].startsWith("00:00:00-"));
    // A speaker label that the player drops from the translation.
    EXPECT_TRUE(translation[1].contains(": "));
    // Without a translation in that language, only the English lines.
    const QJsonObject english_only =
        getJson(feeds("pbs-science-comet", "ko", "&format=raw")).object();
    // Without a translation, the language key is absent rather than empty.
    EXPECT_FALSE(english_only.contains("language"));
    EXPECT_TRUE(english_only["en"].isString());
}

// Titles, channel names, publisher names and paragraphs all go through HTML escaping. A {{guid}}
// placeholder inside article text stays text and is not filled in by the template.
TEST(ArticlePages, ContentTextIsEscapedAndPlaceholdersInTextStayText) {
    QTemporaryDir dir;
    const auto write = [&dir](const QString& name, const QByteArray& text) {
        writeContentFile(dir, name, text);
    };
    write("publishers.json", R"([{"id":1,"name":"A & B","shortName":"AB"}])");
    write("channels.json", R"([{"id":5,"publisher":"AB","title":"<i>News</i>"}])");
    write("articles/x.json",
          R"({"guid":"x1","channels":[5],"title":"</title><script>alert(1)</script>",
              "paragraphs":["Tom said \"{{guid}}\" & <b>left</b>."]})");
    const SampleContent content(dir.path());
    ASSERT_EQ(content.articles().size(), 1);
    // The templates come from the default sample content while the article comes from the
    // temporary folder, so the real templates are exercised with text full of markup.
    const ArticlePages pages(QString(QUILLORY_SAMPLE_CONTENT_DEFAULT) + "/templates");
    const QString page = pages.article(content, content.articles().first(), "en");
    EXPECT_FALSE(page.contains("<script>alert"));
    EXPECT_TRUE(page.contains("&lt;/title&gt;&lt;script&gt;"));
    EXPECT_TRUE(page.contains("Tom said &quot;{{guid}}&quot; &amp; &lt;b&gt;left&lt;/b&gt;."));
    EXPECT_TRUE(page.contains("A &amp; B"));
    EXPECT_TRUE(page.contains("&lt;i&gt;News&lt;/i&gt;"));
}

TEST(SampleContentFolder, MalformedEntriesAreSkipped) {
    QTemporaryDir dir;
    const auto write = [&dir](const QString& name, const QByteArray& text) {
        writeContentFile(dir, name, text);
    };
    // Of the three publisher entries only id 1 is kept: the one whose shortName contains a path
    // and the bare number 7 are dropped. Channel 6 names publisher ZZ, which does not exist.
    write("publishers.json", R"([{"id":1,"shortName":"AB"},{"id":2,"shortName":"../x"},7])");
    write("channels.json", R"([{"id":5,"publisher":"AB"},{"id":6,"publisher":"ZZ"}])");
    // Of the five article files, badguid has a path in its guid, nochannel names the unknown
    // channel 77 and broken is not valid JSON; only g1 and g5 remain.
    write("articles/good.json", R"({"guid":"g1","channels":[5],"paragraphs":["One."]})");
    write("articles/badguid.json", R"({"guid":"../g2","channels":[5],"paragraphs":["One."]})");
    write("articles/nochannel.json", R"({"guid":"g3","channels":[77],"paragraphs":["One."]})");
    write("articles/broken.json", R"({"guid":"g4",)");
    write("articles/badtranslation.json",
          R"({"guid":"g5","channels":[5],"paragraphs":["One.","Two."],
              "translations":{"zh-hans":["only one"]}})");
    const SampleContent content(dir.path());
    EXPECT_EQ(content.publishers().size(), 1);
    EXPECT_EQ(content.channels().size(), 1);
    QStringList guids;
    for (const SampleArticle& article : content.articles())
        guids << article.guid;
    EXPECT_EQ(guids, (QStringList{"g5", "g1"})); // files in name order
    // A translation that does not pair with every paragraph is left out.
    EXPECT_TRUE(content.article("g5")->translations.isEmpty());
}

TEST(ParagraphTiming, SlotsFollowEachOtherAndClockTextIsExact) {
    const QList<ParagraphSlot> parts =
        ParagraphTiming::paragraphSlots({"one two three", "four", "five six"});
    ASSERT_EQ(parts.size(), 3);
    EXPECT_DOUBLE_EQ(parts[0].start, 0);
    EXPECT_DOUBLE_EQ(parts[1].start, parts[0].length);
    EXPECT_DOUBLE_EQ(parts[2].start, parts[0].length + parts[1].length);
    EXPECT_GT(parts[0].length, parts[1].length); // more words, more time
    EXPECT_DOUBLE_EQ(ParagraphTiming::totalLength(parts), parts[2].start + parts[2].length);
    // clockText writes minutes, seconds and hundredths. 75.5 gives 1 minute, 15 seconds and 50
    // hundredths, and 62.51 must give exactly 51 hundredths despite floating-point rounding.
    EXPECT_EQ(ParagraphTiming::clockText(0), "00:00:00");
    EXPECT_EQ(ParagraphTiming::clockText(75.5), "01:15:50");
    EXPECT_EQ(ParagraphTiming::clockText(62.51), "01:02:51");
}

TEST_F(SampleServerTest, AboutPageNamesTheTranslationLanguageAndTheModelAsText) {
    // The model arrives percent-encoded as Desk <b>One</b>. The server decodes it and escapes it
    // again when writing it into the page, while its own markup around the language name stays
    // markup.
    auto res = client->Get("/about/index.php?language=ja&model=Desk%20%3Cb%3EOne%3C%2Fb%3E");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("<title>About Quillory</title>"), std::string::npos);
    EXPECT_NE(res->body.find("<b>Japanese</b>"), std::string::npos);
    EXPECT_NE(res->body.find("on Desk &lt;b&gt;One&lt;/b&gt;."), std::string::npos);
}

TEST_F(SampleServerTest, OtherPagesOfTheSite) {
    struct Case {
        std::string target;
        std::string contains;
    };
    // Each target must answer with 200 and HTML and contain its fragment. The two download cases
    // echo the bundle identifier, escaped when it holds markup.
    const Case cases[] = {
        {"/reader/article/se-health-sleep_zh-hans.html",
         "<meta name=\"guid\" content=\"se-health-sleep\""},
        {"/about/index.php?language=en&model=PC", "About Quillory"},
        {"/quillory/redirectReview.php", "Review"},
        {"/quillory/download.php?type=REDIRECT_AUDIO&uuid=abc", "REDIRECT_AUDIO"},
        // The application's own link, as its shares send it.
        {"/download/?bundleIdentifier=com.quillory.news", "com.quillory.news"},
        {"/download/?bundleIdentifier=%3Cb%3Ex", "&lt;b&gt;x"},
        {"/quillory/"
         "queryTranslation.php?word=comet&language=zh-hans&format=html&extraInfo=All&version=1.0.0",
         "彗星"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto res = client->Get(c.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(res->body.find(c.contains), std::string::npos);
    }
}

// The page of a word knows every word of the application's dictionary of the
// language (published beside the media), not only the sample's own words.
TEST_F(SampleServerTest, TheWordPageKnowsTheWordsOfTheDictionary) {
    // Before any request, a database is written to dictionary/<language>.sqlite in the media
    // folder. Its single word has a translation holding a literal backslash-n and a tag.
    ASSERT_TRUE(QDir().mkpath(media.filePath("dictionary")));
    {
        SQLite::Database db(media.filePath("dictionary/ja.sqlite").toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Word (word varchar(64) PRIMARY KEY collate nocase, "
                "phonetic varchar(64), translation text)");
        db.exec("INSERT INTO Word VALUES ('adult', 'ə\u02c8d\u028clt', "
                "'n. \u5927\u4eba\\na. \u6210\u4eba<b>')");
    }
    const auto page = [this](const std::string& word, const std::string& language) {
        return client->Get("/quillory/queryTranslation.php?word=" + word + "&language=" + language +
                           "&format=html&extraInfo=All&version=1.0.0");
    };
    // The word is asked as Adult and found through the nocase collation; the heading shows the
    // stored spelling.
    auto res = page("Adult", "ja");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const QString body = QString::fromStdString(res->body);
    EXPECT_TRUE(body.contains("<h1 class=\"word\">adult</h1>")) << res->body;
    // The stored two-character backslash-n comes out as a real line break, and the tag is escaped.
    EXPECT_TRUE(body.contains(QString::fromUtf8("n. \u5927\u4eba\na. \u6210\u4eba&lt;b&gt;")))
        << res->body;

    // A word no dictionary knows, and a language without a dictionary here.
    for (const auto& [word, language] :
         {std::pair{"qwertyuiop", "ja"}, {"adult", "zh-hans"}, {"adult", "../dictionary/ja"}}) {
        SCOPED_TRACE(std::string(word) + " " + language);
        res = page(word, language);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
    }
}
