#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a logout, `kill`), SIGINT and SIGHUP as a request to quit that
// arrives through the event loop: the handler only writes the signal's
// number to a pipe, and the main thread reads it and emits
// quitRequested(), so that the application leaves by its usual quit path
// instead of ending where it stands. One instance at a time; the default
// handling comes back when it goes.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers are in place (false when the pipe could not be made).
    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void quitRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
