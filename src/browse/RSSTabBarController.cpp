#include "browse/RSSTabBarController.h"

#include "core/AppDelegate.h"

void RSSTabBarController::onSelectBackToPublisher() {
    if (parentDelegate)
        parentDelegate->onSelectBackToPublisher();
}
