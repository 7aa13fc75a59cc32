#include "browse/CategoryViewController.h"

#include "browse/RSSTabBarController.h"
#include "platform/BarButtonItem.h"
#include "platform/Localization.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/TabBarItem.h"

CategoryViewController::CategoryViewController(QObject* parent)
    : PlaceholderViewController(localized("Home"), parent) {
    tabBarItem()->setTitle(localized("Home"));
    tabBarItem()->setImageName("home");
    auto* back = new BarButtonItem(localized("Publishers"), [this] { backToPublisher(); });
    navigationItem()->setLeftBarButtonItem(back);
}

void CategoryViewController::loadChannel() {
    navigationItem()->setTitle(stringPublisher);
    emit channelLoaded(stringPublisher);
}

void CategoryViewController::backToPublisher() {
    NavigationController* nav = navigationController();
    if (auto* tabs = qobject_cast<RSSTabBarController*>(nav ? nav->tabBarController() : nullptr))
        tabs->onSelectBackToPublisher();
}
