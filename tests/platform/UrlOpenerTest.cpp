/*
 * Two openers are tested. RecordingUrlOpener shows which addresses pass as web addresses and which
 * as mail addresses, keeping one entry per accepted call. DesktopUrlOpener runs a launcher program
 * with the address as its argument and reports through a callback. It reports when the launcher
 * exits, from its exit status, or reports opened once kTakenAfterMs has passed on the ManualClock
 * while the launcher still runs. writeLauncher builds such launchers as shell scripts that leave
 * their argument beside themselves in a ".arg" file.
 */
#include "platform/UrlOpener.h"
#include "platform/ManualClock.h"
#include "support/TestFiles.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

TEST(UrlOpener, WebAndMailAddressesTakeTheirOwnWay) {
    struct Case {
        const char* address;
        bool web;
        bool mail;
    };
    const Case cases[] = {
        {"https://example.org/a", true, false},
        {"http://example.org", true, false},
        {"HTTP://example.org", true, false},
        {"mailto:editor@example.org", false, true},
        {"MAILTO:editor@example.org?subject=Hi", false, true},
        {"mailto:", false, false},
        {"mailto:?subject=News&body=Read%20this", false, true},
        {"mailto://evil.example/x", false, false},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"http:/no-host", false, false},
    };
    for (const Case& c : cases) {
        const QUrl url(c.address, QUrl::StrictMode);
        RecordingUrlOpener opener;
        EXPECT_EQ(opener.openUrl(url), c.web) << c.address;
        EXPECT_EQ(opener.openMailUrl(url), c.mail) << c.address;
        EXPECT_EQ(opener.opened.size(), size_t(c.web) + size_t(c.mail)) << c.address;
    }
}

namespace {

// A stand-in for the desktop's launcher: keeps the address it was given
// beside itself, then runs `body`.
QString writeLauncher(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    // "$0" is the script's own path, so the argument lands in "<path>.arg". An empty return means
    // the script could not be written.
    const bool written =
        TestFiles::writeProgram(path, "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.arg\"\n" + body + "\n");
    return written ? path : QString();
}

} // namespace

TEST(DesktopUrlOpener, TellsWhetherTheLauncherFoundAProgram) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray body;
        bool opened;
    };
    // Only exit status 0 counts as opened; any other status, or a killed launcher, reports false.
    const Case cases[] = {
        {"opens", "exit 0", true},
        // xdg-open's answer when no browser or mail program is there.
        {"finds-nothing", "exit 3", false},
        {"fails", "exit 4", false},
        {"crashes", "kill -9 $$", false},
    };
    const QUrl web("https://twitter.com/intent/tweet?text=A%20b%26c&url=http%3A%2F%2Fx%2Fa.html");
    const QUrl mail("mailto:?subject=Pellmore&body=Read%20this");
    for (const Case& c : cases) {
        for (const QUrl& address : {web, mail}) {
            ManualClock clock;
            const QString launcher = writeLauncher(dir, c.name, c.body);
            DesktopUrlOpener opener(clock, launcher);
            std::optional<bool> outcome;
            auto done = [&outcome](bool opened) { outcome = opened; };
            if (address == mail)
                opener.openMailUrlAndReport(address, done);
            else
                opener.openUrlAndReport(address, done);
            ASSERT_TRUE(waitFor([&] { return outcome.has_value(); })) << c.name;
            EXPECT_EQ(*outcome, c.opened) << c.name << " " << address.toString().toStdString();
            // The launcher receives the fully encoded address, with escapes such as "%20" and
            // "%26" kept as they are.
            EXPECT_EQ(TestFiles::readText(launcher + ".arg"), address.toString(QUrl::FullyEncoded))
                << c.name;
        }
    }
}

TEST(DesktopUrlOpener, AMissingLauncherOrAnAddressOfAnotherKindOpensNothing) {
    QTemporaryDir dir;
    ManualClock clock;
    const QString launcher = writeLauncher(dir, "opens", "exit 0");
    struct Case {
        QString launcher;
        const char* address;
        bool mail;
    };
    // The first case has no launcher file. The others offer a file address, a mail address to the
    // web call and a web address to the mail call, and each is turned down before anything runs.
    const Case cases[] = {
        {dir.filePath("no-such-launcher"), "https://example.org/a", false},
        {launcher, "file:///etc/passwd", false},
        {launcher, "mailto:editor@example.org", false},
        {launcher, "https://example.org/a", true},
    };
    for (const Case& c : cases) {
        DesktopUrlOpener opener(clock, c.launcher);
        std::optional<bool> outcome;
        auto done = [&outcome](bool opened) { outcome = opened; };
        if (c.mail)
            opener.openMailUrlAndReport(QUrl(c.address), done);
        else
            opener.openUrlAndReport(QUrl(c.address), done);
        ASSERT_TRUE(waitFor([&] { return outcome.has_value(); })) << c.address;
        EXPECT_FALSE(*outcome) << c.address;
    }
    // No ".arg" file means the launcher was never started in any case.
    EXPECT_FALSE(QFile::exists(launcher + ".arg"));
}

TEST(DesktopUrlOpener, ALauncherStillRunningHasHandedTheAddressOnAndIsLeftRunning) {
    QTemporaryDir dir;
    ManualClock clock;
    const QString release = dir.filePath("release");
    // Runs the browser in the foreground: returns only when it closes.
    const QString launcher = writeLauncher(dir, "foreground",
                                           "while [ ! -e '" + release.toUtf8() +
                                               "' ]; do sleep 0.05; done; touch \"$0.closed\"");
    std::optional<bool> outcome;
    {
        DesktopUrlOpener opener(clock, launcher);
        opener.openUrlAndReport(QUrl("https://example.org/a"),
                                [&outcome](bool opened) { outcome = opened; });
        // The launcher has started once its ".arg" file exists; from then on it waits for the
        // release file.
        ASSERT_TRUE(waitFor([&] { return QFile::exists(launcher + ".arg"); }));
        // One millisecond short of kTakenAfterMs nothing is reported; the last millisecond makes
        // the opener report true while the launcher is still running.
        clock.advance(DesktopUrlOpener::kTakenAfterMs - 1);
        QCoreApplication::processEvents();
        EXPECT_FALSE(outcome.has_value());
        clock.advance(1);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_TRUE(*outcome);
        // Cleared, so that any later report from the launcher's end would show.
        outcome.reset();
    }
    // The opener is gone; its launcher goes on, and its end reports nothing.
    TestFiles::write(release, "");
    EXPECT_TRUE(waitFor([&] { return QFile::exists(launcher + ".closed"); }));
    QCoreApplication::processEvents();
    // The destroyed opener must not call back when its launcher ends.
    EXPECT_FALSE(outcome.has_value());
}
