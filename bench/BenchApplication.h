#pragma once

// The application as a reader meets it, inside a benchmark: its window and
// home screen (tablet idiom) on the sample server started in-process on
// 127.0.0.1, a data folder of its own, the real clock and the silent clocked
// sink. Header only: every file in bench/ is a program.

#include "HangGuard.h"
#include "SampleServer.h"
#include "app/AppDelegate.h"
#include "browse/FeedViewController.h"
#include "browse/HomeViewController.h"
#include "core/GlobalVariables.h"
#include "platform/MediaBackend.h"
#include "platform/NavigationController.h"
#include "platform/Platform.h"
#include "platform/SilentAudioSink.h"
#include "platform/SystemClock.h"
#include "reader/ArticleSchemes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

// Runs the event loop until `done` holds or `ms` pass; answers `done`.
inline bool runUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

inline void runFor(int ms) {
    runUntil([] { return false; }, ms);
}

class BenchApplication {
public:
    // Before the QApplication: offscreen, and the web view's schemes.
    static void prepare() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        ArticleSchemes::registerBeforeApplication();
        MediaBackend::chooseBeforeUse();
    }

    // The number given as the program's argument `index`, else `fallback`.
    static double argument(int argc, char** argv, int index, double fallback) {
        return argc > index ? std::atof(argv[index]) : fallback;
    }

    // Starts the server and the application, and waits until the home
    // screen lists the newest articles; false (said on stderr) when not.
    bool start() {
        if (server.start() <= 0) {
            std::fprintf(stderr, "the sample server did not start\n");
            return false;
        }
        device = DeviceInfo::fromSystem();
        device.homePath = m_dir.path();
        device.documentsPath = m_dir.filePath("Documents");
        device.cachesPath = m_dir.filePath("Library/Caches");
        device.idiom = DeviceIdiom::Tablet;
        QDir().mkpath(device.documentsPath);
        QDir().mkpath(device.cachesPath);
        m_platform = Platform::recording(device);
        m_platform->clock = std::make_unique<SystemClock>();
        Platform* p = m_platform.get();
        m_platform->makeAudioSink = [p] { return std::make_unique<SilentAudioSink>(*p->clock); };
        m_globals = std::make_unique<GlobalVariables>(*m_platform);
        m_globals->setSites({server.baseUrl()});
        m_globals->startUp();
        GlobalVariables::setInstance(m_globals.get());
        m_delegate = std::make_unique<AppDelegate>(*m_globals);
        m_delegate->didFinishLaunching();
        home = m_delegate->homeView();
        nav = home->navigationController();
        m_delegate->applicationDidBecomeActive();
        home->doRefresh();
        // A tablet shows the newest articles in the pane beside the publishers.
        feed = home->feedViewController();
        if (!feed || !runUntil([this] { return feed->items().size() >= 5; }, kHangGuardMs)) {
            std::fprintf(stderr, "the home list did not fill\n");
            return false;
        }
        return true;
    }

    ~BenchApplication() {
        m_delegate.reset();
        if (GlobalVariables::getInstance() == m_globals.get())
            GlobalVariables::setInstance(nullptr);
        m_globals.reset();
        server.stop();
    }

    SampleServer server;
    DeviceInfo device;
    HomeViewController* home = nullptr;
    NavigationController* nav = nullptr;
    FeedViewController* feed = nullptr;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<GlobalVariables> m_globals;
    std::unique_ptr<AppDelegate> m_delegate;
};
