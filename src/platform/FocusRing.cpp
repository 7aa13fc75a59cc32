/*
 * Draws an outline as a child of the window, raised over its siblings, round the control holding
 * the focus, including controls embedded in a graphics scene through proxies. The application's
 * focusChanged signal and focus events seen inside scenes choose the target through follow. An
 * application event filter records whether the last press in this window came from the keyboard.
 * The same filter re-places the ring whenever the target or an ancestor moves, resizes, shows or
 * hides. place computes the shown part in window coordinates and shows the ring only in keyboard
 * mode.
 */
#include "platform/FocusRing.h"

#include "platform/FocusChain.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

namespace {

// The view that shows `widget` when it lives in a graphics scene (a control
// laid over the video); none for a widget of a window.
QGraphicsView* viewShowing(const QWidget* widget) {
    // A widget inside a scene has a proxied top-level window, whose proxy leads to the scene. The
    // first view of that scene is taken as the one showing it.
    QGraphicsProxyWidget* proxy = widget ? widget->window()->graphicsProxyWidget() : nullptr;
    if (!proxy || !proxy->scene())
        return nullptr;
    const QList<QGraphicsView*> views = proxy->scene()->views();
    return views.isEmpty() ? nullptr : views.first();
}

// The window `widget` shows in, through the views of the scenes it lies in.
QWidget* shownWindow(QWidget* widget) {
    // Each step leaves one level of scene nesting, so a control in a view that itself sits in a
    // scene resolves to the outer real window.
    while (QGraphicsView* view = viewShowing(widget))
        widget = view;
    return widget ? widget->window() : nullptr;
}

} // namespace

FocusRing::FocusRing(QWidget* window) : QWidget(window) {
    setObjectName("focusRing");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(FocusChain::focusedControl(now)); });
    qApp->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && shownWindow(widget) == window()) {
            const bool keyboard = event->type() == QEvent::KeyPress;
            // Only a change of mode re-places the ring, so repeated keys cost nothing, and presses
            // in other windows leave the mode alone.
            if (keyboard != m_keyboard) {
                m_keyboard = keyboard;
                place();
            }
        }
        break;
    }
    // The focus moving among the controls of a graphics view's scene, which
    // the application does not report.
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // On focus-out, the application's focus widget, resolved into its scene, becomes the
        // target. This way the ring leaves a scene control that lost the focus.
        if (widget && viewShowing(widget) && shownWindow(widget) == window())
            follow(event->type() == QEvent::FocusIn
                       ? widget
                       : FocusChain::focusedControl(QApplication::focusWidget()));
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The entries are QPointers, so a destroyed one reads as null and matches nothing.
        for (const auto& w : std::as_const(m_watched))
            if (w == watched) {
                place();
                break;
            }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::follow(QWidget* widget) {
    // The window itself, or a widget shown in another window, gets no ring.
    if (widget && (widget == window() || shownWindow(widget) != window()))
        widget = nullptr;
    m_target = widget;
    m_watched.clear();
    // Climbs parents, and at the top of a proxied window jumps to the view showing it, so a moving
    // view also moves the ring. The window itself is not watched.
    for (QWidget* w = widget; w && w != window();
         w = w->parentWidget() ? w->parentWidget() : viewShowing(w))
        m_watched << w;
    place();
}

QRect FocusRing::shownRect(QWidget* target) const {
    if (!target || !target->isVisible())
        return {};
    QGraphicsView* view = viewShowing(target);
    if (!view) {
        // Uses the bounding rect of the visible region, so a target clipped by a scroll area gets
        // a ring round the part on show.
        const QRect shown = target->visibleRegion().boundingRect();
        return shown.isEmpty() ? QRect()
                               : QRect(target->mapTo(window(), shown.topLeft()), shown.size());
    }
    QGraphicsProxyWidget* proxy = target->window()->graphicsProxyWidget();
    QWidget* viewport = view->viewport();
    // No ring while the proxy is hidden, or when the view itself lies in another scene.
    if (!proxy->isVisible() || viewShowing(viewport))
        return {};
    // Maps the target from its proxied window into the scene, then through the view's transform
    // into the viewport, clipped to what the viewport shows.
    const QRectF inScene = proxy->mapRectToScene(
        QRectF(target->mapTo(target->window(), QPoint(0, 0)), target->size()));
    const QRect shown = view->viewportTransform().mapRect(inScene).toAlignedRect().intersected(
        viewport->visibleRegion().boundingRect());
    return shown.isEmpty() ? QRect()
                           : QRect(viewport->mapTo(window(), shown.topLeft()), shown.size());
}

void FocusRing::place() {
    const QRect around = shownRect(m_target);
    if (!m_keyboard || around.isEmpty()) {
        hide();
        return;
    }
    // Grows by kWidth on every side, then clips to the window. Example: a target at (10,10),
    // 100×20, gives a ring at (8,8), 104×24.
    setGeometry(around.adjusted(-kWidth, -kWidth, kWidth, kWidth).intersected(window()->rect()));
    // raise keeps the ring above siblings shown after it was.
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so an inset of half its width keeps the whole stroke inside
    // the widget.
    const qreal inset = kWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 3, 3);
}
