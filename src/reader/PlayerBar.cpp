/*
 * Builds the player bar's widgets and keeps them in line with the PlayerBarState that
 * PlayerBarController holds. Presses and slider touches leave as signals that connectTo wires to
 * the controller, and the controller's stateChanged brings each new state back through apply.
 * apply sets images, enabled states, labels, the slider, the progress bar and the timers, then
 * places the widgets again. Placing has two steps: placeTopRow sizes the optional timers row and
 * lays out the slider row, and placeButtons puts the layout's buttons below, shifted down by
 * m_timersRow. The bar also owns the keyboard shortcuts and moves the focus off controls that
 * hide, turn off or fade.
 */
#include "reader/PlayerBar.h"

#include "platform/FocusChain.h"
#include "platform/ImageButton.h"
#include "platform/Images.h"
#include "platform/KeyShortcuts.h"
#include "platform/Localization.h"
#include "platform/MediaSlider.h"
#include "platform/ScreenAction.h"
#include "reader/PlayerBarController.h"
#include "reader/PlayerBarLayout.h"
#include "reader/PlayerBarNames.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTransform>
#include <QVariantAnimation>
#include <cmath>

namespace {

// Slider and progress bar work in thousandths: a state value of 0.25 is set as 250, and 250 is
// reported back as 0.25.
constexpr int kSliderSteps = 1000;
// Height of the bar without the timers row; both size hints add m_timersRow to it.
constexpr int kBarHeight = 75;
constexpr int kTopRowHeight = 28;

// Overlay labels let clicks through to the button below and draw no background, so the button's
// image shows around the text.
QLabel* makeOverlayLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet("background: transparent;");
    return label;
}

} // namespace

