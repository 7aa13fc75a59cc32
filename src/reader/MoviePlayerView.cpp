/*
 * Hosts the video and its overlay widgets in one QGraphicsScene whose scene rect always equals the
 * viewport, so scene and view coordinates match and nothing scrolls. The constructor builds the
 * scene and the video item. resizeEvent places the base resize and the video relayout between
 * sizeWillChange and sizeDidChange. Tab and Backtab are caught in event, before the base class can
 * use them, and moved among the stops from tabStops, starting at focusedControl. keyPressEvent
 * turns Escape into escapePressed.
 */
#include "reader/MoviePlayerView.h"

#include "platform/FocusChain.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsVideoItem>
#include <QKeyEvent>
#include <QResizeEvent>
#include <algorithm>

MoviePlayerView::MoviePlayerView(QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this)),
      m_videoItem(new QGraphicsVideoItem) {
    // The video item was created without a parent; the scene takes it in addItem below.
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Top-left alignment, together with a scene rect equal to the viewport, keeps scene point
    // (0,0) at the viewport's top-left corner.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::black);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // The view takes the focus for it (Space, Escape): an unnamed second
    // stop would only puzzle a screen reader.
    viewport()->setFocusPolicy(Qt::NoFocus);
    m_videoItem->setAspectRatioMode(Qt::KeepAspectRatio);
    m_videoItem->setZValue(0);
    m_scene->addItem(m_videoItem);
    // Sizes the video to the viewport as it is at construction; resizeEvent repeats this for every
    // later size.
    layoutVideo();
}

QGraphicsProxyWidget* MoviePlayerView::addOverlay(QWidget* widget, qreal z) {
    // The proxy takes the widget, and the scene takes the proxy.
    QGraphicsProxyWidget* proxy = m_scene->addWidget(widget);
    proxy->setZValue(z);
    return proxy;
}

void MoviePlayerView::layoutVideo() {
    const QSize size = viewport()->size();
    // Example: an 800x450 viewport gives the scene rect (0,0,800,450) and an 800x450 video item,
    // inside which KeepAspectRatio letterboxes the frame.
    m_scene->setSceneRect(0, 0, size.width(), size.height());
    m_videoItem->setPos(0, 0);
    m_videoItem->setSize(size);
}

void MoviePlayerView::resizeEvent(QResizeEvent* event) {
    // sizeWillChange goes out before the base class and the video react, so listeners can still
    // act on the old layout.
    emit sizeWillChange(event->oldSize());
    QGraphicsView::resizeEvent(event);
    layoutVideo();
    emit sizeDidChange();
}

void MoviePlayerView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    // Takes the focus only when none of its children already holds it.
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
}

void MoviePlayerView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        // Escape is consumed here and never reaches the base view or the scene.
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

QList<QWidget*> MoviePlayerView::tabStops() const {
    QList<QGraphicsProxyWidget*> overlays;
    // Invisible proxies and proxies without a widget are skipped.
    for (QGraphicsItem* item : m_scene->items(Qt::AscendingOrder))
        if (QGraphicsProxyWidget* proxy = qgraphicsitem_cast<QGraphicsProxyWidget*>(item);
            proxy && proxy->isVisible() && proxy->widget())
            overlays << proxy;
    // The sort is stable, so overlays at the same position keep the scene's order. Example:
    // proxies at (0,0) and (598,50) sort with the one at y 0 first.
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const QGraphicsProxyWidget* a, const QGraphicsProxyWidget* b) {
                         const QPointF pa = a->scenePos();
                         const QPointF pb = b->scenePos();
                         return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
                     });
    QList<QWidget*> stops;
    for (const QGraphicsProxyWidget* proxy : std::as_const(overlays)) {
        QWidget* overlay = proxy->widget();
        // The overlay itself is a stop only if it is enabled and accepts Tab focus; its inner
        // controls follow it either way.
        if ((overlay->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && overlay->isEnabled())
            stops << overlay;
        stops << FocusChain::chain(overlay);
    }
    return stops;
}

QWidget* MoviePlayerView::focusedControl() const {
    if (!hasFocus())
        return nullptr;
    QWidget* control = FocusChain::focusedControl(const_cast<MoviePlayerView*>(this));
    // The view itself holding the focus counts as no control.
    return control == this ? nullptr : control;
}

bool MoviePlayerView::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Tab with Ctrl or Alt is left to the base class.
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Only plain Tab moves forward; Shift+Tab and Backtab move backward.
            FocusChain::moveAmong(tabStops(), focusedControl(),
                                  key->key() == Qt::Key_Tab &&
                                      !(key->modifiers() & Qt::ShiftModifier));
            // Returning true keeps Qt's own focus chain from moving the focus as well.
            event->accept();
            return true;
        }
    }
    return QGraphicsView::event(event);
}
