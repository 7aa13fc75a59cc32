#include "settings/AboutViewController.h"

#include "core/GlobalVariables.h"
#include "platform/BarButtonItem.h"
#include "platform/Localization.h"
#include "platform/NavigationItem.h"
#include "platform/TabBarItem.h"
#include "settings/AboutWebPage.h"

#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

AboutViewController::AboutViewController(QObject* parent)
    : ViewController(parent), gVars(*GlobalVariables::getInstance()) {
    setTitle(localized("About"));
    tabBarItem()->setImageName("about");
}

AboutViewController::~AboutViewController() {
    // The page must go before its profile.
    delete m_page;
}

QUrl AboutViewController::aboutAddress(const QString& site, const QString& language,
                                       const QString& model) {
    QString base = site;
    while (base.endsWith('/'))
        base.chop(1);
    return QUrl(base + "/about/index.php?language=" +
                    QString::fromLatin1(QUrl::toPercentEncoding(language)) +
                    "&model=" + QString::fromLatin1(QUrl::toPercentEncoding(model)),
                QUrl::StrictMode);
}

QWidget* AboutViewController::loadView() {
    auto* view = new QWidget;
    view->setAccessibleName(title());
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);

    m_profile = new QWebEngineProfile(this); // off the record: nothing written to disk
    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    m_aboutWebView = new QWebEngineView(view);
    m_aboutWebView->setAccessibleName(title());
    m_page = new AboutWebPage(m_profile, m_aboutWebView);
    m_aboutWebView->setPage(m_page);
    layout->addWidget(m_aboutWebView);
    return view;
}

void AboutViewController::viewDidLoad() {
    m_address =
        aboutAddress(gVars.stringBaseUrl, gVars.stringTranslationLanguage, gVars.stringModel);
    if (AboutWebPage::isAllowed(m_address))
        m_aboutWebView->load(m_address);
    auto* share = BarButtonItem::withImage("action", [this] { onShareButtonPressed(); });
    share->setAccessibleName(localized("Share"));
    navigationItem()->setRightBarButtonItem(share);
}

void AboutViewController::onShareButtonPressed() {
    if (shareApp)
        shareApp(view());
}
