/*
 * Checks the desktop program's command-line options. This covers the defaults of a bare run, the
 * repeatable --site and the other valued options, refusal of bad input with a message, and how
 * applyTo writes parsed values into a DeviceInfo. It also checks that toArguments gives back the
 * arguments that rebuild the same options, minus the reminder mode. One test checks that a data
 * folder keeps its device id and folders inside itself and leaves the desktop's usual data and
 * cache folders untouched.
 */
#include "app/Application.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ApplicationOptions, ParsesTheCommandLine) {
    QString error;
    // With no options, there are no sites, no bundle identifier and the tablet idiom.
    auto plain = ApplicationOptions::parse({"quillory"}, &error);
    ASSERT_TRUE(plain.has_value()) << error.toStdString();
    EXPECT_TRUE(plain->sites.isEmpty());
    EXPECT_EQ(plain->idiom, DeviceIdiom::Tablet);
    EXPECT_TRUE(plain->bundleIdentifier.isEmpty());

    // Both "--site value" and "--site=value" are accepted, and the sites keep the order they were
    // given in.
    auto full = ApplicationOptions::parse({"quillory", "--site", "http://a.example:8080",
                                           "--site=https://b.example/", "--idiom", "phone",
                                           "--bundle-id", "com.quillory.pbs"},
                                          &error);
    ASSERT_TRUE(full.has_value()) << error.toStdString();
    EXPECT_EQ(full->sites, (QStringList{"http://a.example:8080", "https://b.example/"}));
    EXPECT_EQ(full->idiom, DeviceIdiom::Phone);
    DeviceInfo device;
    device.bundleIdentifier = "com.quillory.news";
    // applyTo replaces a bundle identifier already set on the device.
    full->applyTo(device);
    EXPECT_EQ(device.bundleIdentifier, "com.quillory.pbs");
    EXPECT_EQ(device.idiom, DeviceIdiom::Phone);
}

TEST(ApplicationOptions, RefusesBadInputWithAMessage) {
    // The refused cases are: a scheme other than http or https, a missing scheme, a query in the
    // site, three sites where two passed above, an unknown idiom, an empty bundle identifier, an
    // unknown option and a stray word.
    const QStringList bad[] = {
        {"quillory", "--site", "ftp://a.example"},
        {"quillory", "--site", "file:///etc"},
        {"quillory", "--site", "a.example"},
        {"quillory", "--site", "http://a.example/?x=1"},
        {"quillory", "--site", "http://a", "--site", "http://b", "--site", "http://c"},
        {"quillory", "--idiom", "watch"},
        {"quillory", "--bundle-id", ""},
        {"quillory", "--unknown"},
        {"quillory", "stray"},
    };
    for (const QStringList& args : bad) {
        QString error;
        EXPECT_FALSE(ApplicationOptions::parse(args, &error).has_value())
            << args.join(' ').toStdString();
        // Every refusal also fills in a message.
        EXPECT_FALSE(error.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(ApplicationOptions, DataFolderHoldsDocumentsAndCaches) {
    QTemporaryDir dir;
    QString error;
    auto options =
        ApplicationOptions::parse({"quillory", "--data-dir", dir.filePath("data")}, &error);
    ASSERT_TRUE(options.has_value()) << error.toStdString();
    DeviceInfo device;
    options->applyTo(device);
    // A data folder holds Documents and Library/Caches directly inside it.
    EXPECT_EQ(device.documentsPath, dir.filePath("data") + "/Documents");
    EXPECT_EQ(device.cachesPath, dir.filePath("data") + "/Library/Caches");
}

// A library given on the command line leaves nothing in the desktop's own
// data and cache folders: its device id and folders are all inside it.
TEST(ApplicationOptions, ADataFolderKeepsEverythingOfItsOwnInside) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The desktop's data and cache variables are pointed into the temporary folder, so any write
    // to them would show up there. They are restored before any expectation runs.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath("desktop-data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir.filePath("desktop-cache").toLocal8Bit());
    const QString data = dir.filePath("library");
    const DeviceInfo first = DeviceInfo::fromSystem(data);
    // The second call reads the id saved in .device-id instead of making a new one.
    const DeviceInfo again = DeviceInfo::fromSystem(data);
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CACHE_HOME", oldCache);

    EXPECT_FALSE(QFileInfo::exists(dir.filePath("desktop-data")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("desktop-cache")));
    EXPECT_TRUE(QFileInfo(data + "/.device-id").isFile());
    EXPECT_TRUE(QFileInfo(data + "/Documents").isDir());
    EXPECT_TRUE(QFileInfo(data + "/Library/Caches").isDir());
    EXPECT_FALSE(first.deviceIdentifier.isEmpty());
    EXPECT_EQ(again.deviceIdentifier, first.deviceIdentifier);
    EXPECT_EQ(first.cachesPath, data + "/Library/Caches");
}

// The desktop's timer runs the reminder with the options of the run that set
// it, and the reminder starts the application with them again: they must
// come back as they were, the reminder mode aside.
TEST(ApplicationOptions, TheRunsOptionsComeBackAsArguments) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The space in the folder name checks that the path comes back as one argument.
    const QString data = dir.filePath("My Library");
    const QStringList cases[] = {
        {"quillory"},
        {"quillory", "--show-reminder"},
        {"quillory", "--site", "http://a.example:8080", "--site", "https://b.example/", "--idiom",
         "phone", "--bundle-id", "com.quillory.pbs", "--data-dir", data,
         "--no-bundled-dictionaries", "--show-reminder"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QString error;
        const auto options = ApplicationOptions::parse(args, &error);
        ASSERT_TRUE(options.has_value()) << error.toStdString();
        EXPECT_EQ(options->showReminder, args.contains("--show-reminder"));
        const QStringList again = options->toArguments();
        EXPECT_FALSE(again.contains("--show-reminder"));
        // The program name is put in front again, because toArguments gives only the options.
        const auto reread = ApplicationOptions::parse(QStringList{"quillory"} + again, &error);
        ASSERT_TRUE(reread.has_value()) << error.toStdString();
        EXPECT_EQ(reread->sites, options->sites);
        EXPECT_EQ(reread->bundleIdentifier, options->bundleIdentifier);
        EXPECT_EQ(reread->idiom, options->idiom);
        EXPECT_EQ(reread->dataDir, options->dataDir);
        EXPECT_EQ(reread->bundledDictionaries, options->bundledDictionaries);
        EXPECT_FALSE(reread->showReminder);
    }
}
