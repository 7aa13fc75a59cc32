/*
 * Checks ArticleNavigationPolicy from two sides. `decide` sorts each address into loading it,
 * opening it in the browser, passing it to the bridge or refusing it, by frame and by the page
 * shown. `admitBridgeCall` lets calls that leave the application through only after a recent
 * click, one call per click. Each test starts from a policy that already knows the page address.
 */
#include "reader/ArticleNavigationPolicy.h"

#include <gtest/gtest.h>

namespace {

using Decision = ArticleNavigationPolicy::Decision;

// The policy's own page. The query is part of it: the same file with load=1 is refused in the main
// frame.
const QUrl kPage("qlcache://app/cache/guid-1.html?load=2");

// Without setPageAddress the policy has no page of its own and refuses even kPage, as the last
// check of the first test shows.
ArticleNavigationPolicy policy() {
    ArticleNavigationPolicy p;
    p.setPageAddress(kPage);
    return p;
}

BridgeRequest call(const char* address) {
    // Each address passed here must be one that parse accepts, since the result is dereferenced
    // with no check.
    return *BridgeRequest::parse(address);
}

} // namespace

// In the main frame only kPage itself (an anchor added is fine) loads, web pages go to the browser
// and all else is refused. Frames may load web, cached and blank pages but no files. Bridge calls
// pass only from the main frame and only while kPage is the page shown.
TEST(ArticleNavigationPolicy, TheMainFrameStaysOurPage) {
    const QUrl elsewhere("http://127.0.0.1:9/remote.html");
    struct Case {
        const char* name;
        QUrl url;
        bool isMainFrame;
        QUrl shown;
        Decision expected;
    } cases[] = {
        {"our page", kPage, true, QUrl(), Decision::Load},
        {"our page at an anchor", QUrl(kPage.toString() + "#section2"), true, kPage,
         Decision::Load},
        {"an earlier load of it", QUrl("qlcache://app/cache/guid-1.html?load=1"), true, kPage,
         Decision::Refuse},
        {"another cached file", QUrl("qlcache://app/cache/other.html"), true, kPage,
         Decision::Refuse},
        {"a web page", elsewhere, true, kPage, Decision::OpenInBrowser},
        {"a secure web page", QUrl("https://news.example/a"), true, kPage, Decision::OpenInBrowser},
        {"a file", QUrl("file:///etc/passwd"), true, kPage, Decision::Refuse},
        {"a blank page", QUrl("about:blank"), true, kPage, Decision::Refuse},
        {"data", QUrl("data:text/html,<p>x</p>"), true, kPage, Decision::Refuse},
        {"a frame's web page", elsewhere, false, kPage, Decision::Load},
        {"a frame's cached page", QUrl("qlcache://app/cache/frame.html"), false, kPage,
         Decision::Load},
        {"a frame's blank page", QUrl("about:blank"), false, kPage, Decision::Load},
        {"a frame's file", QUrl("file:///etc/passwd"), false, kPage, Decision::Refuse},
        {"a call of our page", QUrl("jsbridge://audioplayer/share"), true, kPage, Decision::Bridge},
        {"a call of a frame", QUrl("jsbridge://audioplayer/share"), false, kPage, Decision::Refuse},
        {"a call while another page shows", QUrl("jsbridge://audioplayer/share"), true, elsewhere,
         Decision::Refuse},
        {"a call before any page", QUrl("jsbridge://audioplayer/share"), true, QUrl(),
         Decision::Refuse},
    };
    // Every case runs against one const policy, so `decide` cannot carry anything from one case to
    // the next.
    const ArticleNavigationPolicy p = policy();
    for (const Case& c : cases)
        EXPECT_EQ(p.decide(c.url, c.isMainFrame, c.shown), c.expected) << c.name;
    // A default policy has no page address yet, so kPage counts as nobody's page here.
    EXPECT_EQ(ArticleNavigationPolicy().decide(kPage, true, QUrl()), Decision::Refuse)
        << "no page of ours yet";
}

// appStore and a redirect to mailto leave the application and need a click; section stays inside
// it and needs none.
TEST(ArticleNavigationPolicy, CallsThatLeaveTheApplicationNeedAFreshClickEach) {
    ArticleNavigationPolicy p = policy();
    const BridgeRequest store = call("jsbridge://audioplayer/appStore?id=123");
    const BridgeRequest mail = call("jsbridge://audioplayer/redirect?url=mailto:a@example.com");
    const BridgeRequest section = call("jsbridge://audioplayer/section?section=2");

    // Without a click: only the calls that stay in the application.
    for (int i = 0; i < 40; ++i) {
        // Forty tries without a click are all refused; asking again never wins a call through.
        EXPECT_FALSE(p.admitBridgeCall(store, 1000 + i));
        EXPECT_FALSE(p.admitBridgeCall(mail, 1000 + i));
    }
    // A call that stays in the application passes at once, with no click at all.
    EXPECT_TRUE(p.admitBridgeCall(section, 1000));

    // One click, one call; a paragraph call in between takes nothing.
    p.noteUserGesture(5000);
    // The section call after the click does not use the click up, so the store call at 5100 takes
    // it and the mail call after it is refused.
    EXPECT_TRUE(p.admitBridgeCall(section, 5100));
    EXPECT_TRUE(p.admitBridgeCall(store, 5100));
    EXPECT_FALSE(p.admitBridgeCall(mail, 5100));

    // A click counts right after it only.
    p.noteUserGesture(8000);
    // The window includes its last moment: a call exactly kUserGestureMs after the click still
    // passes.
    EXPECT_TRUE(p.admitBridgeCall(mail, 8000 + ArticleNavigationPolicy::kUserGestureMs));
    p.noteUserGesture(9000);
    // One millisecond past the window the call is refused.
    EXPECT_FALSE(p.admitBridgeCall(mail, 9000 + ArticleNavigationPolicy::kUserGestureMs + 1));
    // The click at 9000 cannot be used after that late refusal, even by a call timed 9010.
    EXPECT_FALSE(p.admitBridgeCall(mail, 9000 + 10));
}