PlayerBar::PlayerBar(QWidget* parent) : QWidget(parent) {
    setObjectName("playerBar");
    // Its height is what its rows need, never less.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // One hidden button for each id of the buttons' table; placeButtons later shows only those the
    // current layout places.
    for (const QString& id : PlayerBarLayout::buttonIds()) {
        auto* button = new ImageButton(PlayerBarLayout::firstImage(id), QString(), this);
        button->setObjectName(id + "Button");
        button->setFixedSize(int(PlayerBarLayout::kButtonSize), int(PlayerBarLayout::kButtonSize));
        // The image fills its button: the seconds and the repeat count are drawn over it.
        button->setIconSize(button->size());
        button->setFlat(true);
        button->setCheckable(PlayerBarNames::isToggle(id));
        button->setAccessibleLabel(PlayerBarNames::name(id, m_state));
        button->setShortcutKeys(PlayerBarNames::keys(id));
        button->hide();
        if (button->isCheckable()) {
            // A toggle acts on its flip, whatever flipped it: a click, Space,
            // or a screen reader's toggle action, which emits no click.
            connect(button, &QAbstractButton::toggled, this, [this, id] {
                emit buttonPressed(id);
                // It shows what was decided, not the flip.
                showChecked(id);
            });
        } else {
            connect(button, &QAbstractButton::clicked, this,
                    [this, id] { emit buttonPressed(id); });
        }
        m_buttons.insert(id, button);
    }
    // The rewind buttons carry their seconds as a centred label covering the whole button.
    const QList<std::pair<QString, QString>> rewinds{
        {"rewind5", "5"}, {"rewind10", "10"}, {"rewind20", "20"}};
    for (const auto& [id, seconds] : rewinds) {
        QLabel* label = makeOverlayLabel(seconds, m_buttons[id]);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet("background: transparent; color: white; font-size: 10pt;");
        label->setGeometry(m_buttons[id]->rect());
        label->raise();
    }
    ImageButton* replay = m_buttons["replay"];
    m_replayLabel = makeOverlayLabel("0", replay);
    m_replayLabel->setObjectName("replayLabel");
    m_replayLabel->setStyleSheet(
        "background: transparent; color: black; font-weight: bold; font-size: 10pt;");
    // The repeat count sits at the replay button's lower left: 14 pixels square, its top 18.5
    // pixels above the bottom edge, rounded.
    m_replayLabel->setGeometry(10, int(std::lround(replay->height() - 18.5)), 14, 14);
    m_replayLabel->hide();

    // Made apart from the table's buttons; placeTopRow puts it at the right end of the slider row
    // and addKeys gives it its own entry.
    auto* setting = new ImageButton("playerSetting", QString(), this);
    setting->setObjectName("settingButton");
    setting->setAccessibleLabel(PlayerBarNames::name("setting", m_state));
    setting->setFixedSize(36, kTopRowHeight);
    setting->setIconSize(QSize(kTopRowHeight, kTopRowHeight));
    setting->setFlat(true);
    connect(setting, &QAbstractButton::clicked, this, [this] { emit buttonPressed("setting"); });
    m_buttons.insert("setting", setting);

    m_slider = new MediaSlider(this);
    m_slider->setObjectName("progressSlider");
    m_slider->setAccessibleName(localized("Playing position"));
    m_slider->setRange(0, kSliderSteps);
    // Stays off until a state enables it.
    m_slider->setEnabled(false);
    connect(m_slider, &QSlider::sliderPressed, this, [this] { emit sliderTouchDown(); });
    connect(m_slider, &QSlider::sliderMoved, this,
            [this](int value) { emit sliderValueChanged(double(value) / kSliderSteps); });
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { emit sliderTouchUp(sliderValue()); });
    // The keyboard moves the slider in steps: each step is a whole touch, as
    // a drag is.
    m_slider->setSingleStep(kSliderSteps / 100);
    m_slider->setPageStep(kSliderSteps / 20);
    // Key and page steps arrive here instead of through the drag signals, so each one is reported
    // as a whole touch-down, move and touch-up; sliderPosition already holds the stepped position
    // when this fires. SliderMove is a drag, which the signals above report.
    connect(m_slider, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        const double value = double(m_slider->sliderPosition()) / kSliderSteps;
        emit sliderTouchDown();
        emit sliderValueChanged(value);
        emit sliderTouchUp(value);
    });

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName("progressBar");
    m_progressBar->setAccessibleName(localized("Download progress"));
    m_progressBar->setRange(0, kSliderSteps);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(4);
    m_progressBar->hide();

    m_currentPlayTime = new QLabel("00:00", this);
    m_currentPlayTime->setObjectName("currentPlayTime");
    m_currentPlayTime->setAccessibleDescription(localized("Elapsed"));
    m_totalPlayTime = new QLabel("00:00", this);
    m_totalPlayTime->setObjectName("totalPlayTime");
    m_totalPlayTime->setAccessibleDescription(localized("Length"));

    // The paragraph pause panel, its seconds and a skip button, hidden until a state shows it.
    m_pauseView = new QFrame(this);
    m_pauseView->setObjectName("pauseView");
    m_pauseView->setFrameShape(QFrame::StyledPanel);
    m_pauseView->setAutoFillBackground(true);
    auto* pauseLayout = new QHBoxLayout(m_pauseView);
    pauseLayout->setContentsMargins(6, 0, 6, 0);
    m_pauseSeconds = new QLabel(m_pauseView);
    m_pauseSeconds->setObjectName("pauseSeconds");
    pauseLayout->addWidget(m_pauseSeconds);
    auto* skipPause = new ImageButton("skipPause", QString(), m_pauseView);
    skipPause->setObjectName("skipPauseButton");
    skipPause->setAccessibleLabel(PlayerBarNames::name("skipPause", m_state));
    skipPause->setFlat(true);
    pauseLayout->addWidget(skipPause);
    m_pauseView->hide();

    m_sleepTimerLabel = new QLabel(this);
    m_sleepTimerLabel->setObjectName("sleepTimerLabel");
    m_sleepTimerLabel->setStyleSheet("background: #d3d3d3; border: 1px solid #a9a9a9; "
                                     "border-radius: 3px; padding: 0 3px;");
    m_sleepTimerLabel->hide();

    // The default layout gives the first placement buttons to show; apply replaces it with the
    // controller's.
    m_state.layout = PlayerBarLayout::defaultIds();
    placeTopRow();
    placeButtons();
    addKeys();
}

