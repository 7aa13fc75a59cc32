#include "browse/FavoriteViewController.h"

#include "platform/Localization.h"
#include "platform/TabBarItem.h"

FavoriteViewController::FavoriteViewController(QObject* parent)
    : PlaceholderViewController(localized("My Favorites"), parent) {
    tabBarItem()->setTitle(localized("Favorite"));
    tabBarItem()->setImageName("favorite");
}
