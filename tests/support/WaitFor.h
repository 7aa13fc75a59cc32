#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// How long a test waits for a real web page, process, bus or server to answer.
// The whole suite runs in parallel, so a page that takes a second alone can
// take many more on a loaded machine; a passing test never waits this out.
constexpr int kPatientWaitMs = 60000;

// Runs the event loop until `done` answers true or `ms` have passed (for
// replies of real servers and web pages, never for timers); answers `done`.
template <typename Predicate> bool waitFor(Predicate done, int ms = kPatientWaitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
