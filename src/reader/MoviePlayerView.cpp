#include "reader/MoviePlayerView.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QKeyEvent>
#include <QResizeEvent>

MoviePlayerView::MoviePlayerView(QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this)),
      m_videoItem(new QGraphicsVideoItem) {
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::black);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    m_videoItem->setAspectRatioMode(Qt::KeepAspectRatio);
    m_videoItem->setZValue(0);
    m_scene->addItem(m_videoItem);
    layoutVideo();
}

QGraphicsProxyWidget* MoviePlayerView::addOverlay(QWidget* widget, qreal z) {
    QGraphicsProxyWidget* proxy = m_scene->addWidget(widget);
    proxy->setZValue(z);
    return proxy;
}

void MoviePlayerView::layoutVideo() {
    const QSize size = viewport()->size();
    m_scene->setSceneRect(0, 0, size.width(), size.height());
    m_videoItem->setPos(0, 0);
    m_videoItem->setSize(size);
}

void MoviePlayerView::resizeEvent(QResizeEvent* event) {
    emit sizeWillChange(event->oldSize());
    QGraphicsView::resizeEvent(event);
    layoutVideo();
    emit sizeDidChange();
}

void MoviePlayerView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}
