#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

class Clock;
class QProcess;
class Timer;

// Opens an address in the desktop's browser. Implementations open http and
// https addresses only and answer whether the address was handed on.
// openMailUrl() hands a "mailto:" address to the desktop's mail program and
// refuses everything else; it is kept apart so that no caller of openUrl()
// reaches the mail program by accident.
class UrlOpener {
public:
    // Whether a program took the address.
    using Outcome = std::function<void(bool opened)>;

    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openMailUrl(const QUrl& url) = 0;
    // The same, for callers that must tell the user whether it worked:
    // `done` runs once, on the main thread, when that is known (possibly
    // before the call returns), and never after the opener is destroyed.
    virtual void openUrlAndReport(const QUrl& url, Outcome done);
    virtual void openMailUrlAndReport(const QUrl& url, Outcome done);
    static bool isWebAddress(const QUrl& url);
    // "mailto:" with nothing of a host, and a recipient or a subject and body
    // (a draft the user addresses in the mail program).
    static bool isMailAddress(const QUrl& url);
};

// Hands addresses to the desktop's launcher (xdg-open), or, where there is
// none, to the toolkit's own choice of browser. Starting the launcher is not
// yet opening: it looks for a program and fails when it finds none, so the
// reporting calls wait for its answer. A launcher still running after
// kTakenAfterMs counts as having handed the address on: some run the
// browser in the foreground until it closes, and are left running.
class DesktopUrlOpener : public UrlOpener {
public:
    static constexpr qint64 kTakenAfterMs = 3000;

    // `launcher`: the launcher's path; empty, the toolkit's choice.
    DesktopUrlOpener(Clock& clock, QString launcher);
    explicit DesktopUrlOpener(Clock& clock);
    ~DesktopUrlOpener() override;

    bool openUrl(const QUrl& url) override;
    bool openMailUrl(const QUrl& url) override;
    void openUrlAndReport(const QUrl& url, Outcome done) override;
    void openMailUrlAndReport(const QUrl& url, Outcome done) override;

private:
    void launch(const QUrl& url, Outcome done);

    struct Launch {
        QPointer<QProcess> process;
        Timer* taken = nullptr;
    };
    Clock& m_clock;
    QString m_launcher;
    QList<Launch*> m_running;
};

class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    bool openMailUrl(const QUrl& url) override;
    std::vector<QUrl> opened; // web and mail addresses, in order
    // False: a desktop without a browser or mail program; nothing opens.
    bool programsFound = true;
};
