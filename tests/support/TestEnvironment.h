#pragma once

#include "core/GlobalVariables.h"
#include "platform/ManualClock.h"
#include "platform/Platform.h"
#include "platform/RecordingAlertPresenter.h"
#include "platform/RecordingServices.h"

#include <QTemporaryDir>
#include <memory>

// A temporary data folder with a recording platform on a manual clock, and
// optionally a started GlobalVariables installed as the instance.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    DeviceInfo device; // edit before platform()/startGlobals()
    QStringList sites; // content sites for startGlobals(); empty: the default
    Platform& platform();
    GlobalVariables& startGlobals(); // creates, runs start-up, installs
    GlobalVariables* globals() const { return m_globals.get(); }

    ManualClock& clock();
    RecordingAlertPresenter& alerts();
    RecordingUrlOpener& urls();
    RecordingShareSheet& shares();
    RecordingKeepAwake& keepAwake();
    RecordingNotificationScheduler& notifications();

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString documents() const { return device.documentsPath; }
    QString caches() const { return device.cachesPath; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<GlobalVariables> m_globals;
};
