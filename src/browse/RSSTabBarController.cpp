/*
 * Passes the channel list's back tap to the application's callback, and does nothing when no
 * callback is set.
 */
#include "browse/RSSTabBarController.h"

void RSSTabBarController::onSelectBackToPublisher() {
    if (backToPublisher)
        backToPublisher();
}
