#include "app/Application.h"
#include "app/StartupMark.h"

#include "app/AppDelegate.h"
#include "app/ReminderOnlyMode.h"
#include "app/ScreenModules.h"
#include "core/GlobalVariables.h"
#include "core/dictionary/ArchiveUnpacking.h"
#include "platform/ApplicationActivation.h"
#include "platform/MediaBackend.h"
#include "platform/QuitSignals.h"
#include "reader/ArticleWebRendering.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QUrl>
#include <cstdio>
#include <unistd.h>

std::optional<ApplicationOptions> ApplicationOptions::parse(const QStringList& arguments,
                                                            QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Learn English from the news.");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption site("site",
                            QString("Content site address; give it twice for the main and the "
                                    "secondary site (default %1).")
                                .arg(GlobalVariables::kDefaultSite),
                            "url");
    QCommandLineOption bundle("bundle-id", "Bundle identifier, which selects the edition.", "id");
    QCommandLineOption idiom("idiom", "Device idiom: phone or tablet (default).", "idiom");
    QCommandLineOption dataDir("data-dir", "Folder for the library, settings and cache.", "dir");
    QCommandLineOption noDictionaries(
        "no-bundled-dictionaries",
        "Use only downloaded dictionaries, as an installation without dictionaries would.");
    QCommandLineOption showReminder(
        "show-reminder", "Only show the study reminder, unless the application runs (the "
                         "desktop's timer starts it so while the application is closed).");
    parser.addOptions({site, bundle, idiom, dataDir, noDictionaries, showReminder});
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet("help"))
        parser.showHelp(0);
    if (parser.isSet("version"))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty()) {
        *error = "Unexpected argument: " + parser.positionalArguments().first();
        return std::nullopt;
    }

    ApplicationOptions options;
    const QStringList sites = parser.values(site);
    if (sites.size() > 2) {
        *error = "--site may be given at most twice (main and secondary site).";
        return std::nullopt;
    }
    for (const QString& value : sites) {
        const QUrl url(value, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https") ||
            url.hasQuery() || url.hasFragment()) {
            *error = "Not a site address (http or https, no query): " + value;
            return std::nullopt;
        }
        options.sites << value;
    }
    options.bundleIdentifier = parser.value(bundle).trimmed();
    if (parser.isSet(bundle) && options.bundleIdentifier.isEmpty()) {
        *error = "--bundle-id needs a value.";
        return std::nullopt;
    }
    const QString idiomValue = parser.value(idiom).toLower();
    if (idiomValue == "phone") {
        options.idiom = DeviceIdiom::Phone;
    } else if (idiomValue.isEmpty() || idiomValue == "tablet") {
        options.idiom = DeviceIdiom::Tablet;
    } else {
        *error = "--idiom must be phone or tablet, not " + parser.value(idiom);
        return std::nullopt;
    }
    if (parser.isSet(dataDir)) {
        options.dataDir = QDir(parser.value(dataDir)).absolutePath();
        if (!QDir().mkpath(options.dataDir)) {
            *error = "Cannot create the data folder " + options.dataDir;
            return std::nullopt;
        }
    }
    options.bundledDictionaries = !parser.isSet(noDictionaries);
    options.showReminder = parser.isSet(showReminder);
    return options;
}

QStringList ApplicationOptions::toArguments() const {
    QStringList arguments;
    for (const QString& value : sites)
        arguments << "--site" << value;
    if (!bundleIdentifier.isEmpty())
        arguments << "--bundle-id" << bundleIdentifier;
    arguments << "--idiom" << (idiom == DeviceIdiom::Phone ? "phone" : "tablet");
    if (!dataDir.isEmpty())
        arguments << "--data-dir" << dataDir;
    if (!bundledDictionaries)
        arguments << "--no-bundled-dictionaries";
    return arguments;
}

