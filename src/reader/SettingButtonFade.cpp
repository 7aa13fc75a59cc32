/*
 * Runs one single-shot timer: start() clears the faded flag and restarts it, its timeout sets the
 * flag, and both emit changed().
 */
#include "reader/SettingButtonFade.h"

#include "platform/Timer.h"

SettingButtonFade::SettingButtonFade(Clock& clock, QObject* parent)
    : QObject(parent), m_timer(std::make_unique<Timer>(clock)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(kShowMilliseconds);
    connect(m_timer.get(), &Timer::timeout, this, [this] {
        m_faded = true;
        emit changed();
    });
}

SettingButtonFade::~SettingButtonFade() = default;

void SettingButtonFade::start() {
    m_faded = false;
    m_timer->start();
    emit changed();
}

void SettingButtonFade::stop() {
    // The faded flag is left as it is, so a button stopped mid-show stays shown.
    m_timer->stop();
}

bool SettingButtonFade::isRunning() const {
    return m_timer->isActive();
}
