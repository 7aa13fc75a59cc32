/*
 * Builds the floating three-segment filter bar and keeps it in step with the event dictionary's
 * filter key in both directions. A tap writes "0", "1" or "2" under the key, and every change of
 * the key selects the matching segment. The bar's visibility follows its opacity: at 0 it is
 * hidden and takes no clicks, above 0 it is shown and raised. setAlpha can animate the change.
 */
#include "browse/SettingBar.h"

#include "platform/Accessible.h"
#include "platform/ButtonText.h"
#include "platform/Localization.h"
#include "platform/ObservingEvent.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>

SettingBar::SettingBar(ObservingEvent* events, DeviceIdiom idiom, QObject* parent)
    : ViewController(parent), m_events(events), m_idiom(idiom) {
    if (m_events)
        connect(m_events, &ObservingEvent::changed, this,
                [this](const QString& key, const QString& newValue, const QString&) {
                    observeValue(key, newValue);
                });
}

SettingBar::~SettingBar() = default;

QWidget* SettingBar::loadView() {
    auto* frame = new QFrame;
    frame->setObjectName("settingBar");
    frame->setAccessibleName(localized("Show articles"));
    frame->setStyleSheet(
        "#settingBar { background: white; border: 1px solid lightgray; border-radius: 6px; }"
        "#settingBar QPushButton { background: white; color: #2a5db0;"
        " border: 1px solid #2a5db0; padding: 0 6px; }"
        "#settingBar QPushButton:checked { background: #2a5db0; color: white; }"
        "#filterSegment0 { border-top-left-radius: 4px; border-bottom-left-radius: 4px; }"
        "#filterSegment2 { border-top-right-radius: 4px; border-bottom-right-radius: 4px; }");
    // The bar starts nMargin above its parent's top edge and is 308 wide until placeIn resizes it.
    frame->setGeometry(nMargin, -nMargin, 308, 60);
    auto* layout = new QHBoxLayout(frame);
    // The control sits at (12, 12) and keeps 12 points to the right.
    layout->setContentsMargins(12, 12, 12, 6);
    layout->setSpacing(0);
    segCtrl = new QButtonGroup(frame);
    segCtrl->setExclusive(true);
    const char* titles[] = {"All Articles", "Video", "Downloaded"};
    for (int i = 0; i < 3; ++i) {
        const QString title = LocalizedFormat(titles[i]);
        auto* segment = new QPushButton(ButtonText::escaped(title), frame);
        segment->setObjectName(QString("filterSegment%1").arg(i));
        Accessible::setRole(segment, QAccessible::RadioButton);
        segment->setCheckable(true);
        segment->setAccessibleName(title);
        segment->setMinimumHeight(42);
        layout->addWidget(segment);
        segCtrl->addButton(segment, i);
    }
    // The stored filter is selected before the click handler is connected, so building the view
    // writes nothing.
    select(m_events ? m_events->value(kFilterKey).toInt() : 0);
    connect(segCtrl, &QButtonGroup::idClicked, this, &SettingBar::segCtrlChanged);

    m_opacity = new QGraphicsOpacityEffect(frame);
    frame->setGraphicsEffect(m_opacity);
    // m_alpha starts at 0, so a freshly built bar is hidden until setAlpha raises it.
    applyOpacity(m_alpha);
    return frame;
}

int SettingBar::selectedSegmentIndex() const {
    // Before the view is built there is no group, so the result is -1.
    return segCtrl ? segCtrl->checkedId() : -1;
}

void SettingBar::segCtrlChanged(int index) {
    if (!m_events)
        return;
    // Any index other than 1 or 2 is written as "0".
    m_events->setValue(kFilterKey, index == 1 ? "1" : index == 2 ? "2" : "0");
}

void SettingBar::observeValue(const QString& key, const QString& newValue) {
    if (key == QLatin1String(kFilterKey))
        select(newValue.toInt());
}

void SettingBar::select(int index) {
    if (!segCtrl)
        return;
    // A value the bar has no segment for shows all articles, as the list does.
    if (index < 0 || index > 2)
        index = 0;
    if (QAbstractButton* segment = segCtrl->button(index))
        segment->setChecked(true);
}

void SettingBar::setAlpha(double alpha, int durationMs) {
    m_alpha = alpha;
    // This call comes before any use of m_opacity, which only loadView creates.
    view();
    // The animation is started with DeleteWhenStopped, so stopping it deletes it and the QPointer
    // becomes null.
    if (m_animation)
        m_animation->stop();
    if (durationMs <= 0) {
        applyOpacity(alpha);
        return;
    }
    // A hidden bar must be visible while it fades in. Its final visibility is set when the
    // animation finishes.
    if (view()->parentWidget())
        view()->setVisible(true);
    m_animation = new QPropertyAnimation(m_opacity, "opacity", this);
    m_animation->setDuration(durationMs);
    m_animation->setStartValue(m_opacity->opacity());
    m_animation->setEndValue(alpha);
    // On finishing, the final alpha is applied again, so a fade to 0 also hides the bar.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] { applyOpacity(m_alpha); });
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SettingBar::applyOpacity(double opacity) {
    if (!m_opacity)
        return;
    m_opacity->setOpacity(opacity);
    // A bar that cannot be seen must not take the list's clicks.
    auto* frame = static_cast<QWidget*>(m_opacity->parent());
    // A bar without a parent widget stays hidden at any opacity, so it never shows as its own
    // window.
    frame->setVisible(opacity > 0 && frame->parentWidget());
    if (opacity > 0)
        frame->raise();
}

void SettingBar::placeIn(int width) {
    // A phone stretches the bar with the screen; a tablet keeps its size.
    const int barWidth = m_idiom == DeviceIdiom::Phone ? width - 2 * nMargin : 308;
    view()->setGeometry(nMargin, -nMargin, barWidth, 60);
}
