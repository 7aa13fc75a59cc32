/*
 * Logs a page renderer that ends abnormally, hands each navigation decision to the filter its
 * owner sets, and sends console messages to the article page log category. Console errors are
 * logged as warnings and all other levels as debug output.
 */
#include "reader/ArticleWebPage.h"

Q_LOGGING_CATEGORY(articlePageLog, "quillory.article.page", QtWarningMsg)

ArticleWebPage::ArticleWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    // Without this line a page that went blank under a full machine leaves no trace.
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
            [](RenderProcessTerminationStatus status, int exitCode) {
                if (status != NormalTerminationStatus)
                    qCWarning(articlePageLog, "The page's renderer ended (status %d, code %d)",
                              int(status), exitCode);
            });
}

bool ArticleWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    // With no filter set, every navigation is refused, so the page loads nothing until
    // setNavigationFilter() has been called. The navigation type is not passed on.
    return m_filter ? m_filter(url, isMainFrame) : false;
}

void ArticleWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString& message, int lineNumber,
                                              const QString& sourceID) {
    // The category defaults to warnings, so only the page's error messages show; its info and
    // warning messages go out as debug and stay hidden unless debug output is enabled.
    if (level == ErrorMessageLevel)
        qCWarning(articlePageLog).noquote() << sourceID << lineNumber << message;
    else
        qCDebug(articlePageLog).noquote() << sourceID << lineNumber << message;
}
