#include "platform/ActivityIndicator.h"

#include "platform/Localization.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent), m_spin(new QTimer(this)) {
    setFixedSize(kSize, kSize);
    setAccessibleName(localized("Activity indicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin->setInterval(80);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    updateVisibility();
}

void ActivityIndicator::startAnimating() {
    if (m_animating)
        return;
    m_animating = true;
    setAccessibleDescription(localized("In progress"));
    m_spin->start();
    updateVisibility();
}

void ActivityIndicator::stopAnimating() {
    if (!m_animating)
        return;
    m_animating = false;
    setAccessibleDescription(QString());
    m_spin->stop();
    updateVisibility();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    updateVisibility();
}

void ActivityIndicator::updateVisibility() {
    // Never shown on its own: without a bar it would become a window.
    setVisible(parentWidget() && (m_animating || !m_hidesWhenStopped));
}

QPoint ActivityIndicator::placeInBar(const QSize& barSize) {
    return {barSize.width() - 70, barSize.height() / 2 - kSize / 2};
}

void ActivityIndicator::moveToBar(QWidget* bar) {
    if (m_bar)
        m_bar->removeEventFilter(this);
    m_bar = bar;
    if (!bar)
        return;
    setParent(bar);
    bar->installEventFilter(this);
    move(placeInBar(bar->size()));
    raise();
    updateVisibility();
}

bool ActivityIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bar && event->type() == QEvent::Resize) {
        move(placeInBar(m_bar->size()));
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor base = palette().color(QPalette::WindowText);
    for (int i = 0; i < kSpokes; ++i) {
        QColor color = base;
        color.setAlphaF(0.15 + 0.85 * ((i + kSpokes - m_step) % kSpokes) / double(kSpokes));
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -4.5), QPointF(0, -8.5));
        painter.rotate(360.0 / kSpokes);
    }
}
