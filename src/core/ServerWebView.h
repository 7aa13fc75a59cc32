#pragma once

#include <QWebEngineView>

class QWebEngineProfile;
class ServerWebPage;

// A web view for a page of the content server (the about page, a word's
// dictionary page): its own off-the-record profile and a ServerWebPage, so
// no bridge, no local files and no windows. Loads only http and https.
class ServerWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit ServerWebView(QWidget* parent = nullptr);
    ~ServerWebView() override;

    // Loads `url` when it is an http or https address; false otherwise.
    bool loadAllowed(const QUrl& url);

private:
    QWebEngineProfile* m_profile = nullptr;
    ServerWebPage* m_page = nullptr; // goes before the profile
};
