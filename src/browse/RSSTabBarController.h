#pragma once

#include "platform/TabBarController.h"

#include <functional>

// A publisher's tab bar (channel list, favorites, vocabulary, settings). Its
// own duty is to pass the way back to the publishers on to the application.
class RSSTabBarController : public TabBarController {
    Q_OBJECT
public:
    using TabBarController::TabBarController;

    // Goes back to the publishers; set by the application.
    std::function<void()> backToPublisher;

    // Sent by the channel list's back button.
    void onSelectBackToPublisher();
};
