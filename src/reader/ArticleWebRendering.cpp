#include "reader/ArticleWebRendering.h"

#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

void ArticleWebRendering::applyChoice() {
    if (drawsInSoftware())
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
