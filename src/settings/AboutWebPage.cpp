/*
 * Keeps the about page on valid http and https addresses and refuses new windows.
 */
#include "settings/AboutWebPage.h"

#include <QUrl>

AboutWebPage::AboutWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

bool AboutWebPage::isAllowed(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https");
}

bool AboutWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    return isAllowed(url);
}

// Returning null lets no new window or tab open.
QWebEnginePage* AboutWebPage::createWindow(WebWindowType) {
    return nullptr;
}