void PlayerBar::addKeys() {
    // The bar owns the keys, so that they work whichever control has the
    // focus; the window's menu lists every button the bar can show, with its
    // keys, in the order of the buttons' table (those shown take their
    // slots' order there).
    for (const QString& id : PlayerBarLayout::buttonIds()) {
        ImageButton* button = m_buttons[id];
        // The next article only where the layout offers it.
        auto offered = [this, id] {
            return m_state.isEnabled(id) && (id != "next" || m_state.layout.contains(id));
        };
        // The name is asked for each time it is shown, so it follows the current state.
        ScreenAction* action = KeyShortcuts::offer(
            this, button, [this, id] { return PlayerBarNames::name(id, m_state); },
            PlayerBarNames::keys(id),
            [this, id, button, offered] {
                // Checked again when triggered, since the state may have changed since the action
                // was offered.
                if (!offered())
                    return;
                // A toggle flips as its click flips it, so that it shows the decision.
                if (button->isCheckable())
                    button->click();
                else
                    emit buttonPressed(id);
            },
            offered);
        // The article is starred from the keys and the menu, whether or not
        // the layout shows the button.
        if (id == "favorite")
            action->setWorksWhileHidden(true);
    }
    // Right arrow steps the slider from anywhere in the bar; triggerAction emits actionTriggered,
    // so the controller sees a whole touch.
    KeyShortcuts::add(this, {QKeySequence(Qt::Key_Right)}, [this] {
        if (m_slider->isEnabled())
            m_slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    });
    ImageButton* setting = m_buttons["setting"];
    // The button fades out after a while; its action stays.
    KeyShortcuts::offer(
        this, setting, [this] { return PlayerBarNames::name("setting", m_state); }, {},
        [setting] { setting->click(); })
        ->setWorksWhileHidden(true);
}

void PlayerBar::showChecked(const QString& id) {
    ImageButton* button = m_buttons.value(id);
    if (!button || !button->isCheckable())
        return;
    // Blocking keeps setChecked from emitting toggled, which would report a press again and loop
    // back through the controller.
    const QSignalBlocker shownOnly(button);
    button->setChecked(PlayerBarNames::isChecked(id, m_state));
}

PlayerBar::~PlayerBar() = default;

QSize PlayerBar::sizeHint() const {
    // The width is only a preference; the height grows by the timers row while it shows.
    return {640, kBarHeight + m_timersRow};
}

QSize PlayerBar::minimumSizeHint() const {
    // The bar can shrink to any width but not below the height of its rows.
    return {0, kBarHeight + m_timersRow};
}

// While a recording plays the value moves four times a second; the knob is
// drawn again only when that moves it by a pixel (or reaches an end).
void PlayerBar::setSliderValue(int value) {
    const int current = m_slider->value();
    if (value == current)
        return;
    // A slider of width 0 is not laid out yet; then every change is set.
    const int span = m_slider->width();
    const auto pixel = [span](int v) {
        return QStyle::sliderPositionFromValue(0, kSliderSteps, v, std::max(1, span));
    };
    // The ends are always set so the knob reaches them exactly; elsewhere, when several steps
    // share one pixel, a move within that pixel is skipped.
    if (span > 0 && pixel(value) == pixel(current) && value != 0 && value != kSliderSteps)
        return;
    m_slider->setValue(value);
}

double PlayerBar::sliderValue() const {
    return double(m_slider->value()) / kSliderSteps;
}

void PlayerBar::apply(const PlayerBarState& state) {
    // Buttons are placed again only when the layout changed; the top row is placed on every apply
    // because the timers row may appear or go.
    const bool relayout = state.layout != m_state.layout;
    m_state = state;
    // Only the images the state names change; other buttons keep theirs.
    for (auto it = state.images.begin(); it != state.images.end(); ++it)
        if (ImageButton* button = m_buttons.value(it.key()))
            button->setImageName(it.value());
    for (const QString& id : PlayerBarLayout::buttonIds()) {
        ImageButton* button = m_buttons[id];
        button->setEnabled(state.isEnabled(id));
        button->setAccessibleLabel(PlayerBarNames::name(id, state));
        showChecked(id);
    }
    m_replayLabel->setText(state.replayLabel);
    m_replayLabel->setVisible(!state.replayLabelHidden);

    m_currentPlayTime->setText(state.currentPlayTime.isEmpty() ? "00:00" : state.currentPlayTime);
    m_totalPlayTime->setText(state.totalPlayTime.isEmpty() ? "00:00" : state.totalPlayTime);
    m_slider->setEnabled(state.sliderEnabled);
    m_slider->setDuration(state.lengthSeconds);
    // While the knob is held the state's value is not applied, so the knob does not jump back
    // under the finger.
    if (!m_slider->isSliderDown())
        setSliderValue(int(std::lround(std::clamp(state.sliderValue, 0.0, 1.0) * kSliderSteps)));
    // Below full opacity the slider's opacity effect is reused or made; at full opacity it is
    // removed.
    if (state.sliderOpacity < 1.0) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_slider->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_slider);
            m_slider->setGraphicsEffect(effect);
        }
        effect->setOpacity(state.sliderOpacity);
    } else {
        m_slider->setGraphicsEffect(nullptr);
    }
    m_progressBar->setVisible(!state.progressBarHidden);
    m_progressBar->setValue(
        int(std::lround(std::clamp(state.progressValue, 0.0, 1.0) * kSliderSteps)));

    m_pauseSeconds->setText(state.pauseSeconds);
    m_pauseView->setVisible(!state.pauseViewHidden);
    m_sleepTimerLabel->setText(state.sleepTimerLabel);
    m_sleepTimerLabel->setVisible(!state.sleepTimerLabelHidden);
    setSettingButtonFaded(state.settingButtonFaded);
    placeTopRow();
    if (relayout)
        placeButtons();
    if (m_focusStandIn && isFocusStop(m_buttons["play"])) {
        if (window()->focusWidget() == m_focusStandIn)
            m_buttons["play"]->setFocus(Qt::OtherFocusReason);
        m_focusStandIn = nullptr;
    }
}

