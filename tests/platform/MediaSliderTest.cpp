/*
 * Checks that MediaSlider jumps straight to a clicked track position as one press and release, and
 * that it reports its value to accessibility as a time once a duration is set. It also checks how
 * seconds are written as m:ss or h:mm:ss. The fixture sets a 0 to 1000 range, makes the slider 400
 * px wide and shows it, so clicks and style metrics act on a laid-out widget.
 */
#include "platform/MediaSlider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Slider steps across the track. After setDuration(200), a value of 325 reads as 325 / 1000 × 200
// = 65 seconds.
constexpr int kSteps = 1000;

class MediaSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        slider.setRange(0, kSteps);
        slider.resize(400, 30);
        slider.show();
    }

    // Where the knob's middle stands at `share` of the track.
    QPoint placeOf(double share) const {
        // The style places the knob's left edge within the width minus the knob's length, so that
        // length is taken off before mapping and half of it is added back. At share 0.5 the edge
        // is at 500 / 1000 of (400 − handle).
        const int handle = slider.style()->pixelMetric(QStyle::PM_SliderLength, nullptr, &slider);
        const int x = QStyle::sliderPositionFromValue(0, kSteps, int(std::lround(share * kSteps)),
                                                      slider.width() - handle);
        return {x + handle / 2, slider.height() / 2};
    }

    // Returns null when the slider has no accessible interface or that interface has no value
    // part.
    QAccessibleValueInterface* valueOf() {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&slider);
        return face ? face->valueInterface() : nullptr;
    }

    MediaSlider slider;
};

} // namespace

TEST_F(MediaSliderTest, AClickOnTheTrackLandsWhereItWasClickedAsOneTouch) {
    // 0.3 comes after 0.9, so the last click lands behind the knob rather than ahead of it.
    for (const double share : {0.1, 0.49, 0.9, 0.3}) {
        QSignalSpy pressed(&slider, &QSlider::sliderPressed);
        QSignalSpy released(&slider, &QSlider::sliderReleased);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, placeOf(share));
        // The tolerance is 10 steps, one per cent of the track, which allows for pixel rounding in
        // placeOf.
        EXPECT_NEAR(slider.value(), share * kSteps, kSteps / 100.0) << share;
        EXPECT_EQ(pressed.size(), 1) << share;
        EXPECT_EQ(released.size(), 1) << share;
        EXPECT_FALSE(slider.isSliderDown());
    }
}

TEST_F(MediaSliderTest, ScreenReadersReadAndSetTheValueAsATime) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Slider);
    QAccessibleValueInterface* value = valueOf();
    ASSERT_NE(value, nullptr);

    // Before the length is known there is no time to read: no track steps
    // passed off as one.
    slider.setValue(325);
    // With no duration, every reading is zero and both texts are empty, whatever the step value
    // is.
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 0);
    EXPECT_EQ(face->text(QAccessible::Value), "");
    EXPECT_EQ(face->text(QAccessible::Description), "");
    // Setting a time without a duration is ignored, so the value stays at 325.
    value->setCurrentValue(10.0);
    EXPECT_EQ(slider.value(), 325) << "no time to go to";

    // A single step of 10 becomes 10 / 1000 × 200 = 2 seconds as the minimum step size.
    slider.setDuration(200);
    slider.setSingleStep(10);
    // 325 of 1000 steps of 200 s is 65 s, written "1:05". The full length of 200 s is written
    // "3:20".
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 65);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 200);
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 2);
    EXPECT_EQ(face->text(QAccessible::Value), "1:05");
    EXPECT_EQ(face->text(QAccessible::Description), "1:05 of 3:20");

    // Setting it is a touch at that time, as the player follows a drag.
    QSignalSpy pressed(&slider, &QSlider::sliderPressed);
    QSignalSpy moved(&slider, &QSlider::sliderMoved);
    QSignalSpy released(&slider, &QSlider::sliderReleased);
    // 150 s of 200 maps to 750 steps, with exactly one press, one move and one release.
    value->setCurrentValue(150.0);
    EXPECT_EQ(slider.value(), 750);
    EXPECT_EQ(pressed.size(), 1);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(released.size(), 1);
    EXPECT_EQ(face->text(QAccessible::Value), "2:30");
    EXPECT_EQ(face->text(QAccessible::Description), "2:30 of 3:20");
    // 900 s is past the 200 s length, so the value stops at the top step, 1000.
    value->setCurrentValue(900.0);
    EXPECT_EQ(slider.value(), kSteps) << "kept on the track";

    // While disabled, the value does not change and no further release is sent.
    slider.setEnabled(false);
    value->setCurrentValue(10.0);
    EXPECT_EQ(slider.value(), kSteps) << "a disabled slider does not move";
    // Both releases came from the two accepted settings at 150 s and 900 s.
    EXPECT_EQ(released.size(), 2);
}

TEST(MediaSliderText, TimesReadAsMinutesAndSeconds) {
    // Fractions of a second are dropped, so 0.99 reads "0:00" and 599.5 reads "9:59". Hours appear
    // from 3600. Negative times and NaN read "0:00".
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},       {0.99, "0:00"},    {65, "1:05"},
        {599.5, "9:59"},   {3599.9, "59:59"}, {3600, "1:00:00"},
        {3725, "1:02:05"}, {-3, "0:00"},      {std::nan(""), "0:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(MediaSlider::timeText(seconds), text) << seconds;
}
