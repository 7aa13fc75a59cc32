#include "core/dictionary/ArchiveUnpacking.h"
#include "platform/MediaBackend.h"
#include "platform/SystemdUserTimer.h"
#include "reader/ArticleSchemes.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Our entries in the user's systemd unit folder, with their times and sizes.
QStringList ourUnits(const QString& folder) {
    QStringList entries;
    const QDir::Filters filter =
        QDir::Files | QDir::System | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot;
    for (const QString& sub : {QString(), QString("/timers.target.wants")})
        for (const QFileInfo& info : QDir(folder + sub).entryInfoList({"quillory*"}, filter))
            entries << QString("%1 %2 %3")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch());
    return entries;
}

} // namespace

// Every test executable runs with a QApplication on the offscreen platform,
// and with a configuration folder of its own and a systemctl that finds no
// user manager, so that nothing it starts (the executable included) reaches
// the user's systemd units; it fails when the user's units changed all the
// same.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const QString userUnits = SystemdUserTimer::userUnitDirectory();
    const QStringList unitsBefore = ourUnits(userUnits);
    QTemporaryDir config;
    if (config.isValid()) {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        // A systemctl that finds no user manager, so that nothing reloads the user's.
        QFile systemctl(config.filePath("bin/systemctl"));
        if (QDir().mkpath(config.filePath("bin")) && systemctl.open(QIODevice::WriteOnly)) {
            systemctl.write("#!/bin/sh\necho 'Failed to connect to bus: No medium found' >&2\n"
                            "exit 1\n");
            systemctl.close();
            systemctl.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("PATH", config.filePath("bin").toLocal8Bit() + ":" + qgetenv("PATH"));
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    // The web view's schemes and shared graphics context must precede the application.
    ArticleSchemes::registerBeforeApplication();
    MediaBackend::chooseBeforeUse();
    // The tests link the archive unpacker in; the executable loads it.
    ArchiveUnpacking::setSource(
        []() -> ArchiveUnpacking::Unpack { return &ArchiveUnpacker::unpack; });
    QApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (ourUnits(userUnits) != unitsBefore) {
        std::fprintf(stderr, "The tests changed the user's units in %s\n", qPrintable(userUnits));
        return 1;
    }
    return rc;
}
