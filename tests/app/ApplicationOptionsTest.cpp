#include "app/Application.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ApplicationOptions, ParsesTheCommandLine) {
    QString error;
    auto plain = ApplicationOptions::parse({"quillory"}, &error);
    ASSERT_TRUE(plain.has_value()) << error.toStdString();
    EXPECT_TRUE(plain->sites.isEmpty());
    EXPECT_EQ(plain->idiom, DeviceIdiom::Tablet);
    EXPECT_TRUE(plain->bundleIdentifier.isEmpty());

    auto full = ApplicationOptions::parse({"quillory", "--site", "http://a.example:8080",
                                           "--site=https://b.example/", "--idiom", "phone",
                                           "--bundle-id", "com.quillory.pbs"},
                                          &error);
    ASSERT_TRUE(full.has_value()) << error.toStdString();
    EXPECT_EQ(full->sites, (QStringList{"http://a.example:8080", "https://b.example/"}));
    EXPECT_EQ(full->idiom, DeviceIdiom::Phone);
    DeviceInfo device;
    device.bundleIdentifier = "com.quillory.news";
    full->applyTo(device);
    EXPECT_EQ(device.bundleIdentifier, "com.quillory.pbs");
    EXPECT_EQ(device.idiom, DeviceIdiom::Phone);
}

TEST(ApplicationOptions, RefusesBadInputWithAMessage) {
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
    EXPECT_EQ(device.documentsPath, dir.filePath("data") + "/Documents");
    EXPECT_EQ(device.cachesPath, dir.filePath("data") + "/Library/Caches");
}
