#pragma once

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
    // Call once, before the QApplication exists.
    static void chooseBeforeApplication();
    // A web view that draws through GL renders into a texture that its
    // top-level window composes; Qt gives a window that kind of surface when
    // it is created, and replaces an existing window (a new X window: it
    // flickers and may move) when the first such view arrives. Call before
    // the window is first shown, so that it is created with its final kind
    // of surface. Does nothing when web views draw in software.
    static void prepareTopLevel(QWidget* window);
};
