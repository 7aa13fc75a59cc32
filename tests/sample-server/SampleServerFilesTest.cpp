/*
 * Checks how SampleServer serves files from the fixture's media folder. Recordings are served
 * under any "_" suffix, pictures with their content type, a radio file as an endless chunked loop,
 * and the application icon from the resources. It also checks that no request path reaches
 * anything outside the served folders. SafePath::resolve is tested directly: it accepts only plain
 * relative paths to regular files inside a root.
 */
#include "SampleServerFixture.h"

#include "SafePath.h"

#include <QFile>

TEST_F(SampleServerTest, RecordingIsServedWholeWithItsLengthUnderAnySuffix) {
    for (const std::string& target :
         {std::string("/media/2024/se-health-sleep.mp3"),
          std::string("/media/2024/se-health-sleep_64k.mp3"),
          std::string("/media/2024/se-health-sleep_12345678904294967295.mp3")}) {
        SCOPED_TRACE(target);
        auto res = client->Get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "audio/mpeg");
        EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(kRecordingSize));
        EXPECT_EQ(QByteArray::fromStdString(res->body), recording);
    }
    auto picture = client->Get("/media/2024/se-health-sleep.jpg");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/jpeg");
    // Only recordings take a suffix; an unknown file stays unknown.
    for (const char* missing :
         {"/media/2024/se-health-sleep_1.jpg", "/media/2024/nothing_1.mp3", "/media/2024/"}) {
        auto res = client->Get(missing);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << missing;
    }
}

TEST_F(SampleServerTest, PathsCannotLeaveTheServedFolders) {
    // A file beside the media folder, and a link inside it pointing there.
    QTemporaryDir outside;
    QFile secret(outside.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    // The link lies inside the served folder but points outside it, so it is refused both by name
    // and through the recording suffix.
    ASSERT_TRUE(QFile::link(secret.fileName(), media.filePath("media/2024/link.mp3")));
    const char* targets[] = {
        "/../CMakeLists.txt",
        "/media/../../etc/passwd",
        "/%2e%2e/%2e%2e/etc/passwd",
        "/media/2024/%2e%2e/%2e%2e/%2e%2e/etc/hostname",
        "/templates/../site.json",
        "/media/2024/link.mp3",
        "/media/2024/link_1.mp3",
        "/.hidden",
        "/media//2024/se-health-sleep.mp3",
        "/radio/..%2f..%2fetc%2fpasswd.mp3",
    };
    for (const char* target : targets) {
        auto res = client->Get(target);
        ASSERT_TRUE(res) << target;
        EXPECT_EQ(res->status, 404) << target;
        // Neither the outside file's text nor a passwd listing may appear in any reply.
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << target;
        EXPECT_EQ(res->body.find("root:"), std::string::npos) << target;
    }
}

TEST(SafePath, ResolvesOnlyRegularFilesInsideTheRoot) {
    QTemporaryDir root;
    QDir(root.path()).mkpath("a/b");
    QFile file(root.filePath("a/b/c.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString canonical = QFileInfo(file.fileName()).canonicalFilePath();
    struct Case {
        QString relative;
        bool resolves;
    };
    // Only the plain form resolves. Any "..", "." or empty segment, a leading slash, backslashes,
    // a folder, a missing file or an empty path gives an empty string.
    const Case cases[] = {{"a/b/c.txt", true},   {"a/b/../b/c.txt", false}, {"a/b", false},
                          {"/a/b/c.txt", false}, {"a\\b\\c.txt", false},    {"a/./b/c.txt", false},
                          {"", false},           {"a/b/missing", false},    {"a//b/c.txt", false}};
    for (const Case& c : cases)
        EXPECT_EQ(SafePath::resolve(root.path(), c.relative), c.resolves ? canonical : QString())
            << c.relative.toStdString();
    EXPECT_EQ(SafePath::resolve(QString(), "a/b/c.txt"), QString());
}

TEST_F(SampleServerTest, RadioStreamLoopsTheRecordingWithoutALength) {
    std::string received;
    std::string transfer;
    auto res = client->Get(
        "/radio/test.mp3",
        [&](const httplib::Response& response) {
            // The header check runs once, before any of the body arrives.
            transfer = response.get_header_value("Transfer-Encoding");
            EXPECT_EQ(response.get_header_value("Content-Type"), "audio/mpeg");
            EXPECT_FALSE(response.has_header("Content-Length"));
            return true;
        },
        [&](const char* data, size_t length) {
            received.append(data, length);
            return received.size() < 10000; // more than two rounds of the 4000 bytes
        });
    EXPECT_EQ(transfer, "chunked");
    ASSERT_GE(received.size(), 10000u);
    const QByteArray loop = pattern(4000, 11);
    // Two whole rounds of the 4000-byte file, the second starting right where the first ended.
    EXPECT_EQ(QByteArray::fromStdString(received.substr(0, 4000)), loop);
    EXPECT_EQ(QByteArray::fromStdString(received.substr(4000, 4000)), loop);

    // No offline.mp3 was written to the radio folder.
    auto offAir = client->Get("/radio/offline.mp3");
    ASSERT_TRUE(offAir);
    EXPECT_EQ(offAir->status, 404);
}

// The picture the application's shares name on the maker's site is its own
// icon, the one it carries among its resources.
TEST_F(SampleServerTest, TheApplicationsSharePictureIsItsIcon) {
    auto res = client->Get("/images/QuilloryIcon128.png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    QFile icon(QString(QUILLORY_RESOURCES_DIR) + "/QuilloryIcon128.png");
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    // The served icon must match the resource file byte for byte.
    EXPECT_EQ(QByteArray::fromStdString(res->body), icon.readAll());
}
