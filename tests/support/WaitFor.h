#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// Runs the event loop until `done` answers true or `ms` have passed (for
// replies of real servers and web pages, never for timers); answers `done`.
template <typename Predicate> bool waitFor(Predicate done, int ms = 20000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
