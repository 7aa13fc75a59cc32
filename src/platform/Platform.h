#pragma once

#include "platform/AlertView.h"
#include "platform/ApplicationState.h"
#include "platform/AudioSink.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/PlatformServices.h"
#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"

#include <QStringList>
#include <functional>
#include <memory>

// Everything the application takes from the machine, made once at start-up
// and handed to GlobalVariables. Tests build one from recording pieces.
struct Platform {
    // The systemd units of the reminder while the application is closed:
    // this prefix, "-" and a hash of the library's data folder, so that each
    // library has its own and arming or clearing one leaves the others.
    static constexpr const char* kReminderUnit = "quillory-study-reminder";
    static QString reminderUnitName(const QString& dataFolder);

    DeviceInfo device;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<AlertPresenter> alerts;
    std::unique_ptr<UrlOpener> urls;
    std::unique_ptr<ShareSheet> shares;
    std::unique_ptr<KeepAwake> keepAwake;
    std::unique_ptr<LocalNotificationScheduler> notifications;
    // The reminder while the application is closed; none where it cannot be
    // set up (no command to run it with).
    std::unique_ptr<BackgroundReminder> backgroundReminder;
    std::function<std::unique_ptr<ReachabilityWatcher>(const QString& host)>
        makeReachabilityWatcher;
    // Active / background of the application; start-up hands it the window.
    std::unique_ptr<ApplicationState> applicationState;
    // A new sink for each player: the sound device, or a silent sink on the
    // clock where there is none (and always in tests).
    std::function<std::unique_ptr<AudioSink>()> makeAudioSink;

    // The desktop's own services (D-Bus, QMessageBox, QDesktopServices).
    // `reminderCommand` (the program and its arguments) shows the study
    // reminder while the application is closed; empty sets up nothing.
    static std::unique_ptr<Platform> desktop(DeviceInfo device,
                                             const QStringList& reminderCommand = {});
    // Recording services on a ManualClock, for tests.
    static std::unique_ptr<Platform> recording(DeviceInfo device);
};
