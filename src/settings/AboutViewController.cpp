/*
 * Runs the about screen. The constructor sets the title and tab image, and loadView builds a
 * margin-free layout around a ServerWebView. viewDidLoad, which needs that web view to exist
 * already, builds the address from the global site and device values, loads it and adds the share
 * bar button. A press on the button goes to onShareButtonPressed and then to shareApp.
 */
#include "settings/AboutViewController.h"

#include "core/GlobalVariables.h"
#include "core/ServerWebView.h"
#include "platform/BarButtonItem.h"
#include "platform/Localization.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/TabBarItem.h"

#include <QVBoxLayout>

AboutViewController::AboutViewController(QObject* parent)
    : ViewController(parent), gVars(*GlobalVariables::getInstance()) {
    setTitle(localized("About"));
    tabBarItem()->setImageName("about");
}

QUrl AboutViewController::aboutAddress(const QString& site, const QString& language,
                                       const QString& model) {
    QString base = site;
    while (base.endsWith('/'))
        base.chop(1);
    // Each value is percent-encoded, so a model "A B" gives "model=A%20B". StrictMode makes QUrl
    // refuse invalid characters instead of fixing them up.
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

    m_aboutWebView = new ServerWebView(view);
    m_aboutWebView->setAccessibleName(title());
    layout->addWidget(m_aboutWebView);
    return view;
}

void AboutViewController::viewDidLoad() {
    m_address = aboutAddress(gVars.sites().stringBaseUrl, gVars.sites().stringTranslationLanguage,
                             gVars.device().stringModel);
    m_aboutWebView->loadAllowed(m_address);
    auto* share = BarButtonItem::withImage("action", [this] { onShareButtonPressed(); });
    share->setAccessibleName(localized("Share"));
    navigationItem()->setRightBarButtonItem(share);
}

// The sheet stands at the bar's share button, not at the foot of the page.
void AboutViewController::onShareButtonPressed() {
    if (!shareApp)
        return;
    NavigationController* navigation = navigationController();
    QWidget* button =
        navigation
            ? navigation->navigationBar()->widgetForItem(navigationItem()->rightBarButtonItem())
            : nullptr;
    // The view itself is the anchor when there is no navigation controller, or when the button's
    // widget is missing or hidden.
    shareApp(button && button->isVisible() ? button : view());
}
