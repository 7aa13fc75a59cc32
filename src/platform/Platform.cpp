/*
 * Builds the two sets of machine services: recording pieces on a ManualClock for tests, or the
 * desktop's real ones, each bundle heap-allocated so the audio-sink factory can keep a pointer
 * back to it. The reminder unit name hashes a data folder, so every library gets its own systemd
 * timer.
 */
#include "platform/Platform.h"

#include "platform/DesktopNotificationScheduler.h"
#include "platform/Images.h"
#include "platform/ManualClock.h"
#include "platform/MessageBoxAlertPresenter.h"
#include "platform/NetworkReachabilityWatcher.h"
#include "platform/RecordingAlertPresenter.h"
#include "platform/RecordingServices.h"
#include "platform/ScreenSaverKeepAwake.h"
#include "platform/SilentAudioSink.h"
#include "platform/SystemClock.h"
#include "platform/SystemdUserTimer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

QString Platform::reminderUnitName(const QString& dataFolder) {
    // The same folder by any of its names gives the same unit.
    QString path = QFileInfo(dataFolder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QDir(dataFolder).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    // Keeps the first 16 hex digits, which are 8 of the hash's 32 bytes.
    return QString(kReminderUnit) + "-" + QString::fromLatin1(hash.toHex().left(16));
}

std::unique_ptr<Platform> Platform::recording(DeviceInfo device) {
    auto p = std::make_unique<Platform>();
    p->device = std::move(device);
    p->clock = std::make_unique<ManualClock>();
    p->alerts = std::make_unique<RecordingAlertPresenter>();
    p->urls = std::make_unique<RecordingUrlOpener>();
    p->shares = std::make_unique<RecordingShareSheet>();
    p->keepAwake = std::make_unique<RecordingKeepAwake>();
    p->notifications = std::make_unique<RecordingNotificationScheduler>();
    p->backgroundReminder = std::make_unique<RecordingBackgroundReminder>();
    p->makeReachabilityWatcher = [](const QString& host) {
        return std::make_unique<RecordingReachabilityWatcher>(host);
    };
    p->applicationState = std::make_unique<ApplicationState>();
    // The Platform lives on the heap and outlives its own lambda, so this pointer stays valid for
    // as long as makeAudioSink exists; the clock is read at each call.
    Platform* platform = p.get();
    p->makeAudioSink = [platform]() -> std::unique_ptr<AudioSink> {
        return std::make_unique<SilentAudioSink>(*platform->clock);
    };
    return p;
}

std::unique_ptr<Platform> Platform::desktop(DeviceInfo device, const QStringList& reminderCommand) {
    auto p = std::make_unique<Platform>();
    p->device = std::move(device);
    // Set before any other service is built.
    Images::setResourcesPath(p->device.resourcesPath);
    // The clock comes first because the URL opener and the notification scheduler below take it by
    // reference.
    p->clock = std::make_unique<SystemClock>();
    p->alerts = std::make_unique<MessageBoxAlertPresenter>();
    p->urls = std::make_unique<DesktopUrlOpener>(*p->clock);
    p->shares = std::make_unique<DialogShareSheet>();
    p->keepAwake = std::make_unique<ScreenSaverKeepAwake>();
    p->notifications = std::make_unique<DesktopNotificationScheduler>(*p->clock);
    // With no command, backgroundReminder stays null.
    if (!reminderCommand.isEmpty()) {
        // The unit is keyed on the device's home path, so each home gets its own timer.
        auto timer = std::make_unique<SystemdUserTimer>(reminderUnitName(p->device.homePath),
                                                        "Quillory study reminder", reminderCommand,
                                                        SystemdUserTimer::userUnitDirectory());
        // Earlier versions had one timer for every library under the bare name.
        timer->setFormerName(kReminderUnit);
        p->backgroundReminder = std::move(timer);
    }
    p->makeReachabilityWatcher = [](const QString& host) {
        return std::make_unique<NetworkReachabilityWatcher>(host);
    };
    p->applicationState = std::make_unique<ApplicationState>();
    Platform* platform = p.get();
    // Silent until the application hands in the device's output
    // (DeviceAudioSink::forDefaultOutput), which it loads on first use.
    p->makeAudioSink = [platform]() -> std::unique_ptr<AudioSink> {
        return std::make_unique<SilentAudioSink>(*platform->clock);
    };
    return p;
}
