/*
 * Checks how the content clients build addresses. List requests get the base site placed before
 * them and a format=json pair appended. Query and form values are percent-encoded exactly once.
 * Cache names are taken from the last part of an address and judged by whether they keep a file
 * inside the cache folder. Only the first test starts the globals, with a single local site; the
 * others call static helpers directly.
 */
#include "core/ContentClients.h"
#include "core/GlobalVariables.h"
#include "core/QueryClient.h"
#include "core/RSSClient.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(ContentAddress, ListRequestsGetTheFormatAfterTheBaseAddress) {
    TestEnvironment env;
    // A single site on the local machine, so every list address below is built from it under its
    // path prefix.
    env.sites = {"http://127.0.0.1:8001"};
    GlobalVariables& g = env.startGlobals();
    struct Case {
        const char* given;
        const char* address;
    } cases[] = {
        {"channels.php?publisher=voa&language=en",
         "http://127.0.0.1:8001/quillory/channels.php?publisher=voa&language=en&format=json"},
        {"stations.php", "http://127.0.0.1:8001/quillory/stations.php?format=json"},
        {"search.php?", "http://127.0.0.1:8001/quillory/search.php?&format=json"},
    };
    // A bare path gets ?format=json and a path with a query gets &format=json. A trailing ? is
    // kept, which gives ?&format=json.
    for (const Case& c : cases)
        EXPECT_EQ(g.contentClients().lists().listAddress(c.given), c.address) << c.given;
}

TEST(ContentAddress, QueryAndFormValuesArePercentEncodedOnce) {
    // A value can no longer add pairs of its own, and a "%" it holds stays a
    // "%" on the server: encoded once, never twice, never left raw.
    const QList<QPair<QString, QString>> fields{
        {"keyword", "rock & roll=1"},
        {"model", "Desktop PC"},
        {"plus", "a+b"},
        {"percent", "100%20"},
        {"word", QString::fromUtf8("café")},
    };
    // A space becomes %20, & becomes %26, = becomes %3D and + becomes %2B. A % becomes %25, so the
    // literal %20 turns into %2520, and é becomes its two UTF-8 bytes %C3%A9.
    const QString expected = "keyword=rock%20%26%20roll%3D1&model=Desktop%20PC&plus=a%2Bb"
                             "&percent=100%2520&word=caf%C3%A9";
    EXPECT_EQ(QString::fromLatin1(QueryClient::formBody(fields)), expected);
    EXPECT_EQ(RSSClient::queryPath("search.php", fields), "search.php?" + expected);
    // With no fields the path comes back unchanged, without a ?.
    EXPECT_EQ(RSSClient::queryPath("stations.php", {}), "stations.php");
    EXPECT_EQ(QueryClient::formBody({{"uuid", "abc"}, {"format", "json"}}), "uuid=abc&format=json");
    EXPECT_EQ(QueryClient::formBody({}), "");
}

TEST(ContentAddress, CacheNamesCannotLeaveTheCacheFolder) {
    struct Case {
        const char* address;
        const char* name;
        bool safe;
    } cases[] = {
        {"http://site/media/2024/a1.jpg", "a1.jpg", true},
        {"http://site/p/picture.PNG?w=3", "picture.PNG?w=3", true},
        {"http://site/dir/", "", false},
        {"http://site/..", "..", false},
        {"http://site/.hidden", ".hidden", false},
        {"http://site/a%2F..%2Fb", "a%2F..%2Fb", true}, // one literal name inside the folder
        {"..\\..\\evil.mp3", "..\\..\\evil.mp3", false},
        {"guid.html", "guid.html", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RSSClient::cacheNameOf(c.address), c.name) << c.address;
        // Every refused name in the table is empty or starts with a dot. The encoded %2F stays
        // part of one literal name and is accepted.
        EXPECT_EQ(RSSClient::isSafeCacheName(c.name), c.safe) << c.address;
    }
    // A name with a NUL inside, or with a leading ../, is refused as well.
    EXPECT_FALSE(RSSClient::isSafeCacheName(QString("a") + QChar(0) + "b"));
    EXPECT_FALSE(RSSClient::isSafeCacheName("../guid.html"));
}
