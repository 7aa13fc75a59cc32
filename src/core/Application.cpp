/*
 * Sets up the Qt application, its identity and its command-line options. It then builds the
 * desktop platform and the shared GlobalVariables, starts the delegate and runs the event loop.
 * The global instance is published only while gVars lives, and it is cleared before gVars is
 * destroyed.
 */
#include "core/Application.h"

#include "core/AppDelegate.h"
#include "core/GlobalVariables.h"

#include <QApplication>
#include <QCommandLineParser>

int Application::run(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("quillory");
    QApplication::setOrganizationName("quillory");
    QApplication::setApplicationVersion(QUILLORY_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Learn English from the news.");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption site("site", "Content site address (give twice: main, then secondary).", "url");
    QCommandLineOption bundle("bundle-id", "Bundle identifier, which selects the edition.", "id");
    QCommandLineOption idiom("idiom", "Device idiom: phone or tablet (default).", "idiom");
    QCommandLineOption dataDir("data-dir", "Folder for the library, settings and cache.", "dir");
    parser.addOptions({site, bundle, idiom, dataDir});
    // process() handles --help and --version by printing and exiting, and exits on unknown
    // options.
    parser.process(app);

    DeviceInfo device = DeviceInfo::fromSystem();
    auto platform = Platform::desktop(device);
    GlobalVariables gVars(*platform);
    gVars.startUp();
    // The instance is published only after startUp has finished.
    GlobalVariables::setInstance(&gVars);

    AppDelegate delegate(gVars);
    delegate.didFinishLaunching();
    const int rc = QApplication::exec();
    // The instance is cleared before gVars goes out of scope, so nothing reads it after
    // destruction.
    GlobalVariables::setInstance(nullptr);
    return rc;
}
