/*
 * Draws a twelve-spoke spinner and keeps its timer, visibility, accessible description and busy
 * state in step with two separate switches, a screen's animating flag and network activity. Each
 * setter reads isSpinning before changing its flag and passes it to updateSpinning, which acts
 * only when the combined state flips. moveToBar reparents the widget onto a bar and filters that
 * bar's resize events so the position is recomputed and the spinner stays on top. A factory
 * installed once, by the first constructor, gives every indicator an Animation role whose busy
 * flag reads isSpinning.
 */
#include "platform/ActivityIndicator.h"

#include "platform/Localization.h"
#include "platform/NavigationBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace {
// Spokes drawn and steps per turn; at 80 ms a step, one full turn takes 960 ms.
constexpr int kSpokes = 12;

// Qt gives a plain widget no role and no busy state; a screen reader should
// hear a busy animation while it spins, and nothing once it is hidden.
class ActivityIndicatorAccessible : public QAccessibleWidget {
public:
    explicit ActivityIndicatorAccessible(ActivityIndicator* indicator)
        : QAccessibleWidget(indicator, QAccessible::Animation) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Read at query time, so the state-change event only has to say that busy changed, not its
        // new value.
        state.busy = static_cast<const ActivityIndicator*>(object())->isSpinning();
        return state;
    }
};

// Qt asks installed factories for an interface per object; null for anything else lets Qt fall
// back to other factories or its own.
QAccessibleInterface* activityIndicatorFactory(const QString&, QObject* object) {
    if (auto* indicator = qobject_cast<ActivityIndicator*>(object))
        return new ActivityIndicatorAccessible(indicator);
    return nullptr;
}
} // namespace

ActivityIndicator::ActivityIndicator(QWidget* parent) : QWidget(parent), m_spin(new QTimer(this)) {
    // A function-local static runs its initializer once per process, so constructing more
    // indicators does not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(activityIndicatorFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFixedSize(kSize, kSize);
    setAccessibleName(localized("Loading"));
    // Clicks pass through to the bar beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin->setInterval(80);
    connect(m_spin, &QTimer::timeout, this, [this] {
        // The step wraps 0..11, one spoke per tick.
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    // With the default hidesWhenStopped and nothing spinning, a new indicator starts hidden;
    // without a parent it is always hidden.
    updateVisibility();
}

void ActivityIndicator::startAnimating() {
    const bool was = isSpinning();
    m_animating = true;
    updateSpinning(was);
}

void ActivityIndicator::stopAnimating() {
    const bool was = isSpinning();
    m_animating = false;
    updateSpinning(was);
}

void ActivityIndicator::setNetworkActive(bool active) {
    const bool was = isSpinning();
    m_networkActive = active;
    updateSpinning(was);
}

// E.g. while the network is active, stopAnimating leaves it spinning, so was and now are both true
// and nothing changes.
void ActivityIndicator::updateSpinning(bool wasSpinning) {
    const bool spinning = isSpinning();
    if (spinning == wasSpinning)
        return;
    setAccessibleDescription(spinning ? localized("In progress") : QString());
    spinning ? m_spin->start() : m_spin->stop();
    updateVisibility();
    // Only the busy flag is marked as changed; a screen reader asks state() for its new value.
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    updateVisibility();
}

void ActivityIndicator::updateVisibility() {
    // Never shown on its own: without a bar it would become a window.
    setVisible(parentWidget() && (isSpinning() || !m_hidesWhenStopped));
}

QPoint ActivityIndicator::placeInBar(const QSize& barSize) {
    // E.g. a 400 x 44 bar gives (330, 12).
    return {barSize.width() - 70, barSize.height() / 2 - kSize / 2};
}

// The previous bar stops being filtered first, so its resizes no longer move the indicator. A null
// bar only stops the following; the parent stays as it was.
void ActivityIndicator::moveToBar(QWidget* bar) {
    if (m_bar)
        m_bar->removeEventFilter(this);
    m_bar = bar;
    if (!bar)
        return;
    setParent(bar);
    // A navigation bar keeps it clear of its buttons and title.
    if (auto* navigationBar = qobject_cast<NavigationBar*>(bar))
        navigationBar->setAccessory(this);
    bar->installEventFilter(this);
    moveOnBar();
    // Keeps it above bar children created earlier.
    raise();
    updateVisibility();
}

void ActivityIndicator::moveOnBar() {
    // The bar may have been destroyed; a null QPointer makes both branches skip the move.
    if (auto* navigationBar = qobject_cast<NavigationBar*>(m_bar.data()))
        move(navigationBar->accessoryPosition(m_bar->size()));
    else if (m_bar)
        move(placeInBar(m_bar->size()));
}

bool ActivityIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bar && event->type() == QEvent::Resize) {
        moveOnBar();
        raise();
    }
    // The event still goes on to the bar.
    return QWidget::eventFilter(watched, event);
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor base = palette().color(QPalette::WindowText);
    for (int i = 0; i < kSpokes; ++i) {
        QColor color = base;
        // Alpha runs from 0.15 at spoke m_step to 0.15 + 0.85 * 11/12 ≈ 0.93 at the spoke just
        // before it, so the pattern turns as m_step advances.
        color.setAlphaF(0.15 + 0.85 * ((i + kSpokes - m_step) % kSpokes) / double(kSpokes));
        painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
        // Each spoke runs from radius 4.5 to 8.5 straight up, then the painter turns 30° for the
        // next.
        painter.drawLine(QPointF(0, -4.5), QPointF(0, -8.5));
        painter.rotate(360.0 / kSpokes);
    }
}