// A focus stop lies inside the bar, would be shown, is enabled and takes Tab focus; the setting
// button stops counting once it fades.
bool PlayerBar::isFocusStop(const QWidget* widget) const {
    return widget && isAncestorOf(widget) && widget->isVisibleTo(this) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           !(widget == m_buttons["setting"] && m_settingFaded);
}

// Play is the focus home; when it cannot take the focus, the first control in reading order that
// can stands in and is remembered so apply can hand the focus back to play.
QWidget* PlayerBar::focusHome() {
    ImageButton* play = m_buttons["play"];
    if (isFocusStop(play))
        return play;
    const QList<QWidget*> order = FocusChain::readingOrder(this);
    for (QWidget* widget : order)
        if (isFocusStop(widget)) {
            m_focusStandIn = widget;
            return widget;
        }
    return nullptr;
}

bool PlayerBar::passFocusOn(const QWidget* control) {
    QWidget* home = focusHome();
    // False when there is nowhere else to go, and the focus stays where it is.
    if (!home || home == control)
        return false;
    home->setFocus(Qt::OtherFocusReason);
    return true;
}

bool PlayerBar::focusNextPrevChild(bool next) {
    // Qt asks this when the focused control hides or turns off, before it
    // moves the focus on by itself.
    QWidget* focus = window()->focusWidget();
    // Only a focused control of this bar that can no longer hold the focus is handled here;
    // everything else goes through Qt's own Tab order.
    if (focus && isAncestorOf(focus) && !isFocusStop(focus) && passFocusOn(focus))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void PlayerBar::connectTo(PlayerBarController& controller) {
    connect(this, &PlayerBar::buttonPressed, &controller, &PlayerBarController::pressButton);
    connect(this, &PlayerBar::sliderTouchDown, &controller, &PlayerBarController::sliderTouchDown);
    connect(this, &PlayerBar::sliderValueChanged, &controller,
            &PlayerBarController::sliderValueChanged);
    connect(this, &PlayerBar::sliderTouchUp, &controller, &PlayerBarController::sliderTouchUp);
    connect(&controller, &PlayerBarController::stateChanged, this,
            [this, &controller] { apply(controller.state()); });
    connect(&controller, &PlayerBarController::spin, this, &PlayerBar::spin);
    // Applied once now, since stateChanged only brings later changes.
    apply(controller.state());
}

void PlayerBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTopRow();
    placeButtons();
}

void PlayerBar::placeButtons() {
    // Placements are worked out for the bar without its timers row, so each placed button moves
    // down by m_timersRow; buttons left out are hidden.
    const QMap<QString, QRectF> placed = PlayerBarLayout::placements(m_state.layout, width());
    for (const QString& id : PlayerBarLayout::buttonIds()) {
        ImageButton* button = m_buttons[id];
        const auto it = placed.find(id);
        if (it == placed.end()) {
            button->hide();
            continue;
        }
        button->move(int(std::lround(it->x())), int(std::lround(it->y())) + m_timersRow);
        button->show();
    }
}

int PlayerBar::timersRowHeight() const {
    // The row is as tall as its taller visible part plus 2 pixels, and 0 when neither shows;
    // isVisibleTo counts them even while the bar itself is hidden.
    int height = 0;
    if (m_sleepTimerLabel->isVisibleTo(this))
        height = std::max(height, m_sleepTimerLabel->sizeHint().height());
    if (m_pauseView->isVisibleTo(this))
        height = std::max(height, m_pauseView->sizeHint().height());
    return height > 0 ? height + 2 : 0;
}

