#include "settings/SettingViewController.h"

#include "platform/Localization.h"
#include "platform/TabBarItem.h"

SettingViewController::SettingViewController(QObject* parent)
    : PlaceholderViewController(localized("Setting"), parent) {
    tabBarItem()->setTitle(localized("Setting"));
    tabBarItem()->setImageName("setting");
}
