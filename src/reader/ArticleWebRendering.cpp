#include "reader/ArticleWebRendering.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

void ArticleWebRendering::chooseBeforeApplication() {
    if (qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION") ||
        qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        return;
    // No GL integration: the shared context the engine asks for at start
    // fails at once instead of loading the driver, the engine composites in
    // software, and its view draws through the Qt Quick software renderer.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
