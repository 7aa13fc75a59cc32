/*
 * Keeps the filter bar's target alpha and reports each change through alphaChanged with its
 * animation length. Pulls, filter changes and the single-shot timer drive it; m_held, set only by
 * filterChanged, stops both the timed fade-out and the push-up hide while a filter is on. Showing
 * the bar while not held arms the timer.
 */
#include "browse/FilterBarFader.h"

#include "platform/Timer.h"

FilterBarFader::FilterBarFader(Clock& clock, QObject* parent)
    : QObject(parent), m_fadeOutTimer(std::make_unique<Timer>(clock)) {
    m_fadeOutTimer->setSingleShot(true);
    m_fadeOutTimer->setInterval(kFadeOutDelayMs);
    connect(m_fadeOutTimer.get(), &Timer::timeout, this, &FilterBarFader::onFadeOutTimer);
}

FilterBarFader::~FilterBarFader() = default;

bool FilterBarFader::isFadeOutArmed() const {
    return m_fadeOutTimer->isActive();
}

void FilterBarFader::filterChanged(bool filtering) {
    m_held = filtering;
    if (!filtering) {
        armFadeOut();
        return;
    }
    m_fadeOutTimer->stop();
    if (m_alpha < kShownAlpha)
        setAlpha(kShownAlpha, kFadeInMs);
}

void FilterBarFader::onFadeOutTimer() {
    if (m_alpha > 0 && !m_held)
        setAlpha(0.0, kFadeOutMs);
}

void FilterBarFader::dragged(int offset) {
    // With the threshold at 50, an offset of -60 shows the bar, 60 hides it, and anything from -50
    // to 50 changes nothing.
    if (offset < -kDragThreshold) {
        if (m_alpha < kShownAlpha) {
            setAlpha(kShownAlpha, kFadeInMs);
            if (!m_held)
                armFadeOut();
        }
    } else if (offset > kDragThreshold && !m_held) {
        if (m_alpha >= kShownAlpha) {
            setAlpha(0.0, kFadeOutMs);
            // A bar hidden by a push keeps no fade-out pending.
            m_fadeOutTimer->stop();
        }
    }
}

void FilterBarFader::hideNow() {
    setAlpha(0.0, 0);
}

void FilterBarFader::setAlpha(double alpha, int durationMs) {
    m_alpha = alpha;
    emit alphaChanged(alpha, durationMs);
}

void FilterBarFader::armFadeOut() {
    // One timer, restarted: the bar stays for the full delay after the last
    // change, not until an earlier timer runs out.
    m_fadeOutTimer->start();
}
