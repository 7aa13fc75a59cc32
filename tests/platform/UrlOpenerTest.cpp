#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

TEST(UrlOpener, WebAndMailAddressesTakeTheirOwnWay) {
    struct Case {
        const char* address;
        bool web;
        bool mail;
    };
    const Case cases[] = {
        {"https://example.org/a", true, false},
        {"http://example.org", true, false},
        {"HTTP://example.org", true, false},
        {"mailto:editor@example.org", false, true},
        {"MAILTO:editor@example.org?subject=Hi", false, true},
        {"mailto:", false, false},
        {"mailto:?subject=News&body=Read%20this", false, true},
        {"mailto://evil.example/x", false, false},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"http:/no-host", false, false},
    };
    for (const Case& c : cases) {
        const QUrl url(c.address, QUrl::StrictMode);
        RecordingUrlOpener opener;
        EXPECT_EQ(opener.openUrl(url), c.web) << c.address;
        EXPECT_EQ(opener.openMailUrl(url), c.mail) << c.address;
        EXPECT_EQ(opener.opened.size(), size_t(c.web) + size_t(c.mail)) << c.address;
    }
}