void PlayerBar::placeTopRow() {
    // The sleep countdown and the paragraph pause get a row of their own
    // above the slider while they run: over the slider they hid its start,
    // its handle or its middle.
    const int top = timersRowHeight();
    const int w = width();
    const int labelWidth = 44;
    ImageButton* setting = m_buttons["setting"];
    setting->move(w - setting->width() - 4, top);
    m_currentPlayTime->setGeometry(4, top, labelWidth, kTopRowHeight);
    const int sliderLeft = 4 + labelWidth + 4;
    // For a 640-wide bar and the 36-wide setting button the slider runs from 52 to 640 - 36 - 8 -
    // 44 - 4 = 548, so 496 wide, and the length label starts at 552.
    const int sliderRight = w - setting->width() - 8 - labelWidth - 4;
    const int sliderWidth = std::max(0, sliderRight - sliderLeft);
    m_slider->setGeometry(sliderLeft, top, sliderWidth, kTopRowHeight - 6);
    m_progressBar->setGeometry(sliderLeft, top + kTopRowHeight - 6, sliderWidth, 4);
    m_totalPlayTime->setGeometry(sliderRight + 4, top, labelWidth, kTopRowHeight);
    m_sleepTimerLabel->resize(m_sleepTimerLabel->sizeHint());
    // The sleep label is centred in the timers row, at least 1 pixel below the top.
    m_sleepTimerLabel->move(sliderLeft, std::max(1, (top - m_sleepTimerLabel->height()) / 2));
    m_pauseView->resize(m_pauseView->sizeHint());
    // The pause panel ends where the slider ends but never starts left of it, nor over a shown
    // sleep label, keeping a 5-pixel gap after it.
    int pauseLeft = std::max(sliderLeft, sliderRight - m_pauseView->width());
    if (m_sleepTimerLabel->isVisibleTo(this))
        pauseLeft = std::max(pauseLeft, m_sleepTimerLabel->geometry().right() + 5);
    m_pauseView->move(pauseLeft, 1);
    // A new row height changes the bar's height hint and moves every button, so the parent is told
    // and the buttons are placed again.
    if (top != m_timersRow) {
        m_timersRow = top;
        updateGeometry();
        placeButtons();
    }
}

void PlayerBar::setSettingButtonFaded(bool faded) {
    // Repeats of the same state start or undo nothing, so apply can pass it on every change.
    if (faded == m_settingFaded)
        return;
    m_settingFaded = faded;
    ImageButton* setting = m_buttons["setting"];
    // A running fade is stopped first; stopping emits no finished(), so it cannot hide the button
    // after it is shown again.
    if (m_fade)
        m_fade->stop();
    if (!faded) {
        setting->setGraphicsEffect(nullptr);
        setting->show();
        return;
    }
    // A keyboard user on the shortcut is not left on a control fading away.
    if (window()->focusWidget() == setting)
        passFocusOn(setting);
    // The fade takes the opacity from 1 to 0 over one second and then hides the button, which also
    // takes it out of the Tab order.
    auto* effect = new QGraphicsOpacityEffect(setting);
    effect->setOpacity(1.0);
    setting->setGraphicsEffect(effect);
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setDuration(1000);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QPropertyAnimation::finished, setting, &QWidget::hide);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Turns the button's image counter-clockwise by up to 5 radians, about four fifths of a turn, over
// half a second, then puts back the unturned image.
void PlayerBar::spin(const QString& id) {
    ImageButton* button = m_buttons.value(id);
    if (!button)
        return;
    // Without an image for the button nothing spins.
    const QIcon icon = Images::icon(button->imageName());
    if (icon.isNull())
        return;
    // Each step turns the original pixmap, not the previous frame, so rounding does not build up.
    const QPixmap original = icon.pixmap(button->iconSize());
    auto* animation = new QVariantAnimation(button);
    animation->setDuration(500);
    animation->setStartValue(0.0);
    animation->setEndValue(-5.0);
    QPointer<ImageButton> target(button);
    connect(animation, &QVariantAnimation::valueChanged, button,
            [target, original](const QVariant& radians) {
                QTransform turn;
                turn.rotateRadians(radians.toDouble());
                target->setIcon(QIcon(original.transformed(turn, Qt::SmoothTransformation)));
            });
    connect(animation, &QVariantAnimation::finished, button,
            [target] { target->setIcon(Images::icon(target->imageName())); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
