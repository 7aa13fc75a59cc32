#pragma once

#include <QWebEnginePage>

// The page of the about screen: the maker's site only. It follows http and
// https addresses and nothing else (no bridge, no local files), and opens
// no windows of its own.
class AboutWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    AboutWebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    static bool isAllowed(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