void ApplicationOptions::applyTo(DeviceInfo& device) const {
    if (!bundleIdentifier.isEmpty())
        device.bundleIdentifier = bundleIdentifier;
    device.idiom = idiom;
    device.bundledDictionaries = bundledDictionaries;
    if (!dataDir.isEmpty()) {
        device.homePath = dataDir;
        device.documentsPath = dataDir + "/Documents";
        device.cachesPath = dataDir + "/Library/Caches";
    }
}

namespace {

// The reminder-only mode names itself the same way, so that its
// notification reads as the running application's.
void nameApplication() {
    QCoreApplication::setApplicationName("quillory");
    QCoreApplication::setOrganizationName("quillory");
    QCoreApplication::setApplicationVersion(QUILLORY_VERSION);
    QGuiApplication::setApplicationDisplayName("Quillory");
    QGuiApplication::setDesktopFileName("com.quillory.Quillory");
}

QStringList applicationCommand(const ApplicationOptions& options) {
    return QStringList{QCoreApplication::applicationFilePath()} + options.toArguments();
}

// What the desktop's timer runs while the application is closed.
QStringList reminderCommand(const ApplicationOptions& options) {
    QStringList command = applicationCommand(options);
    command.insert(1, "--show-reminder");
    return command;
}

// Reads the options before any display is needed, so that --help, --version
// and a mistake answer on a terminal without one, and the reminder shows
// without one. Nothing when the application is to start.
std::optional<int> answerWithoutDisplay(int argc, char* argv[]) {
    QCoreApplication probe(argc, argv);
    nameApplication();
    QString error;
    const std::optional<ApplicationOptions> options =
        ApplicationOptions::parse(QCoreApplication::arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "quillory: %s\nTry 'quillory --help'.\n", qPrintable(error));
        return 2;
    }
    if (options->showReminder)
        return ReminderOnlyMode(QDBusConnection::sessionBus(), applicationCommand(*options)).exec();
    return std::nullopt;
}

} // namespace

int Application::run(int argc, char* argv[]) {
    if (const std::optional<int> rc = answerWithoutDisplay(argc, argv))
        return *rc;
    // Chromium refuses to start its sandbox for root; the web view would
    // then end the process at the first article.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Screen readers reach the article page's text only with the web
    // engine's Linux accessibility on; it is read when the engine starts.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    ArticleWebRendering::chooseBeforeApplication();
    // The web engine, loaded with the first article, shares its graphics
    // context with the application's; Qt reads this as the QApplication is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MediaBackend::chooseBeforeUse();
    QApplication app(argc, argv);
    nameApplication();
    QApplication::setWindowIcon(
        QIcon(QDir(DeviceInfo::installedResourcesPath()).filePath("appIcon.svg")));

    QString error;
    const std::optional<ApplicationOptions> options =
        ApplicationOptions::parse(QApplication::arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "quillory: %s\nTry 'quillory --help'.\n", qPrintable(error));
        return 2;
    }

    DeviceInfo device = DeviceInfo::fromSystem(options->dataDir);
    options->applyTo(device);
    auto platform = Platform::desktop(device, reminderCommand(*options));
    // The sound output comes with the first sound played.
    platform->makeAudioSink = [clock = platform->clock.get()] {
        return ScreenModules::media().deviceAudioSink(*clock);
    };
    // The archive unpacker comes with the first dictionary or sounds installed.
    ArchiveUnpacking::setSource([] { return ScreenModules::media().archiveUnpacker(); });
    GlobalVariables gVars(*platform);
    gVars.setSites(options->sites);
    gVars.startUp();
    GlobalVariables::setInstance(&gVars);

    StartupMark::installFromEnvironment();
    AppDelegate delegate(gVars);
    delegate.didFinishLaunching();
    // Tells the reminder-only mode that this instance shows the reminder,
    // and lets it bring the window forward.
    // A logout or `kill` quits as Ctrl+Q does: what is open is written and
    // the window's place is kept.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &delegate,
                     [&delegate] { delegate.quit(); });
    ApplicationActivation activation;
    activation.activated = [&delegate] { delegate.didReceiveLocalNotification(); };
    activation.registerService();
    const int rc = QApplication::exec();
    GlobalVariables::setInstance(nullptr);
    return rc;
}
