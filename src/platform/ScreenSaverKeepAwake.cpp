/*
 * Mirrors the wanted idle state onto the screen saver one D-Bus call at a time: sync() sends
 * Inhibit or UnInhibit when the state and the held cookie disagree, and each answer runs sync()
 * again, so changes made while a call ran are sent afterwards.
 */
#include "platform/ScreenSaverKeepAwake.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

ScreenSaverKeepAwake::ScreenSaverKeepAwake(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {}

ScreenSaverKeepAwake::~ScreenSaverKeepAwake() {
    // The service also drops an inhibition when our connection closes.
    if (m_cookie && m_bus.isConnected()) {
        auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
        message << *m_cookie;
        m_bus.call(message, QDBus::NoBlock);
    }
}

void ScreenSaverKeepAwake::setIdleTimerDisabled(bool disabled) {
    m_disabled = disabled;
    // A new request clears the failure mark so that Inhibit is tried again.
    m_inhibitFailed = false;
    sync();
}

void ScreenSaverKeepAwake::sync() {
    if (m_callRunning || !m_bus.isConnected())
        return;
    QDBusMessage message;
    const bool inhibit = m_disabled && !m_cookie;
    if (inhibit && !m_inhibitFailed) {
        message = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
        const QString name = QCoreApplication::applicationName();
        message << (name.isEmpty() ? QStringLiteral("Quillory") : name)
                << QStringLiteral("Reading or listening");
    } else if (!m_disabled && m_cookie) {
        message = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
        message << *m_cookie;
        // The cookie goes before the answer, so isInhibited() turns false at once.
        m_cookie.reset();
    } else {
        return;
    }
    m_callRunning = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, inhibit](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                m_callRunning = false;
                // After a failed Inhibit the next sync() sees disabled set, no cookie and the
                // failure mark, and returns, ending the loop. If the state was turned back while
                // Inhibit ran, the cookie arrives and the following sync() sends UnInhibit.
                if (inhibit) {
                    QDBusPendingReply<uint> reply = *w;
                    if (reply.isError())
                        m_inhibitFailed = true; // no screen saver: keep the state only
                    else
                        m_cookie = reply.value();
                }
                emit settled();
                sync();
            });
}
