#pragma once

#include <QWebEnginePage>

class QWebEngineProfile;

// A page of the content server shown in a web view of its own (the about
// page, a word's dictionary page). It follows http and https addresses and
// nothing else (no bridge, no local files), and opens no windows of its own.
class ServerWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    ServerWebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    static bool isAllowed(const QUrl& url);
    // A profile for such pages: off the record (nothing written to disk),
    // without file access, local storage, plug-ins or windows opened by
    // scripts, and without the article page's schemes.
    static QWebEngineProfile* makeProfile(QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};
