/*
 * Extends the slider so a left click jumps to its place, and gives it an accessible value in
 * seconds. Its integer steps map linearly onto the length set by setDuration. The accessible
 * interface reads times through secondsAt and timeText. Values that screen readers set go back
 * through touchAt, which emits the same signals as a real press and release. The interface factory
 * is installed once, when the first slider is built.
 */
#include "platform/MediaSlider.h"

#include "platform/Localization.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QProxyStyle>
#include <algorithm>
#include <cmath>

namespace {

class JumpToClickStyle : public QProxyStyle {
public:
    // Returning the left button for SH_Slider_AbsoluteSetButtons makes a left click set the
    // position directly instead of paging.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Qt's own slider interface reads the raw steps of the track (0 to 1000), a
// number that is no time; until the length is known this one reads none.
class MediaSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit MediaSliderAccessible(MediaSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider) {}

    MediaSlider* slider() const { return static_cast<MediaSlider*>(object()); }

    // Exposing the value interface lets screen readers query currentValue, maximumValue and the
    // step size below.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        // At 325 seconds, the value text is "5:25".
        if (type == QAccessible::Value)
            return timed() ? MediaSlider::timeText(slider()->secondsAt(slider()->value()))
                           : QString();
        // The time with the length: over AT-SPI the value reaches a screen
        // reader only as a number, the description as text.
        if (type == QAccessible::Description && timed() &&
            slider()->accessibleDescription().isEmpty())
            return LocalizedFormat("%@ of %@",
                                   MediaSlider::timeText(slider()->secondsAt(slider()->value())),
                                   MediaSlider::timeText(slider()->duration()));
        return QAccessibleWidget::text(type);
    }

    // An empty range of seconds while the length is unknown: the interface
    // stays, as screen readers keep the interfaces they were first told of.
    QVariant currentValue() const override {
        return timed() ? slider()->secondsAt(slider()->value()) : 0.0;
    }
    QVariant maximumValue() const override { return timed() ? slider()->duration() : 0.0; }
    QVariant minimumValue() const override { return 0.0; }
    // This is the seconds one single step covers: a 0–1000 track with a 200 s length and single
    // step 1 gives 0.2 s.
    QVariant minimumStepSize() const override {
        if (!timed())
            return 0.0;
        return slider()->secondsAt(slider()->minimum() + slider()->singleStep()) -
               slider()->secondsAt(slider()->minimum());
    }

    void setCurrentValue(const QVariant& value) override {
        MediaSlider* s = slider();
        if (!s->isEnabled() || !timed())
            return;
        // timed() guarantees a positive length, so the division is safe. With a 200 s length and a
        // 0–1000 range, 50 s gives share 0.25, which lands on step 250.
        const double share = std::clamp(value.toDouble() / s->duration(), 0.0, 1.0);
        s->touchAt(s->minimum() + int(std::lround(share * (s->maximum() - s->minimum()))));
    }

private:
    // A length of 0 means unknown; setDuration turns negative lengths into 0.
    bool timed() const { return slider()->duration() > 0; }
};

// Other objects get null, so Qt falls back to its own interfaces for them.
QAccessibleInterface* sliderFactory(const QString&, QObject* object) {
    if (auto* slider = qobject_cast<MediaSlider*>(object))
        return new MediaSliderAccessible(slider);
    return nullptr;
}

} // namespace

MediaSlider::MediaSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // The function-local static runs the installation once per process.
    static const bool installed = [] {
        QAccessible::installFactory(sliderFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The style is parented to the slider because setStyle does not take ownership; it is deleted
    // with the slider.
    auto* style = new JumpToClickStyle;
    style->setParent(this);
    setStyle(style);
}

void MediaSlider::setDuration(double seconds) {
    m_duration = std::max(0.0, seconds);
}

double MediaSlider::secondsAt(int value) const {
    // An empty or inverted range reads as 0 instead of dividing by zero.
    const int span = maximum() - minimum();
    if (span <= 0)
        return 0;
    // Out-of-range values are clamped first: on 0–1000 with a 200 s length, 250 gives 50 s and
    // 1200 gives 200 s.
    return m_duration * double(std::clamp(value, minimum(), maximum()) - minimum()) / span;
}

void MediaSlider::touchAt(int value) {
    // While the slider is down, setSliderPosition emits sliderMoved. Releasing it emits
    // sliderReleased and commits the position as the value.
    setSliderDown(true);
    setSliderPosition(value);
    setSliderDown(false);
}

QString MediaSlider::timeText(double seconds) {
    // Non-finite and negative times read as 0, and fractions are floored: 59.9 gives "0:59" and
    // 3725 gives "1:02:05".
    const qint64 whole = std::isfinite(seconds) ? qint64(std::max(0.0, std::floor(seconds))) : 0;
    if (whole >= 3600)
        return QString("%1:%2:%3")
            .arg(whole / 3600)
            .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(whole % 60, 2, 10, QLatin1Char('0'));
    return QString("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}
