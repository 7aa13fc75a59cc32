#pragma once

#include "reader/BridgeRequest.h"

#include <QUrl>
#include <QtGlobal>

// Every navigation of the article web view is decided here, so that the
// page stays our article page whatever its script does:
// - the main frame loads only our own article page; a web address it is sent
//   to opens in the desktop's browser, and only right after the user's click;
// - frames inside the page may load web, local and blank pages;
// - bridge calls count only from the main frame while it shows our page, and
//   the calls that leave the application ("appStore", "redirect") only right
//   after the user's click, one call per click.
// Main thread only.
class ArticleNavigationPolicy {
public:
    enum class Decision {
        Load,          // let the engine load it
        Bridge,        // a call of our page: parse it, never load it
        OpenInBrowser, // not here: the desktop's browser may take it
        Refuse,
    };
    // How long a click or a key press in the page lets one outside action follow.
    static constexpr qint64 kUserGestureMs = 1000;

    // The address of our article page (empty while none is shown).
    void setPageAddress(const QUrl& address) { m_pageAddress = address; }
    bool isOurPage(const QUrl& address) const;

    // `shownAddress` is what the main frame shows at the moment.
    Decision decide(const QUrl& url, bool isMainFrame, const QUrl& shownAddress) const;

    // The user clicked or pressed a key in the page at `nowMs`.
    void noteUserGesture(qint64 nowMs) { m_gestureMs = nowMs; }
    // Takes the user's last gesture when it is fresh; false otherwise. A
    // gesture lets one action through.
    bool takeUserGesture(qint64 nowMs);

    static bool leavesTheApplication(BridgeRequest::Function function);
    // Whether a parsed bridge call may go to the application now (it takes
    // the gesture when it needs one).
    bool admitBridgeCall(const BridgeRequest& request, qint64 nowMs);

private:
    QUrl m_pageAddress;
    qint64 m_gestureMs = -1;
};
