#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

// The desktop's notification service (org.freedesktop.Notifications) as a
// test offers it on a private bus: it keeps what it was asked to show, and
// sends the signals with which the user answers.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr uint kFirstId = 101;

    struct Shown {
        QString app, summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Shown> shown;
    // Called with the id of a notification about to be answered, before the
    // answer leaves: a service that closes a notification at once sends its
    // signals ahead of the answer that names it.
    std::function<void(uint id)> beforeAnswer;

    // Offers the service on `bus`.
    bool registerOn(QDBusConnection bus) {
        return bus.registerService(kService) &&
               bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
    }

    // The user opens notification `id` (its default action).
    static void sendActionInvoked(QDBusConnection bus, uint id) {
        auto signal = QDBusMessage::createSignal(kPath, kService, "ActionInvoked");
        signal << id << QString("default");
        bus.send(signal);
    }
    // The notification `id` goes away (2: dismissed by the user).
    static void sendClosed(QDBusConnection bus, uint id, uint reason = 2) {
        auto signal = QDBusMessage::createSignal(kPath, kService, "NotificationClosed");
        signal << id << reason;
        bus.send(signal);
    }

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        Q_UNUSED(replaces)
        Q_UNUSED(icon)
        Q_UNUSED(timeout)
        shown << Shown{app, summary, body, actions, hints};
        const uint id = kFirstId + uint(shown.size()) - 1;
        if (beforeAnswer)
            beforeAnswer(id);
        return id;
    }
};
