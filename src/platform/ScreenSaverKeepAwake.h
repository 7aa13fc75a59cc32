#pragma once

#include "platform/PlatformServices.h"

#include <QDBusConnection>
#include <QObject>
#include <optional>

// Keeps the screen from locking through org.freedesktop.ScreenSaver on the
// session bus: Inhibit while the idle timer is disabled, UnInhibit after.
// Calls are asynchronous; requests made while one is under way are settled
// when it answers. Without a bus or a screen saver service the state is only
// kept: nothing fails.
class ScreenSaverKeepAwake : public QObject, public KeepAwake {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

    explicit ScreenSaverKeepAwake(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);
    ~ScreenSaverKeepAwake() override;

    void setIdleTimerDisabled(bool disabled) override;
    bool idleTimerDisabled() const override { return m_disabled; }
    // Whether the screen saver holds an inhibition of ours now.
    bool isInhibited() const { return m_cookie.has_value(); }

signals:
    // A call to the screen saver was answered (for tests and logs).
    void settled();

private:
    void sync();

    QDBusConnection m_bus;
    bool m_disabled = false;
    bool m_callRunning = false;
    bool m_inhibitFailed = false;
    std::optional<uint> m_cookie;
};
