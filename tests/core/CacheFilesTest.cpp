/*
 * Checks that CacheFiles::hasFile answers true only for an existing regular file directly inside
 * the given folder. It must refuse missing names, directories, names that climb out with "..", and
 * an empty folder or name.
 */
#include "core/CacheFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(CacheFilesHasFile, AnswersOnlyForRegularFilesInsideTheFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir("caches"));
    const QString caches = root.filePath("caches");
    writeFile(caches + "/a.mp3");
    writeFile(root.filePath("outside.mp3"));
    // A directory whose name looks like a file, to show that a directory is not counted as a file.
    ASSERT_TRUE(QDir(caches).mkdir("folder.html"));

    EXPECT_TRUE(CacheFiles::hasFile(caches, "a.mp3"));
    EXPECT_FALSE(CacheFiles::hasFile(caches, "missing.mp3"));
    EXPECT_FALSE(CacheFiles::hasFile(caches, "folder.html"));
    EXPECT_FALSE(CacheFiles::hasFile(caches, "../outside.mp3"));
    EXPECT_FALSE(CacheFiles::hasFile(caches, QString()));
    EXPECT_FALSE(CacheFiles::hasFile(QString(), "a.mp3"));
}

} // namespace
