#include "core/dictionary/DictionaryDatabase.h"

#include "support/DictionaryFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class DictionaryDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(DictionaryDatabaseTest, ReadyOnlyWithTheWordTableAndRetriesAfterAFailure) {
    DictionaryDatabase missing(path("ja.sqlite"), DictionaryDatabase::Access::ReadOnly);
    EXPECT_FALSE(missing.checkDictionary());
    // A dictionary that arrives later (a download) is found by the next test.
    writeStemFixture(path("ja.sqlite"));
    EXPECT_TRUE(missing.checkDictionary());

    {
        SQLite::Database other(path("other.sqlite").toStdString(),
                               SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE Something (x)");
    }
    DictionaryDatabase noTable(path("other.sqlite"), DictionaryDatabase::Access::ReadOnly);
    EXPECT_FALSE(noTable.checkDictionary());

    writeDictionaryFixture(path("empty.sqlite"), {});
    DictionaryDatabase empty(path("empty.sqlite"), DictionaryDatabase::Access::ReadOnly);
    EXPECT_TRUE(empty.checkDictionary());

    QFile broken(path("broken.sqlite"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    DictionaryDatabase brokenDb(path("broken.sqlite"), DictionaryDatabase::Access::ReadOnly);
    EXPECT_FALSE(brokenDb.checkDictionary());
    EXPECT_FALSE(brokenDb.exactRow("study"));
}

TEST_F(DictionaryDatabaseTest, OnlyAWritableCopyTakesNewWordsAndADuplicateIsRefused) {
    writeStemFixture(path("ja.sqlite"));
    const QByteArray before = [&] {
        QFile f(path("ja.sqlite"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    DictionaryDatabase bundled(path("ja.sqlite"), DictionaryDatabase::Access::ReadOnly);
    ASSERT_TRUE(bundled.checkDictionary());
    EXPECT_FALSE(bundled.insertWord("comet", "ˈkɑːmɪt", "彗星"));
    EXPECT_FALSE(bundled.exactRow("comet"));
    QFile after(path("ja.sqlite"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);

    DictionaryDatabase copy(path("ja.sqlite"), DictionaryDatabase::Access::ReadWrite);
    EXPECT_FALSE(copy.insertWord("comet", "", "x")); // not open before its ready test
    ASSERT_TRUE(copy.checkDictionary());
    EXPECT_TRUE(copy.insertWord("comet", "ˈkɑːmɪt", "彗星"));
    EXPECT_FALSE(copy.insertWord("comet", "other", "other"));
    const auto row = copy.exactRow("comet");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->phonetic, "ˈkɑːmɪt");
    EXPECT_EQ(row->translation, "彗星");
    // The read-only handle sees what the copy wrote.
    EXPECT_TRUE(bundled.exactRow("comet"));
}

TEST_F(DictionaryDatabaseTest, EveryHandleWaitsForAnotherHandlesLock) {
    writeStemFixture(path("ja.sqlite"));
    for (const auto access :
         {DictionaryDatabase::Access::ReadOnly, DictionaryDatabase::Access::ReadWrite}) {
        DictionaryDatabase database(path("ja.sqlite"), access);
        EXPECT_EQ(database.busyTimeout(), -1);
        ASSERT_TRUE(database.checkDictionary());
        EXPECT_EQ(database.busyTimeout(), DictionaryDatabase::kBusyTimeoutMs);
    }
}

TEST_F(DictionaryDatabaseTest, BundledDictionaryFromTheResourcesElseFromTheBuild) {
    writeDictionaryFixture(path("zh-hans.sqlite"), {});
    EXPECT_EQ(DictionaryDatabase::bundledPath(dir.path(), "zh-hans"), path("zh-hans.sqlite"));
    // The dictionaries made by the build serve where the resources have none.
    const QString ja = DictionaryDatabase::bundledPath(dir.path(), "ja");
    EXPECT_TRUE(ja.endsWith("/ja.sqlite"));
    EXPECT_TRUE(QFileInfo(ja).isFile());
    EXPECT_TRUE(DictionaryDatabase::bundledPath(dir.path(), "ko").isEmpty());
    EXPECT_EQ(DictionaryDatabase::documentsPath("/home/u/Documents/", "ja"),
              "/home/u/Documents/Dictionary/ja.sqlite");
}
