#include "reader/ArticleWebView.h"

#include "core/CacheFiles.h"
#include "platform/Timer.h"
#include "reader/ArticlePageScript.h"
#include "reader/ArticleSchemeHandler.h"
#include "reader/ArticleSchemes.h"
#include "reader/ArticleWebPage.h"

#include <QChildEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWheelEvent>
#include <memory>
#include <utility>

ArticleWebView::ArticleWebView(Clock& clock, const QString& cachesPath,
                               const QString& resourcesPath, QWidget* parent)
    : QWebEngineView(parent) {
    m_profile = new QWebEngineProfile(this); // off the record: nothing written to disk
    m_handler = new ArticleSchemeHandler(cachesPath, resourcesPath, this);
    m_profile->installUrlSchemeHandler(ArticleSchemes::kLocalScheme, m_handler);
    // Without a handler the engine never offers a bridge navigation to the
    // page; the handler refuses what reaches it (a picture, say).
    m_profile->installUrlSchemeHandler(ArticleSchemes::kBridgeScheme, m_handler);

    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    m_page = new ArticleWebPage(m_profile, this);
    m_page->setNavigationFilter(
        [this](const QUrl& url, bool isMainFrame) { return acceptNavigation(url, isMainFrame); });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &ArticleWebView::onLoadingChanged);
    setPage(m_page);

    m_wheelTimer = new Timer(clock, this);
    m_wheelTimer->setSingleShot(true);
    m_wheelTimer->setInterval(kWheelEndMs);
    connect(m_wheelTimer, &Timer::timeout, this, &ArticleWebView::endDragging);

    setAccessibleName(tr("Article"));
    watchRenderWidget();
}

ArticleWebView::~ArticleWebView() {
    // The page must go before its profile.
    delete m_page;
    m_page = nullptr;
}

void ArticleWebView::loadArticleHtml(const QString& html, const QString& guid) {
    QString pageName = CacheFiles::pageName(guid);
    if (pageName.isEmpty())
        pageName = "article.html"; // a guid that could leave the cache folder
    m_handler->setPage(pageName, html.toUtf8());
    // A new address for every load, so that the answers of an earlier load of
    // the same article cannot be taken for this one. The query does not
    // change what relative names resolve to.
    m_pageUrl = ArticleSchemes::cacheAddress(pageName);
    m_pageUrl.setQuery("load=" + QString::number(++m_loadSerial));
    m_pageLoading = true;
    m_pendingScripts.clear();
    load(m_pageUrl);
}

void ArticleWebView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.url() != m_pageUrl || info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    m_pageLoading = false;
    if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus) {
        m_pendingScripts.clear();
        return;
    }
    watchRenderWidget();
    m_page->runJavaScript(ArticlePageScript::initArticlePage());
    const QStringList scripts = std::exchange(m_pendingScripts, {});
    for (const QString& script : scripts)
        m_page->runJavaScript(script);
    emit articlePageLoaded();
}

bool ArticleWebView::acceptNavigation(const QUrl& url, bool isMainFrame) {
    if (BridgeRequest::isBridgeScheme(url)) {
        if (!isMainFrame)
            return false;
        std::optional<BridgeRequest> request =
            BridgeRequest::parse(BridgeRequest::addressText(url));
        // Handled after the navigation decision, so that the handler may load
        // another page or open a window without re-entering the engine.
        if (request && m_bridgeHandler)
            QTimer::singleShot(0, this, [this, r = *request] {
                if (m_bridgeHandler)
                    m_bridgeHandler(r);
            });
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == ArticleSchemes::kLocalScheme || scheme == "http" || scheme == "https" ||
           scheme == "about";
}

void ArticleWebView::runScript(const QString& script) {
    if (m_pageLoading || m_pageUrl.isEmpty()) {
        m_pendingScripts.append(script);
        return;
    }
    m_page->runJavaScript(script);
}

QString ArticleWebView::evaluateScript(const QString& script, int timeoutMs) {
    if (m_evaluating || m_pageLoading || m_pageUrl.isEmpty())
        return QString();
    m_evaluating = true;
    struct Answer {
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    m_page->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QPointer<ArticleWebView> self(this);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    answer->loop = nullptr;
    if (!self)
        return QString();
    m_evaluating = false;
    return answer->value.toString();
}

void ArticleWebView::setForceGoto() {
    runScript(ArticlePageScript::forceGoto());
}

bool ArticleWebView::event(QEvent* event) {
    if (event->type() == QEvent::ChildPolished)
        watchRenderWidget();
    return QWebEngineView::event(event);
}

void ArticleWebView::watchRenderWidget() {
    QWidget* widget = focusProxy();
    if (!widget || widget == m_renderWidget)
        return;
    if (m_renderWidget)
        m_renderWidget->removeEventFilter(this);
    m_renderWidget = widget;
    m_renderWidget->installEventFilter(this);
}

bool ArticleWebView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_renderWidget)
        return QWebEngineView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_doubleTapCallBack)
            m_doubleTapCallBack();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_mousePressed = true;
            m_scrollAtPress = m_page->scrollPosition();
        }
        break;
    case QEvent::MouseButtonRelease:
        // a drag that moved the page (the scroll bar, a touch pad drag), not a selection
        if (m_mousePressed && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_mousePressed = false;
            if (m_page->scrollPosition() != m_scrollAtPress)
                endDragging();
        }
        break;
    case QEvent::Wheel:
        if (static_cast<QWheelEvent*>(event)->phase() == Qt::ScrollEnd) {
            m_wheelTimer->stop();
            endDragging();
        } else {
            m_wheelTimer->start();
        }
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void ArticleWebView::endDragging() {
    if (!m_pageLoading && !m_pageUrl.isEmpty())
        m_page->runJavaScript(ArticlePageScript::onEndDragging());
}
