/*
 * Keeps a web page to http and https addresses. Every navigation, of any type and in any frame, is
 * refused unless its address is valid and uses one of those schemes. Requests for new windows get
 * no page, so none opens.
 */
#include "core/ServerWebPage.h"

#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

ServerWebPage::ServerWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

bool ServerWebPage::isAllowed(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https");
}

QWebEngineProfile* ServerWebPage::makeProfile(QObject* parent) {
    // A profile made without a storage name is off the record, so nothing of these pages is
    // written to disk.
    auto* profile = new QWebEngineProfile(parent);
    QWebEngineSettings* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    return profile;
}

bool ServerWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    return isAllowed(url);
}

QWebEnginePage* ServerWebPage::createWindow(WebWindowType) {
    return nullptr;
}
