/*
 * A framed overlay that takes the given content widget as its child, sizes and places itself
 * inside its parent with presentFromRect, and paints a rounded dark frame joined to a triangular
 * arrow pointing at the selection. An application-wide event filter watches every mouse press and
 * closes the popover when one lands outside it. The destructor returns the content widget
 * unparented and hidden instead of deleting it.
 */
#include "reader/DictionaryPagePopover.h"

#include "platform/Localization.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

DictionaryPagePopover::DictionaryPagePopover(QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content) {
    setAccessibleName(localized("Dictionary"));
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_content)
        m_content->setParent(this);
    // Installed on the application, so presses on any widget reach eventFilter, not only presses
    // on this one.
    qApp->installEventFilter(this);
    hide();
}

DictionaryPagePopover::~DictionaryPagePopover() {
    qApp->removeEventFilter(this);
    // The page's screen owns its view: hand it back rather than delete it.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
    }
}

void DictionaryPagePopover::presentFromRect(const QRect& rect, bool arrowUp) {
    m_arrowUp = arrowUp;
    QWidget* host = parentWidget();
    const int contentWidth =
        std::max(100, std::min(kContentWidth, host->width() - 2 * kMargin - 2));
    const int contentHeight =
        std::max(100, std::min(kContentHeight, host->height() - 2 * kMargin - kArrowHeight - 2));
    resize(contentWidth + 2 * kMargin, contentHeight + 2 * kMargin + kArrowHeight);
    const QPoint tip(rect.center().x(), arrowUp ? rect.bottom() : rect.top());
    // With the 398-wide popover on a 400-wide host and a tip at x = 50, left = clamp(-149, 0, 2) =
    // 0.
    const int left = std::clamp(tip.x() - width() / 2, 0, std::max(0, host->width() - width()));
    const int wanted = arrowUp ? tip.y() : tip.y() - height();
    const int top = std::clamp(wanted, 0, std::max(0, host->height() - height()));
    // Keeps the arrow's base, 2 * kArrowHeight wide, at least kMargin from either edge; in the
    // example above the arrow stays at 50.
    m_arrowX = std::clamp(tip.x() - left, kMargin + kArrowHeight, width() - kMargin - kArrowHeight);
    if (m_content) {
        m_content->setGeometry(kMargin, kMargin + (arrowUp ? kArrowHeight : 0), contentWidth,
                               contentHeight);
        m_content->show();
    }
    move(left, top);
    raise();
    show();
    update();
}

bool DictionaryPagePopover::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!rect().contains(mapFromGlobal(global))) {
            hide();
            // Deferred because the filter is running inside the dispatch of the press.
            deleteLater();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DictionaryPagePopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0.5, m_arrowUp ? kArrowHeight + 0.5 : 0.5, width() - 1.0,
                       height() - kArrowHeight - 1.0);
    QPainterPath path;
    path.addRoundedRect(frame, 8, 8);
    QPainterPath arrow;
    // The base sits one pixel inside the frame, so the two shapes overlap and unite without a
    // seam.
    arrow.moveTo(m_arrowX - kArrowHeight, m_arrowUp ? frame.top() + 1 : frame.bottom() - 1);
    arrow.lineTo(m_arrowX, m_arrowUp ? 0.5 : height() - 0.5);
    arrow.lineTo(m_arrowX + kArrowHeight, m_arrowUp ? frame.top() + 1 : frame.bottom() - 1);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(QColor(40, 40, 40, 240));
    // The union is outlined as one shape, with no line across the arrow's base.
    painter.drawPath(path.united(arrow));
}
