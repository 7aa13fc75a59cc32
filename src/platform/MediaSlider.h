#pragma once

#include <QSlider>

// The position slider of a recording or a movie, lying horizontally.
//
// A click on its track puts the knob where it was clicked, as a touch
// does, and reports a press there and a release (sliderPressed,
// sliderReleased), as a drag of the knob does; a page step towards the
// click would land far from where a person aimed.
//
// Screen readers read its value as the time the knob stands for: seconds
// from the start, from 0 to the length given by setDuration(), with the
// time as text ("1:05") and, as its description, the time of the length
// ("1:05 of 3:20"); until the length is known, as no time at all (an empty
// range, no text, no description). Setting the value through them moves the
// knob as a touch at that place does (touchAt()), once there is a length.
class MediaSlider : public QSlider {
    Q_OBJECT
public:
    explicit MediaSlider(QWidget* parent = nullptr);

    // The length the whole track stands for, in seconds; 0 while unknown.
    void setDuration(double seconds);
    double duration() const { return m_duration; }
    // The time `value` stands for, in seconds.
    double secondsAt(int value) const;

    // Moves the knob to `value` as a press, a move and a release there do:
    // sliderPressed, sliderMoved, sliderReleased.
    void touchAt(int value);

    // "m:ss", or "h:mm:ss" from an hour on; a negative time reads as 0.
    static QString timeText(double seconds);

private:
    double m_duration = 0;
};
