#pragma once

#include "platform/TabBarController.h"

#include <QPointer>

class AppDelegate;

// A publisher's tab bar (channel list, favorites, vocabulary, settings). Its
// own duty is to pass the way back to the publishers on to the delegate.
class RSSTabBarController : public TabBarController {
    Q_OBJECT
public:
    using TabBarController::TabBarController;

    QPointer<AppDelegate> parentDelegate;

    // Sent by the channel list's back button.
    void onSelectBackToPublisher();
};
