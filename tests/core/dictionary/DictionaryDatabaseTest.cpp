/*
 * Tests DictionaryDatabase: when checkDictionary accepts a file and opens it, how read-only and
 * read-write handles differ, which schema shapes fileProblem accepts, integrity checking,
 * per-value size caps and a per-statement time limit. Fixture files come from writeStemFixture or
 * writeDictionaryFixture, or from raw SQL through SQLite::Database. The raw-SQL writers run inside
 * a scope, so the writer is closed before the handle under test opens the file. Every file lives
 * in the fixture's temporary folder.
 */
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
    // The handle is built on a file that does not exist yet; failing the check here does not stop
    // a later check from succeeding.
    DictionaryDatabase missing(path("ja.sqlite"), DictionaryDatabase::Access::ReadOnly);
    EXPECT_FALSE(missing.checkDictionary());
    // A dictionary that arrives later (a download) is found by the next test.
    writeStemFixture(path("ja.sqlite"));
    EXPECT_TRUE(missing.checkDictionary());

    {
        // Scoped, so this connection closes before the handle under test opens the file.
        SQLite::Database other(path("other.sqlite").toStdString(),
                               SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE Something (x)");
    }
    DictionaryDatabase noTable(path("other.sqlite"), DictionaryDatabase::Access::ReadOnly);
    EXPECT_FALSE(noTable.checkDictionary());

    // A Word table with no rows still passes: the check looks at the table, not at its contents.
    writeDictionaryFixture(path("empty.sqlite"), {});
    DictionaryDatabase empty(path("empty.sqlite"), DictionaryDatabase::Access::ReadOnly);
    EXPECT_TRUE(empty.checkDictionary());

    QFile broken(path("broken.sqlite"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no SQLite header. After the failed check, lookups answer nothing
    // instead of throwing.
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
    // The read-only handle must leave the file byte for byte as it was, even after a refused
    // insert.
    EXPECT_EQ(after.readAll(), before);

    DictionaryDatabase copy(path("ja.sqlite"), DictionaryDatabase::Access::ReadWrite);
    // A handle opens its connection only in checkDictionary, so an insert before that fails.
    EXPECT_FALSE(copy.insertWord("comet", "", "x")); // not open before its ready test
    ASSERT_TRUE(copy.checkDictionary());
    EXPECT_TRUE(copy.insertWord("comet", "ˈkɑːmɪt", "彗星"));
    // A second insert of an existing word is refused, and the first row's values stay, as the
    // reads below show.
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
        // -1 before checkDictionary, while no connection is open; the timeout is set on the
        // connection that checkDictionary opens, in both access modes.
        EXPECT_EQ(database.busyTimeout(), -1);
        ASSERT_TRUE(database.checkDictionary());
        EXPECT_EQ(database.busyTimeout(), DictionaryDatabase::kBusyTimeoutMs);
    }
}

TEST_F(DictionaryDatabaseTest, BundledDictionaryFromTheResourcesElseFromTheBuild) {
    writeDictionaryFixture(path("zh-hans.sqlite"), {});
    // A file in the given folder is taken first.
    EXPECT_EQ(DictionaryDatabase::bundledPath(dir.path(), "zh-hans"), path("zh-hans.sqlite"));
    // The dictionaries made by the build serve where the resources have none.
    const QString ja = DictionaryDatabase::bundledPath(dir.path(), "ja");
    EXPECT_TRUE(ja.endsWith("/ja.sqlite"));
    EXPECT_TRUE(QFileInfo(ja).isFile());
    EXPECT_TRUE(DictionaryDatabase::bundledPath(dir.path(), "ko").isEmpty());
    // The documents path already ends in a slash, so "Dictionary/ja.sqlite" is appended directly.
    EXPECT_EQ(DictionaryDatabase::documentsPath("/home/u/Documents/", "ja"),
              "/home/u/Documents/Dictionary/ja.sqlite");
}

namespace {
// A dictionary file made by `sql`, run on an empty database.
void writeSchema(const QString& path, const char* sql) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql);
}
} // namespace

TEST_F(DictionaryDatabaseTest, OnlyATableWordWithItsThreeColumnsIsADictionary) {
    struct Case {
        const char* what;
        const char* sql;
        bool dictionary;
    };
    const Case cases[] = {
        {"the three columns", "create table Word (word, phonetic, translation)", true},
        {"more columns and tables",
         "create table WORD (id integer primary key, word text, phonetic, translation, note);"
         "create table Other (x); create index w on WORD(word)",
         true},
        {"a view that never ends",
         "create view Word as with recursive r(n) as (select 1 union all select n + 1 from r) "
         "select 'w' || n as word, '' as phonetic, '' as translation from r",
         false},
        {"a view beside the table",
         "create table Word (word, phonetic, translation); create view V as select * from Word",
         false},
        {"a trigger",
         "create table Word (word, phonetic, translation); create table Log (x);"
         "create trigger t after insert on Word begin insert into Log values (1); end",
         false},
        {"a virtual table", "create virtual table Word using rtree(word, phonetic, translation)",
         false},
        {"no translation column", "create table Word (word, phonetic)", false},
        {"a computed translation",
         "create table Word (word, phonetic, translation as (word || word))", false},
        {"no table Word", "create table Words (word, phonetic, translation)", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QString("case%1.sqlite").arg(index++));
        writeSchema(file, c.sql);
        // The problem text is printed on failure, so a wrong verdict shows why fileProblem decided
        // as it did.
        EXPECT_EQ(DictionaryDatabase::fileProblem(file, true).isEmpty(), c.dictionary)
            << DictionaryDatabase::fileProblem(file, true).toStdString();
        // A file already in place is refused as well, before any lookup runs.
        DictionaryDatabase database(file, DictionaryDatabase::Access::ReadWrite);
        EXPECT_EQ(database.checkDictionary(), c.dictionary);
        EXPECT_EQ(database.isOpen(), c.dictionary);
        // The refused view would answer "w1" if it were queried, so finding nothing shows that a
        // refused handle runs no lookup.
        EXPECT_FALSE(database.exactRow("w1"));
    }
    EXPECT_FALSE(DictionaryDatabase::fileProblem(path("missing.sqlite"), true).isEmpty());
}

