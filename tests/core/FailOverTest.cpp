/*
 * Checks the fail-over rule that picks another content site after a request error, and how a
 * switch is applied and later undone. nextSiteAfterFailure receives errors built by errorAt and a
 * list of sites. changeBackupServer applies a switch to the globals' site URLs, and it lasts only
 * until the next settings save.
 */
#include "core/ContentClients.h"
#include "core/GlobalVariables.h"
#include "core/RSSClient.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
// Builds an error carrying only a code and the failing URL.
RequestError errorAt(int code, const QString& url) {
    RequestError e;
    e.code = code;
    e.failingUrl = url;
    return e;
}
} // namespace

// Only transport failures on a content-site URL switch to the other site. Recordings and pictures
// under /media stay, and other hosts of a site's domain go to the main site. A host that merely
// starts with a site's name never switches.
TEST(FailOver, SwitchesSiteOnlyForTransportFailuresOfContentSites) {
    const QStringList sites{"http://www.quillory.com", "http://backup.quillory.net"};
    const QString main = sites[0];
    const QString second = sites[1];
    struct Case {
        int code;
        QString url;
        QString next; // empty: no switch
    } cases[] = {
        // Each qualifying kind, from the main site and back from the second.
        {RequestError::TimedOut, main + "/quillory/channels.php?format=json", second},
        {RequestError::TimedOut, second + "/quillory/channels.php?format=json", main},
        {RequestError::CannotFindHost, main + "/quillory/feeds.php", second},
        {RequestError::CannotConnectToHost, main + "/quillory/feeds.php", second},
        {RequestError::NetworkConnectionLost, second + "/quillory/x.php", main},
        {RequestError::DNSLookupFailed, main + "/quillory/x.php", second},
        {RequestError::BadServerResponse, main + "/quillory/x.php", second},
        // Other kinds leave the site as it is.
        {RequestError::CannotDecodeContentData, main + "/quillory/x.php", ""},
        {RequestError::BadJSON, main + "/quillory/x.php", ""},
        {RequestError::Cancelled, main + "/quillory/x.php", ""},
        {RequestError::NotConnectedToInternet, main + "/quillory/x.php", ""},
        {RequestError::Unknown, main + "/quillory/x.php", ""},
        // Recordings and pictures of the media store stay.
        {RequestError::TimedOut, main + "/media/2024/05/a1.mp3", ""},
        {RequestError::TimedOut, main + "/media/2024/05/a1.jpg", ""},
        {RequestError::TimedOut, main + "/media/2024/05/a1.html", second},
        {RequestError::TimedOut, main + "/quillory/a1.mp3", second},
        // Other domains, and no address, never switch.
        {RequestError::TimedOut, "http://example.com/quillory/x.php", ""},
        {RequestError::TimedOut, "http://notquillory.com/x.php", ""},
        {RequestError::TimedOut, "", ""},
        // A host of a site's domain that is no site goes to the main site.
        {RequestError::TimedOut, "http://media.quillory.net/dict/en.zip", main},
        {RequestError::TimedOut, "http://quillory.com/quillory/x.php", main},
        {RequestError::TimedOut, "http://backup.quillory.net.evil.org/quillory/x.php", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RSSClient::nextSiteAfterFailure(errorAt(c.code, c.url), sites), c.next)
            << c.code << " " << c.url.toStdString();
}

// Sites are matched on scheme, host and port together, so one host on two ports gives two sites.
// An unknown host or an empty list gives no switch.
TEST(FailOver, SitesOnOneHostAreToldApartByTheirWholeOrigin) {
    const QStringList sites{"http://127.0.0.1:8080", "http://127.0.0.1:80"};
    EXPECT_EQ(RSSClient::nextSiteAfterFailure(
                  errorAt(RequestError::TimedOut, "http://127.0.0.1:8080/quillory/a.php"), sites),
              sites[1]);
    EXPECT_EQ(RSSClient::nextSiteAfterFailure(
                  errorAt(RequestError::TimedOut, "http://127.0.0.1:80/quillory/a.php"), sites),
              sites[0]);
    EXPECT_EQ(RSSClient::nextSiteAfterFailure(
                  errorAt(RequestError::TimedOut, "http://127.0.0.2:80/quillory/a.php"), sites),
              "");
    EXPECT_EQ(RSSClient::nextSiteAfterFailure(errorAt(RequestError::TimedOut, "http://a/b"), {}),
              "");
}

// A transport failure moves the content URL to the second site and a decoding error leaves it
// there. The next saveUserData restores the first site.
TEST(FailOver, SwitchLastsUntilTheNextSettingsSave) {
    TestEnvironment env;
    env.sites = {"http://127.0.0.1:8001", "http://127.0.0.1:8002"};
    GlobalVariables& g = env.startGlobals();
    ASSERT_EQ(g.sites().stringQuilloryUrl, "http://127.0.0.1:8001/quillory");

    EXPECT_TRUE(g.contentClients().changeBackupServer(
        errorAt(RequestError::CannotConnectToHost, "http://127.0.0.1:8001/quillory/a.php")));
    EXPECT_EQ(g.sites().stringQuilloryUrl, "http://127.0.0.1:8002/quillory");
    EXPECT_FALSE(g.contentClients().changeBackupServer(
        errorAt(RequestError::CannotDecodeContentData, "http://127.0.0.1:8002/quillory/a.php")));
    EXPECT_EQ(g.sites().stringQuilloryUrl, "http://127.0.0.1:8002/quillory");

    g.saveUserData(1);
    EXPECT_EQ(g.sites().stringQuilloryUrl, "http://127.0.0.1:8001/quillory");
}
