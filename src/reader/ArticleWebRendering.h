#pragma once

// How the web engine draws. Linking Qt WebEngine (6.4) makes the
// application create a shared OpenGL context while the QApplication is
// built, which loads the GL driver (with Mesa's software driver, about 60 MiB,
// most of it LLVM) before any page shows. The article and about pages
// render just as well through the engine's software compositor, so the
// application asks for no GL at all unless the user chose a GL integration
// (QT_XCB_GL_INTEGRATION) or a Qt Quick back end (QT_QUICK_BACKEND) of their
// own. Call once, before the QApplication exists.
class ArticleWebRendering {
public:
    static void chooseBeforeApplication();
};
