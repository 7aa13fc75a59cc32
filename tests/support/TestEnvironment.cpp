/*
 * Builds a device description pointing into a temporary home folder, creates the recording
 * platform from it on first use, and creates GlobalVariables on that platform on demand,
 * installing it as the instance. The typed accessors static_cast the platform's services to their
 * recording classes, so they depend on Platform::recording having put those classes there. The
 * destructor uninstalls the instance only when it is still this environment's, then frees it.
 */
#include "support/TestEnvironment.h"

#include <QDir>

TestEnvironment::TestEnvironment() {
    device.name = "test-host";
    device.systemName = "Linux";
    device.systemVersion = "12";
    device.model = "Desktop PC";
    device.localizedModel = device.model;
    device.preferredLanguage = "en";
    device.timeZoneOffsetSeconds = 0;
    device.idiom = DeviceIdiom::Tablet;
    device.bundleVersion = "1.0.0";
    device.bundleIdentifier = "com.quillory.news";
    device.resourcesPath = QUILLORY_RESOURCES_DIR;
    device.homePath = m_dir.path();
    device.documentsPath = m_dir.filePath("Documents");
    device.cachesPath = m_dir.filePath("Library/Caches");
    device.deviceIdentifier = "TEST-DEVICE-0001";
    QDir().mkpath(device.documentsPath);
    QDir().mkpath(device.cachesPath);
}

TestEnvironment::~TestEnvironment() {
    if (GlobalVariables::getInstance() == m_globals.get())
        GlobalVariables::setInstance(nullptr);
    m_globals.reset();
}

Platform& TestEnvironment::platform() {
    // The device is read only on this first call, so edits to it afterwards reach neither the
    // platform nor GlobalVariables.
    if (!m_platform)
        m_platform = Platform::recording(device);
    return *m_platform;
}

GlobalVariables& TestEnvironment::startGlobals() {
    if (!m_globals) {
        m_globals = std::make_unique<GlobalVariables>(platform());
        m_globals->setSites(sites);
        m_globals->startUp();
        GlobalVariables::setInstance(m_globals.get());
    }
    return *m_globals;
}

ManualClock& TestEnvironment::clock() {
    return static_cast<ManualClock&>(*platform().clock);
}
RecordingAlertPresenter& TestEnvironment::alerts() {
    return static_cast<RecordingAlertPresenter&>(*platform().alerts);
}
RecordingUrlOpener& TestEnvironment::urls() {
    return static_cast<RecordingUrlOpener&>(*platform().urls);
}
RecordingShareSheet& TestEnvironment::shares() {
    return static_cast<RecordingShareSheet&>(*platform().shares);
}
RecordingKeepAwake& TestEnvironment::keepAwake() {
    return static_cast<RecordingKeepAwake&>(*platform().keepAwake);
}
RecordingNotificationScheduler& TestEnvironment::notifications() {
    return static_cast<RecordingNotificationScheduler&>(*platform().notifications);
}
