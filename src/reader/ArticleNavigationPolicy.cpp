/*
 * Decides each web view navigation and each bridge call from the stored page address and the time
 * of the last user gesture. decide reads state only, while takeUserGesture uses up the gesture it
 * checks.
 */
#include "reader/ArticleNavigationPolicy.h"

#include "reader/ArticleSchemes.h"

bool ArticleNavigationPolicy::isOurPage(const QUrl& address) const {
    // Fragments are ignored, so jumps to anchors inside the page still count as our page.
    return !m_pageAddress.isEmpty() &&
           address.adjusted(QUrl::RemoveFragment) == m_pageAddress.adjusted(QUrl::RemoveFragment);
}

ArticleNavigationPolicy::Decision ArticleNavigationPolicy::decide(const QUrl& url, bool isMainFrame,
                                                                  const QUrl& shownAddress) const {
    if (BridgeRequest::isBridgeScheme(url))
        return isMainFrame && isOurPage(shownAddress) ? Decision::Bridge : Decision::Refuse;
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == "http" || scheme == "https";
    if (isMainFrame) {
        if (isOurPage(url))
            return Decision::Load;
        return web ? Decision::OpenInBrowser : Decision::Refuse;
    }
    return web || scheme == ArticleSchemes::kLocalScheme || scheme == "about" ? Decision::Load
                                                                              : Decision::Refuse;
}

bool ArticleNavigationPolicy::takeUserGesture(qint64 nowMs) {
    // Example: a gesture at 5000 ms is fresh for calls up to 6000 ms. No gesture (-1), or a time
    // earlier than the gesture, is refused.
    const bool fresh =
        m_gestureMs >= 0 && nowMs >= m_gestureMs && nowMs - m_gestureMs <= kUserGestureMs;
    // The gesture is cleared even when stale, so one click admits at most one call.
    m_gestureMs = -1;
    return fresh;
}

bool ArticleNavigationPolicy::leavesTheApplication(BridgeRequest::Function function) {
    return function == BridgeRequest::Function::AppStore ||
           function == BridgeRequest::Function::Redirect;
}

bool ArticleNavigationPolicy::admitBridgeCall(const BridgeRequest& request, qint64 nowMs) {
    return !leavesTheApplication(request.function) || takeUserGesture(nowMs);
}
