#include "platform/Platform.h"

#include "platform/ManualClock.h"
#include "platform/RecordingAlertPresenter.h"
#include "platform/RecordingServices.h"
#include "platform/SystemClock.h"

std::unique_ptr<Platform> Platform::recording(DeviceInfo device) {
    auto p = std::make_unique<Platform>();
    p->device = std::move(device);
    p->clock = std::make_unique<ManualClock>();
    p->alerts = std::make_unique<RecordingAlertPresenter>();
    p->urls = std::make_unique<RecordingUrlOpener>();
    p->keepAwake = std::make_unique<RecordingKeepAwake>();
    p->notifications = std::make_unique<RecordingNotificationScheduler>();
    p->makeReachabilityWatcher = [](const QString& host) {
        return std::make_unique<RecordingReachabilityWatcher>(host);
    };
    return p;
}

std::unique_ptr<Platform> Platform::desktop(DeviceInfo device) {
    // Desktop services not written yet fall back to the recording ones.
    auto p = recording(std::move(device));
    p->clock = std::make_unique<SystemClock>();
    p->urls = std::make_unique<DesktopUrlOpener>();
    return p;
}
