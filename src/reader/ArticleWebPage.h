#pragma once

#include <QLoggingCategory>
#include <QWebEnginePage>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(articlePageLog)

// The page of the article web view. Every navigation of the page passes
// acceptNavigation(): the web view decides there (bridge calls, allowed
// schemes). Console messages, and a page renderer that ends otherwise than
// normally, go to the log category "quillory.article.page".
class ArticleWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    using NavigationFilter = std::function<bool(const QUrl& url, bool isMainFrame)>;

    ArticleWebPage(QWebEngineProfile* profile, QObject* parent = nullptr);
    void setNavigationFilter(NavigationFilter filter) { m_filter = std::move(filter); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    NavigationFilter m_filter;
};