TEST_F(DictionaryDatabaseTest, ADamagedFileFailsTheIntegrityCheck) {
    {
        SQLite::Database db(path("ja.sqlite").toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Small pages and 2000 rows of 80 hex characters each make the file well past 40 KiB, so
        // its middle lies beyond the schema pages.
        db.exec("pragma page_size = 1024; create table Word (word primary key, phonetic, "
                "translation); create table Filler (x)");
        db.exec("with recursive r(n) as (select 1 union all select n + 1 from r where n < 2000) "
                "insert into Word select 'w' || n, '', hex(randomblob(40)) from r");
    }
    EXPECT_TRUE(DictionaryDatabase::fileProblem(path("ja.sqlite"), true).isEmpty());
    // Scribbles over pages in the middle of the file, past the schema.
    QFile file(path("ja.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_GT(size, 40 * 1024);
    file.seek(size / 2);
    // 8 KiB of one repeated byte overwrite several 1024-byte pages of Word data.
    file.write(QByteArray(8 * 1024, '\x5a'));
    file.close();
    EXPECT_FALSE(DictionaryDatabase::fileProblem(path("ja.sqlite"), true).isEmpty());
}

TEST_F(DictionaryDatabaseTest, AValueReadIsCutAndARowTooLongToReadIsRefused) {
    DictionaryDatabase::Limits limits;
    limits.maxValueBytes = 64 * 1024;
    // Values above 64 KiB are not read at all, and values that are read are cut to 100 characters.
    limits.maxValueChars = 100;
    writeDictionaryFixture(path("ja.sqlite"),
                           {{"long", "", ""}, {"huge", "", ""}, {"fine", "", "ok"}});
    {
        SQLite::Database db(path("ja.sqlite").toStdString(), SQLite::OPEN_READWRITE);
        // SQLite's printf with "%.*c" repeats the character: 1000 'x' characters, which are cut to
        // 100, and 200000 'y' characters, which exceed the byte cap.
        db.exec("update Word set translation = printf('%.*c', 1000, 'x') where word = 'long';"
                "update Word set translation = printf('%.*c', 200000, 'y') where word = 'huge'");
    }
    DictionaryDatabase database(path("ja.sqlite"), DictionaryDatabase::Access::ReadOnly, limits);
    ASSERT_TRUE(database.checkDictionary());
    const auto cut = database.exactRow("long");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->translation, QString(100, 'x'));
    // SQLite refuses to read the value at all: the row is not found.
    EXPECT_FALSE(database.exactRow("huge"));
    EXPECT_EQ(database.exactRow("fine").value_or(DictionaryRow()).translation, "ok");
    // The default cap keeps a few lines, far above any real translation.
    DictionaryDatabase defaults(path("ja.sqlite"), DictionaryDatabase::Access::ReadOnly);
    ASSERT_TRUE(defaults.checkDictionary());
    // With default limits the 200000-byte value is read and cut to maxValueChars, so the default
    // byte cap lies above 200000.
    EXPECT_EQ(defaults.exactRow("huge").value_or(DictionaryRow()).translation.size(),
              DictionaryDatabase::Limits().maxValueChars);
}

TEST_F(DictionaryDatabaseTest, ALookupThatRunsOverItsTimeIsStopped) {
    writeDictionaryFixture(path("ja.sqlite"), {});
    {
        SQLite::Database db(path("ja.sqlite").toStdString(), SQLite::OPEN_READWRITE);
        // 300000 rows named "a1" onward come before "zebra", so a prefix scan has to pass them
        // all.
        db.exec("with recursive r(n) as (select 1 union all select n + 1 from r where n < 300000) "
                "insert into Word select 'a' || n, '', 't' from r");
        db.exec("insert into Word values ('zebra', '', 'z')");
    }
    // The prefix query cannot use the index (LIKE ignores case): it walks the
    // whole table before it finds "zebra".
    DictionaryDatabase::Limits tight;
    // A 1 ms limit stops the full scan of prefixRow, while the indexed exact lookup finishes
    // within it.
    tight.statementMs = 1;
    DictionaryDatabase stopped(path("ja.sqlite"), DictionaryDatabase::Access::ReadOnly, tight);
    ASSERT_TRUE(stopped.checkDictionary());
    EXPECT_FALSE(stopped.prefixRow("zeb"));
    EXPECT_TRUE(stopped.exactRow("zebra")); // a quick statement still runs

    DictionaryDatabase patient(path("ja.sqlite"), DictionaryDatabase::Access::ReadOnly);
    ASSERT_TRUE(patient.checkDictionary());
    EXPECT_EQ(patient.prefixRow("zeb").value_or(DictionaryRow()).word, "zebra");
}
