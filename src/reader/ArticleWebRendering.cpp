#include "reader/ArticleWebRendering.h"

#include <QQuickWidget>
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

void ArticleWebRendering::prepareTopLevel(QWidget* window) {
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::Software)
        return;
    // The web view draws through a Qt Quick widget; one that never shows
    // asks for the same surface and costs no drawing.
    auto* sameSurface = new QQuickWidget(window);
    sameSurface->setObjectName("textureSurface");
    sameSurface->hide();
}
