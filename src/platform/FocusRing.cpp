#include "platform/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

FocusRing::FocusRing(QWidget* window) : QWidget(window) {
    setObjectName("focusRing");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
    qApp->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == window()) {
            const bool keyboard = event->type() == QEvent::KeyPress;
            if (keyboard != m_keyboard) {
                m_keyboard = keyboard;
                place();
            }
        }
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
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
    if (widget && (widget == window() || widget->window() != window()))
        widget = nullptr;
    m_target = widget;
    m_watched.clear();
    for (QWidget* w = widget; w && w != window(); w = w->parentWidget())
        m_watched << w;
    place();
}

void FocusRing::place() {
    QWidget* target = m_target;
    const QRect shown =
        target && target->isVisible() ? target->visibleRegion().boundingRect() : QRect();
    if (!m_keyboard || shown.isEmpty()) {
        hide();
        return;
    }
    const QRect around(target->mapTo(window(), shown.topLeft()), shown.size());
    setGeometry(around.adjusted(-kWidth, -kWidth, kWidth, kWidth).intersected(window()->rect()));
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
    const qreal inset = kWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 3, 3);
}
