#pragma once

#include "platform/AlertView.h"
#include "platform/ApplicationState.h"
#include "platform/AudioSink.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/PlatformServices.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"

#include <functional>
#include <memory>

// Everything the application takes from the machine, made once at start-up
// and handed to GlobalVariables. Tests build one from recording pieces.
struct Platform {
    DeviceInfo device;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<AlertPresenter> alerts;
    std::unique_ptr<UrlOpener> urls;
    std::unique_ptr<ShareSheet> shares;
    std::unique_ptr<KeepAwake> keepAwake;
    std::unique_ptr<LocalNotificationScheduler> notifications;
    std::function<std::unique_ptr<ReachabilityWatcher>(const QString& host)>
        makeReachabilityWatcher;
    // Active / background of the application; start-up hands it the window.
    std::unique_ptr<ApplicationState> applicationState;
    // A new sink for each player: the sound device, or a silent sink on the
    // clock where there is none (and always in tests).
    std::function<std::unique_ptr<AudioSink>()> makeAudioSink;

    // The desktop's own services (D-Bus, QMessageBox, QDesktopServices).
    static std::unique_ptr<Platform> desktop(DeviceInfo device);
    // Recording services on a ManualClock, for tests.
    static std::unique_ptr<Platform> recording(DeviceInfo device);
};
