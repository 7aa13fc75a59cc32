#include "reader/ArticleWebPage.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(articlePageLog, "quillory.article.page", QtWarningMsg)

ArticleWebPage::ArticleWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

bool ArticleWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    return m_filter ? m_filter(url, isMainFrame) : false;
}

void ArticleWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString& message, int lineNumber,
                                              const QString& sourceID) {
    if (level == ErrorMessageLevel)
        qCWarning(articlePageLog).noquote() << sourceID << lineNumber << message;
    else
        qCDebug(articlePageLog).noquote() << sourceID << lineNumber << message;
}
