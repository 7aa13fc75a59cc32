/*
 * SystemdUserTimer turns a command line into systemd user units and places them in the user's unit
 * folder. One test checks execStart's quoting against a table. Another hands a written service to
 * systemd-analyze, when installed, and confirms that a hand-made unquoted line is refused. Others
 * check that a program systemd cannot run writes nothing and sends no request, that the unit
 * folder follows XDG_CONFIG_HOME and HOME, and that the test process uses a configuration folder
 * of its own where no user manager answers.
 */
#include "platform/SystemdUserTimer.h"
#include "support/TestFiles.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each part is put in double quotes; a double quote or a backslash inside it gets a backslash, and
// control characters such as tab and newline are written as escapes. An empty argument stays as
// "". An empty command gives an empty string. So does a relative program, or a program path
// holding a quote, a backslash, an apostrophe or a line break.
TEST(SystemdUserTimer, ExecStartQuotesEachPartAsSystemdReadsIt) {
    struct Case {
        QStringList command;
        QString expected;
    } cases[] = {
        {{"/usr/bin/quillory", "--show-reminder"}, R"("/usr/bin/quillory" "--show-reminder")"},
        {{"/opt/My Apps/quillory", "--data-dir", "/home/ann/My News"},
         R"("/opt/My Apps/quillory" "--data-dir" "/home/ann/My News")"},
        // Specifiers are doubled everywhere, variables only in arguments (the
        // program's path is never expanded).
        {{"/opt/100% $x/quillory", "100%", "$HOME", "${HOME}"},
         R"("/opt/100%% $x/quillory" "100%%" "$$HOME" "$${HOME}")"},
        {{"/q", R"(say "hi")", R"(back\slash)", "it's", "tab\tline\nend\x01"},
         R"("/q" "say \"hi\"" "back\\slash" "it's" "tab\tline\nend\x01")"},
        {{"/q", ""}, R"("/q" "")"},
        {{"/usr/bin/quillory", "--site", "http://127.0.0.1:8765/news?a=1&b=2"},
         R"("/usr/bin/quillory" "--site" "http://127.0.0.1:8765/news?a=1&b=2")"},
        // Programs systemd cannot run: no unit at all.
        {{"quillory", "--show-reminder"}, ""},
        {{"/opt/say \"hi\"/quillory"}, ""},
        {{"/opt/back\\slash/quillory"}, ""},
        {{"/opt/it's/quillory"}, ""},
        {{"/opt/line\nbreak/quillory"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(" | ").toStdString());
        EXPECT_EQ(SystemdUserTimer::execStart(c.command), c.expected);
    }
}

// systemd's own parser finds a program whose folder holds blanks, "%" and
// "$", and refuses the unquoted form.
TEST(SystemdUserTimer, SystemdRunsTheProgramOfTheWrittenService) {
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The blank, the "%" and the "$" in these folder names make the path break any ExecStart line
    // that is not quoted and escaped.
    const QString program = dir.filePath("My Apps/100% $bin/quillory");
    ASSERT_TRUE(TestFiles::writeProgram(program, "#!/bin/sh\nexit 0\n"));
    // Writes the given text as a service file in the temporary folder and runs "systemd-analyze
    // verify" on it. Returns the exit code together with the merged output, which serves as the
    // failure message.
    const auto verify = [&](const QByteArray& text) {
        const QString path = dir.filePath("quillory-study-reminder.service");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(analyze, {"verify", path});
        EXPECT_TRUE(process.waitForFinished(kPatientWaitMs));
        return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAll()));
    };
    // A description, a calendar expression for 20:00 each day, and a command whose data folder
    // holds a blank, "%h" and "$x".
    const SystemdUserTimer::Units units{"Quillory study reminder",
                                        "*-*-* 20:00:00",
                                        {program, "--show-reminder", "--data-dir", "/a b/%h $x"}};
    const auto written = verify(SystemdUserTimer::serviceText(units));
    EXPECT_EQ(written.first, 0) << written.second.toStdString();

    // Unquoted, the blank splits the program path, so this must fail; if it passed, the check
    // above would prove nothing.
    const auto unquoted = verify("[Service]\nExecStart=" + program.toUtf8() + " --show-reminder\n");
    EXPECT_NE(unquoted.first, 0) << "the check itself must be able to fail";
}

TEST(SystemdUserTimer, AProgramSystemdCannotRunLeavesNoUnits) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A relative program path cannot be run by systemd, so scheduleDaily stops before creating the
    // unit folder or asking the user manager.
    SystemdUserTimer timer("quillory-study-reminder", "Quillory study reminder",
                           {"relative/quillory", "--show-reminder"}, dir.filePath("units"));
    timer.scheduleDaily(QTime(20, 0));
    EXPECT_FALSE(timer.isBusy()) << "not even the user manager is asked";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("units")));
}

// XDG_CONFIG_HOME counts only when it is set, non-empty and absolute; otherwise HOME's ".config"
// is used, and "systemd/user" is appended either way.
TEST(SystemdUserTimer, UnitFolderFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* config; // XDG_CONFIG_HOME; null: unset
        QString expected;
    } cases[] = {
        {"/xdg/config", "/xdg/config/systemd/user"},
        {nullptr, "/home/ann/.config/systemd/user"},
        {"", "/home/ann/.config/systemd/user"},
        {"relative/config", "/home/ann/.config/systemd/user"},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        environment.insert("HOME", "/home/ann");
        if (c.config)
            environment.insert("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(SystemdUserTimer::userUnitDirectory(environment), c.expected)
            << (c.config ? c.config : "(unset)");
    }
}

// The test executables keep everything they start away from the user's units.
TEST(SystemdUserTimer, TestsRunWithAConfigurationFolderOfTheirOwn) {
    QProcessEnvironment user;
    user.insert("HOME", QDir::homePath());
    // The no-argument form reads this process's own environment, which must not lead to the real
    // user's folder.
    EXPECT_NE(SystemdUserTimer::userUnitDirectory(), SystemdUserTimer::userUnitDirectory(user));
    QProcess systemctl;
    systemctl.start("systemctl", {"--user", "show-environment"});
    ASSERT_TRUE(systemctl.waitForFinished(kPatientWaitMs));
    // A non-zero exit shows that no user manager can be reached from the test environment.
    EXPECT_NE(systemctl.exitCode(), 0) << "no user manager answers";
}
