/*
 * Gives the view its own profile and ServerWebPage, both parented to it, and loads only the
 * addresses that page would allow.
 */
#include "core/ServerWebView.h"

#include "core/ServerWebPage.h"

ServerWebView::ServerWebView(QWidget* parent)
    : QWebEngineView(parent), m_profile(ServerWebPage::makeProfile(this)),
      m_page(new ServerWebPage(m_profile, this)) {
    setPage(m_page);
}

ServerWebView::~ServerWebView() {
    // The page must go before its profile.
    delete m_page;
}

bool ServerWebView::loadAllowed(const QUrl& url) {
    if (!ServerWebPage::isAllowed(url))
        return false;
    load(url);
    return true;
}
