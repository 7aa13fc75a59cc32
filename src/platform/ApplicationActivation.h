#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>
#include <functional>

// The running application on the session bus, as "com.quillory.Quillory"
// with the Activate call of org.freedesktop.Application. The reminder-only
// mode learns from the name that the application runs (and leaves the
// reminder to it), and brings it forward through Activate. Without a bus, or
// with the name taken by another instance, registering answers false and
// nothing else happens. Activate arrives on the main thread.
class ApplicationActivation : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    static constexpr const char* kService = "com.quillory.Quillory";
    static constexpr const char* kPath = "/com/quillory/Quillory";
    static constexpr const char* kInterface = "org.freedesktop.Application";

    explicit ApplicationActivation(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);
    ~ApplicationActivation() override;

    bool registerService();
    bool isRegistered() const { return m_registered; }

    // Whether an instance owns the name on `bus`.
    static bool isRunning(const QDBusConnection& bus);
    // Asks the running instance to come forward; false when none answered.
    static bool activateRunning(const QDBusConnection& bus);

    // Called for each Activate.
    std::function<void()> activated;

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};
