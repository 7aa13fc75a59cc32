/*
 * Checks addresses by scheme and shape, then opens them either directly through QDesktopServices
 * or, for the reporting calls, by running the launcher as a QProcess. Each launch pairs the
 * process with a one-shot Timer and is kept in m_running. Whichever comes first (the timer running
 * out, the process finishing, or the process failing to start) calls the shared finish step, which
 * removes the launch, lets the process go and reports once. The destructor clears pending launches
 * without reporting. RecordingUrlOpener applies the same address checks and only records the
 * addresses.
 */
#include "platform/UrlOpener.h"

#include "platform/Timer.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <memory>

bool UrlOpener::isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

bool UrlOpener::isMailAddress(const QUrl& url) {
    // A mailto address carrying a host or user info is refused, while "mailto:?subject=Hi" passes
    // because it has a query.
    return url.isValid() && url.scheme().toLower() == "mailto" && url.host().isEmpty() &&
           url.userInfo().isEmpty() && (!url.path().isEmpty() || url.hasQuery());
}

void UrlOpener::openUrlAndReport(const QUrl& url, Outcome done) {
    // The base class reports at once, before returning, with openUrl's own answer.
    done(openUrl(url));
}

void UrlOpener::openMailUrlAndReport(const QUrl& url, Outcome done) {
    done(openMailUrl(url));
}

DesktopUrlOpener::DesktopUrlOpener(Clock& clock, QString launcher)
    : m_clock(clock), m_launcher(std::move(launcher)) {}

DesktopUrlOpener::DesktopUrlOpener(Clock& clock)
    : DesktopUrlOpener(clock, QStandardPaths::findExecutable("xdg-open")) {}

namespace {

// The launcher goes on by itself, reporting to nobody, and is not killed:
// it may be running the browser.
void letGo(QProcess* process) {
    // Dropping every connection removes the finish and error handlers, so a late exit reports
    // nothing; the process then deletes itself when it finishes.
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

} // namespace

DesktopUrlOpener::~DesktopUrlOpener() {
    // Pending launches are torn down without calling their outcome, so no report can come after
    // the opener is gone; each timer is stopped before it is deleted.
    for (Launch* launch : std::as_const(m_running)) {
        launch->taken->stop();
        delete launch->taken;
        if (launch->process)
            letGo(launch->process);
        delete launch;
    }
}

bool DesktopUrlOpener::openMailUrl(const QUrl& url) {
    if (!isMailAddress(url))
        return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    if (!isWebAddress(url))
        return false;
    return QDesktopServices::openUrl(url);
}

void DesktopUrlOpener::openUrlAndReport(const QUrl& url, Outcome done) {
    if (!isWebAddress(url))
        return done(false);
    launch(url, std::move(done));
}

void DesktopUrlOpener::openMailUrlAndReport(const QUrl& url, Outcome done) {
    if (!isMailAddress(url))
        return done(false);
    launch(url, std::move(done));
}

void DesktopUrlOpener::launch(const QUrl& url, Outcome done) {
    // Without a launcher, the toolkit's answer is reported at once, before launch returns.
    if (m_launcher.isEmpty())
        return done(QDesktopServices::openUrl(url));
    // No parent: a launcher still running when the application quits is
    // left running, not killed with its owner.
    auto* process = new QProcess;
    process->setProgram(m_launcher);
    // The address is passed to the launcher as a single, fully encoded argument.
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto* launch = new Launch{process, new Timer(m_clock)};
    m_running << launch;
    // All three handlers share the outcome, and std::exchange empties it on first use, so it runs
    // at most once.
    auto report = std::make_shared<Outcome>(std::move(done));
    auto finish = [this, launch, report](bool opened) {
        // A launch that has already finished is gone from m_running, so a second signal for it
        // returns here.
        if (!m_running.removeOne(launch))
            return;
        launch->taken->stop();
        // deleteLater, not delete, because finish may be running inside this timer's own timeout.
        launch->taken->deleteLater();
        if (launch->process)
            letGo(launch->process);
        delete launch;
        if (Outcome reportOnce = std::exchange(*report, nullptr))
            reportOnce(opened);
    };
    launch->taken->setSingleShot(true);
    // A launcher still running when the timer runs out counts as having handed the address on.
    QObject::connect(launch->taken, &Timer::timeout, launch->taken, [finish] { finish(true); });
    QObject::connect(process, &QProcess::finished, process,
                     [finish, process](int code, QProcess::ExitStatus status) {
                         // Only a normal exit with code 0 counts as opened; a crash or a nonzero
                         // code reports false.
                         finish(status == QProcess::NormalExit && code == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [finish, process](QProcess::ProcessError error) {
                         // After other errors such as a crash, finished still follows and reports;
                         // a failed start never emits finished, so it is reported here.
                         if (error != QProcess::FailedToStart)
                             return;
                         finish(false);
                         process->deleteLater();
                     });
    launch->taken->start(kTakenAfterMs);
    process->start();
}

bool RecordingUrlOpener::openUrl(const QUrl& url) {
    // With programsFound false, every valid address fails and nothing is recorded.
    if (!isWebAddress(url) || !programsFound)
        return false;
    opened.push_back(url);
    return true;
}

bool RecordingUrlOpener::openMailUrl(const QUrl& url) {
    if (!isMailAddress(url) || !programsFound)
        return false;
    opened.push_back(url);
    return true;
}
