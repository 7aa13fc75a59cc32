#pragma once

#include <QObject>
#include <memory>

class Clock;
class Timer;

// When the home screen's filter bar shows and hides. It is hidden (alpha 0)
// until the list is pulled down, then shown (alpha 0.9) until 5 seconds after
// the last filter change or pull, or until the list is pushed up. `alpha()` is
// the value the bar is at or animating to; every change is reported with the
// animation's length. While a filter other than "all" is on, the bar stays
// shown, so that the reason for a short (or empty) list stays in sight.
// Main thread; the fade-out runs on `clock`.
class FilterBarFader : public QObject {
    Q_OBJECT
public:
    static constexpr double kShownAlpha = 0.9;
    static constexpr qint64 kFadeOutDelayMs = 5000;
    static constexpr int kFadeInMs = 500;
    static constexpr int kFadeOutMs = 800;
    // Drags are reported only beyond this many points either way.
    static constexpr int kDragThreshold = 50;

    explicit FilterBarFader(Clock& clock, QObject* parent = nullptr);
    ~FilterBarFader() override;

    double alpha() const { return m_alpha; }
    bool isFadeOutArmed() const;

    // The filter changed: back to "all", the bar fades out 5 seconds from
    // now; to another filter (`filtering`), it shows and stays.
    void filterChanged(bool filtering = false);
    bool isHeld() const { return m_held; }
    // The fade-out timer fired.
    void onFadeOutTimer();
    // The list is dragged to the vertical content offset `offset` (negative:
    // pulled down past the top).
    void dragged(int offset);
    // The screen is about to disappear: hidden at once.
    void hideNow();

signals:
    // The bar goes to `alpha` in `durationMs` (0: at once).
    void alphaChanged(double alpha, int durationMs);

private:
    void setAlpha(double alpha, int durationMs);
    void armFadeOut();

    double m_alpha = 0.0;
    bool m_held = false;
    std::unique_ptr<Timer> m_fadeOutTimer;
};
