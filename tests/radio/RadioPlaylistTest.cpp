/*
 * Tests the playlist parser and the ICY helpers as pure functions, with no network. They cover
 * PLS, M3U, ASX and Reference bodies parsed against a base address, the byte cap, and recognising
 * a playlist by address or content type. They also check that stream titles and icy headers are
 * read within their caps.
 */
#include "radio/RadioPlaylist.h"
#include "radio/RadioStreamWorker.h"

#include <gtest/gtest.h>

namespace {

TEST(RadioPlaylistTest, EntriesOfEachKindAreResolvedAndFiltered) {
    struct Case {
        const char* body;
        QStringList entries;
    };
    // Relative entries resolve against the playlist's own address, so two.mp3 under
    // .../radio/list.pls becomes .../radio/two.mp3. M3U comments and blank lines are skipped, ASX
    // tags match in any case, and file, pipe and javascript entries are dropped.
    const Case cases[] = {
        {"[playlist]\nNumberOfEntries=2\nFile1=http://a.example/one\r\nTitle1=x\nFile2=two.mp3\n",
         {"http://a.example/one", "http://base.example/radio/two.mp3"}},
        {"#EXTM3U\n#EXTINF:-1,Name\nhttp://a.example/s\n\n# note\nhttps://b.example/t\n",
         {"http://a.example/s", "https://b.example/t"}},
        {"<ASX version=\"3.0\"><Entry><Ref href=\"mms://w.example/live\"/></Entry>"
         "<entry><REF HREF=\"http://w.example/x\" /></entry></ASX>",
         {"mms://w.example/live", "http://w.example/x"}},
        {"[Reference]\r\nRef1=http://w.example/s?MSWMExt=.asf\r\n",
         {"http://w.example/s?MSWMExt=.asf"}},
        {"[playlist]\nFile1=file:///etc/passwd\nFile2=pipe:0\nFile3=javascript:x\n", {}},
        {"[playlist]\nNumberOfEntries=0\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto entries = RadioPlaylist::parse(c.body, "http://base.example/radio/list.pls");
        // A playlist with no usable entry yields no value at all rather than an empty list.
        if (c.entries.isEmpty())
            EXPECT_FALSE(entries.has_value());
        else
            EXPECT_EQ(entries.value_or(QStringList{}), c.entries);
    }
}

TEST(RadioPlaylistTest, AnOversizedPlaylistIsNoPlaylist) {
    QByteArray body = "#EXTM3U\nhttp://a.example/s\n";
    // The header plus kMaxBytes more bytes goes over the cap, so the whole body is refused even
    // though its first entry is valid.
    body.append(QByteArray(RadioPlaylist::kMaxBytes, '#'));
    EXPECT_FALSE(RadioPlaylist::parse(body, "http://b.example/").has_value());
}

TEST(RadioPlaylistTest, PlaylistsAreKnownByAddressOrType) {
    // The .PLS suffix matches in capitals and with a query after it, and a content type with
    // parameters is still recognised.
    EXPECT_TRUE(RadioPlaylist::looksLikePlaylist("http://h/a.PLS?x=1", ""));
    EXPECT_TRUE(RadioPlaylist::looksLikePlaylist("http://h/a", "audio/x-mpegurl; charset=utf-8"));
    EXPECT_FALSE(RadioPlaylist::looksLikePlaylist("http://h/a.mp3", "audio/mpeg"));
}

TEST(RadioPlaylistTest, IcyTitlesAndHeadersAreReadWithinTheirCaps) {
    EXPECT_EQ(RadioStreamWorker::streamTitle("StreamTitle='Artist - Song';StreamUrl='';"),
              QString("Artist - Song"));
    // The title is expected to run to the closing "';", so a quote inside it is kept. A
    // 3000-character title comes back cut to kMaxTitleLength.
    EXPECT_EQ(RadioStreamWorker::streamTitle("StreamTitle='It's on';StreamUrl='x';"),
              QString("It's on"));
    EXPECT_FALSE(RadioStreamWorker::streamTitle("garbage").has_value());
    const QByteArray longTitle = "StreamTitle='" + QByteArray(3000, 'x') + "';";
    EXPECT_EQ(RadioStreamWorker::streamTitle(longTitle)->size(),
              RadioStreamWorker::kMaxTitleLength);
    QString name, genre, url;
    // Headers are read with or without a space after the colon and with either line ending.
    // Content-Type fills none of the three outputs.
    RadioStreamWorker::parseIcyHeaders("icy-name: Station\nicy-genre:Jazz\r\nicy-url: http://x\n"
                                       "Content-Type: audio/mpeg\n",
                                       &name, &genre, &url);
    EXPECT_EQ(name, "Station");
    EXPECT_EQ(genre, "Jazz");
    EXPECT_EQ(url, "http://x");
}

} // namespace
