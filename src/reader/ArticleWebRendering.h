#pragma once

#include <QByteArray>
#include <QtGlobal>

class QWidget;

// How the web engine draws. Linking Qt WebEngine (6.4) makes the
// application create a shared OpenGL context while the QApplication is
// built, which loads the GL driver (with Mesa's software driver, about 60 MiB,
// most of it LLVM) before any page shows. The article and about pages
// render just as well through the engine's software compositor, so the
// application asks for no GL at all unless the user chose a GL integration
// (QT_XCB_GL_INTEGRATION) or a Qt Quick back end (QT_QUICK_BACKEND) of their
// own.
class ArticleWebRendering {
public:
    // Call once, before the QApplication exists. It only sets the
    // environment, so the application chooses without loading Qt Quick (the
    // web engine comes with the first article).
    static void chooseBeforeApplication() {
        if (qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION") ||
            qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
            return;
        // No GL integration: the shared context the engine asks for fails at
        // once instead of loading the driver, the engine composites in
        // software, and its view draws through the Qt Quick software renderer.
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        qputenv("QT_QUICK_BACKEND", "software");
    }
    // Whether web views draw in software: the choice above, or the user's.
    static bool drawsInSoftware() { return qgetenv("QT_QUICK_BACKEND") == "software"; }
    // Hands the choice to Qt Quick; call before the first web view.
    static void applyChoice();
    // A web view that draws through GL renders into a texture that its
    // top-level window composes; Qt gives a window that kind of surface when
    // it is created, and replaces an existing window (a new X window: it
    // flickers and may move) when the first such view arrives. Call before
    // the window is first shown, so that it is created with its final kind
    // of surface. Does nothing when web views draw in software.
    static void prepareTopLevel(QWidget* window);
};
