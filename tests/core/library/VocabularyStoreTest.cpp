/*
 * Tests VocabularyStore, which keeps the library's Vocabulary table and a plist exchange file in
 * step. syncVocabulary merges the file into the table entry by entry, and an entry's marks are
 * taken only when its date is later than the row's. Later changes through updateVocabulary or
 * markDeleted write the table back to the file, keeping the entries the table never took. A file
 * that cannot be read as a list is moved to setAsidePath() and a new one is started. The last two
 * tests check how GlobalVariables makes the store and drops it.
 */
#include "core/library/VocabularyStore.h"
#include "core/GlobalVariables.h"
#include "platform/Plist.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace {

// A started library (with its Vocabulary table) and a store on a file of the test's.
class VocabularyStoreTest : public ::testing::Test {
protected:
    // The exchange directory is made before the store, so the file helpers and the store's writes
    // have somewhere to put the file.
    void SetUp() override {
        g = &env.startGlobals();
        path = env.path("exchange/vocabulary.plist");
        QDir().mkpath(env.path("exchange"));
        store = std::make_unique<VocabularyStore>(*g->database(), path);
    }

    // Values go in by position, so they must follow the table's column order (word, familiar,
    // readCount, lastModify, deleted), the same order rows() reads back.
    void addRow(const char* word, int familiar, int readCount, const char* lastModify,
                int deleted) {
        SQLite::Statement insert(*g->database(), "insert into Vocabulary values(?,?,?,?,?)");
        insert.bind(1, word);
        insert.bind(2, familiar);
        insert.bind(3, readCount);
        insert.bind(4, lastModify);
        insert.bind(5, deleted);
        insert.exec();
    }

    // "word|familiar|readCount|lastModify|deleted" of every row, by word.
    QStringList rows() {
        QStringList out;
        SQLite::Statement select(*g->database(), "select * from Vocabulary order by word");
        while (select.executeStep()) {
            QStringList cells;
            for (int i = 0; i < 5; ++i)
                cells << QString::fromStdString(select.getColumn(i).getString());
            out << cells.join('|');
        }
        return out;
    }

    // Writes the list as a plist array; entries built by entry() hold every value as a string.
    void writeFile(const QVariantList& entries) { ASSERT_TRUE(Plist::writeFile(path, entries)); }

    // Sets the file's modification time, which the merge takes as the date of any entry that has
    // no lastModify.
    void setFileDate(const QDateTime& date) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
    }

    // "word|lastModify" of every entry of the file (the date of a word added
    // now is left out), in the file's order.
    QStringList fileWords() {
        QStringList out;
        const auto root = Plist::readFile(path);
        if (root)
            for (const QVariant& e : root->toList()) {
                const QVariantMap m = e.toMap();
                const QString date = m.value("lastModify").toString();
                // A date set when a word is added now varies from run to run, so only dates the
                // tests wrote themselves, and absent ones, stay in the string; an undated entry
                // reads like "gamma|".
                out << (date.startsWith("2024") || date.isEmpty()
                            ? m.value("word").toString() + "|" + date
                            : m.value("word").toString());
            }
        return out;
    }

    // Builds a file entry with every value a string, as the written file holds them; a null
    // lastModify leaves the key out so the entry is undated.
    static QVariantMap entry(const char* word, const char* familiar, const char* readCount,
                             const char* lastModify, const char* deleted) {
        QVariantMap e{
            {"word", word}, {"familiar", familiar}, {"readCount", readCount}, {"deleted", deleted}};
        if (lastModify)
            e.insert("lastModify", lastModify);
        return e;
    }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    QString path;
    std::unique_ptr<VocabularyStore> store;
};

} // namespace

// The rows give each merge case a date to beat; the file's modification time, set below, is the
// date an undated entry takes.
TEST_F(VocabularyStoreTest, MergeTakesNewWordsAndNewerMarksFromTheFile) {
    addRow("apple", 0, 1, "2024-01-01 10:00:00", 0);
    addRow("equal", 0, 1, "2024-01-01 10:00:00", 0);
    addRow("newer", 0, 1, "2024-06-01 10:00:00", 1);
    addRow("undelete", 0, 1, "2024-01-01 10:00:00", 1);
    addRow("olddated", 0, 1, "2024-01-01 10:00:00", 0);
    addRow("newdated", 0, 1, "2024-09-01 10:00:00", 0);
    // Apple shows that matching ignores case and that the row keeps its own spelling and date
    // while familiar, readCount and deleted come from the file. Undated entries compare with the
    // file's time: olddated's row is older than it and takes the marks, newdated's row is later
    // and keeps its own.
    writeFile({
        entry("Apple", "2", "5", "2024-03-01 10:00:00", "1"),    // file newer: marks taken
        entry("equal", "3", "3", "2024-01-01 10:00:00", "1"),    // same time: left alone
        entry("newer", "4", "4", "2024-02-01 10:00:00", "0"),    // table newer: left alone
        entry("undelete", "0", "2", "2024-02-01 10:00:00", "0"), // deleted in the table only
        entry("fileonly", "1", "7", "2024-01-05 08:00:00", "0"), // brought back
        entry("notime", "1", "1", nullptr, "0"),                 // undated: the file's date
        entry("olddated", "5", "5", nullptr, "1"),               // older than the file
        entry("newdated", "5", "5", nullptr, "1"),               // newer than the file
        QVariant("not a dictionary"),
    });
    setFileDate(QDateTime(QDate(2024, 4, 2), QTime(3, 4, 5), Qt::UTC));
    const LibraryResult<int> merged = store->syncVocabulary();
    EXPECT_TRUE(merged.ok());
    // The count is eight, as many as the file's dictionary entries, although three of them change
    // no row; the string entry is skipped.
    EXPECT_EQ(merged.value(), 8);
    EXPECT_EQ(rows(), (QStringList{
                          "apple|2|5|2024-01-01 10:00:00|1",
                          "equal|0|1|2024-01-01 10:00:00|0",
                          "fileonly|1|7|2024-01-05 08:00:00|0",
                          "newdated|0|1|2024-09-01 10:00:00|0",
                          "newer|0|1|2024-06-01 10:00:00|1",
                          "notime|1|1|2024-04-02 03:04:05|0",
                          "olddated|5|5|2024-01-01 10:00:00|1",
                          "undelete|0|2|2024-01-01 10:00:00|0",
                      }));
    // The next write keeps the undated word, now with its date.
    store->updateVocabulary("added", true);
    // After the write the file holds nine entries, the eight rows (deleted ones included) and
    // added, and notime now carries the date the merge gave it.
    EXPECT_TRUE(fileWords().contains("notime|2024-04-02 03:04:05"));
    EXPECT_EQ(fileWords().size(), 9);
}

// An entry that does not say whether it is deleted is a word of the list: it
// is merged as not deleted, and one that says so keeps its mark.
TEST_F(VocabularyStoreTest, AnEntryWithoutADeletedMarkIsListed) {
    // gone is deleted in the table; the file's later entry, which has no deleted mark, brings it
    // back as not deleted.
    addRow("stored", 0, 1, "2024-01-01 10:00:00", 0);
    addRow("gone", 0, 1, "2024-01-01 10:00:00", 1);
    auto unmarked = [](const char* word, const char* lastModify) {
        return QVariantMap{
            {"word", word}, {"familiar", "0"}, {"readCount", "1"}, {"lastModify", lastModify}};
    };
    writeFile({
        unmarked("zebra", "2024-02-01 10:00:00"),  // new to the table
        unmarked("stored", "2024-02-01 10:00:00"), // newer than the table's
        unmarked("gone", "2024-02-01 10:00:00"),   // newer than the table's deletion
        entry("marked", "0", "1", "2024-02-01 10:00:00", "1"),
    });
    // All four entries merge; marked goes in deleted and the other three as listed.
    EXPECT_EQ(store->syncVocabulary().value(), 4);
    EXPECT_EQ(rows(), (QStringList{
                          "gone|0|1|2024-01-01 10:00:00|0",
                          "marked|0|1|2024-02-01 10:00:00|1",
                          "stored|0|1|2024-01-01 10:00:00|0",
                          "zebra|0|1|2024-02-01 10:00:00|0",
                      }));
    // sections() leaves out the deleted word marked, so only G, S and Z appear.
    EXPECT_EQ(store->sections().value(),
              (QList<VocabularySection>{{"G", {"gone"}}, {"S", {"stored"}}, {"Z", {"zebra"}}}));
}

// A merge that SQLite refuses is reported and undone; the words it could
// not store stay in the file whatever is written next, unless the user
// removes them.
TEST_F(VocabularyStoreTest, ARefusedMergeFailsAndTheFileKeepsItsWords) {
    writeFile({
        entry("alpha", "0", "1", "2024-01-01 10:00:00", "0"),
        entry("beta", "0", "1", "2024-01-01 10:00:00", "1"),
        entry("gamma", "0", "1", nullptr, "0"),
    });
    // The temporary trigger aborts every insert, so the merge cannot store any entry.
    g->database()->exec("create temp trigger refuse before insert on Vocabulary "
                        "begin select raise(abort, 'refused'); end");
    const LibraryResult<int> merged = store->syncVocabulary();
    EXPECT_FALSE(merged.ok());
    EXPECT_EQ(merged.value(), 0);
    g->database()->exec("drop trigger refuse");
    // Once the trigger is dropped, the table is still empty: nothing of the failed merge stayed.
    EXPECT_TRUE(rows().isEmpty());

    // The first write after the failed merge lists the table's one row, then the words the table
    // never took, each with its own date or none.
    store->updateVocabulary("delta", true);
    EXPECT_EQ(fileWords(), (QStringList{"delta", "alpha|2024-01-01 10:00:00",
                                        "beta|2024-01-01 10:00:00", "gamma|"}));
    // Removing ALPHA drops alpha from the file even though it was never in the table, matching
    // without case; delta stays in the file after markDeleted, now as a deleted entry.
    store->updateVocabulary("ALPHA", false);
    EXPECT_TRUE(store->markDeleted("delta"));
    EXPECT_EQ(fileWords(), (QStringList{"delta", "beta|2024-01-01 10:00:00", "gamma|"}));
}

TEST_F(VocabularyStoreTest, AFileSpoiltSinceTheMergeIsSetAsideBeforeTheWrite) {
    // The first sync finds no file; the file is then overwritten with broken XML, which the next
    // write reads before it writes.
    store->syncVocabulary();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<plist><array><dict><key>word</key>");
    file.close();
    store->updateVocabulary("fresh", true);
    // The write moved the broken bytes aside unchanged and started a new file holding only the
    // table's word.
    ASSERT_FALSE(store->setAsidePath().isEmpty());
    QFile aside(store->setAsidePath());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), "<plist><array><dict><key>word</key>");
    EXPECT_EQ(fileWords(), QStringList{"fresh"});
}

TEST_F(VocabularyStoreTest, UnreadableFilesAreSetAsideAndMergeNothing) {
    // Each case is a file the merge cannot use: bytes that are no plist, a plist whose root is a
    // dictionary, and a truncated list.
    struct Case {
        const char* name;
        QByteArray contents;
    } cases[] = {
        {"garbage", QByteArray("\x00\x01not a plist", 13)},
        {"dictionary root", Plist::toXml(QVariantMap{{"word", "apple"}})},
        {"truncated", Plist::toXml(QVariantList{QVariantMap{{"word", "x"}}}).left(60)},
    };
    addRow("kept", 0, 1, "2024-01-01 10:00:00", 0);
    for (const Case& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents);
        file.close();
        VocabularyStore fresh(*g->database(), path);
        // An unusable file merges nothing, leaves the stored row alone, and is moved from path to
        // setAsidePath().
        EXPECT_EQ(fresh.syncVocabulary(), 0) << c.name;
        EXPECT_EQ(rows(), QStringList{"kept|0|1|2024-01-01 10:00:00|0"}) << c.name;
        EXPECT_FALSE(QFile::exists(path)) << c.name;
        QFile aside(fresh.setAsidePath());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_EQ(aside.readAll(), c.contents) << c.name;
        aside.remove();
        // The next save starts a new file and leaves the old one alone.
        EXPECT_TRUE(fresh.saveVocabulary());
        EXPECT_TRUE(QFile::exists(path));
        QFile::remove(path);
    }
    // A missing file merges nothing and sets nothing aside.
    VocabularyStore none(*g->database(), env.path("exchange/missing.plist"));
    EXPECT_EQ(none.syncVocabulary(), 0);
    EXPECT_TRUE(none.setAsidePath().isEmpty());
}

TEST_F(VocabularyStoreTest, AddRemoveAndDeleteReachTheFile) {
    auto fileWords = [&] {
        QStringList words;
        const auto root = Plist::readFile(path);
        if (root)
            for (const QVariant& e : root->toList()) {
                const QVariantMap m = e.toMap();
                words << m.value("word").toString() + ":" + m.value("deleted").toString();
                // Every value written to the file, the counts and the deleted mark included, is a
                // string.
                for (const char* key : {"word", "familiar", "readCount", "lastModify", "deleted"})
                    EXPECT_EQ(m.value(key).typeId(), QMetaType::QString) << key;
            }
        return words;
    };
    store->updateVocabulary("Run", true);
    store->updateVocabulary("apple", true);
    // countWord matches without case: RUN finds the stored Run.
    EXPECT_EQ(store->countWord("RUN"), 1);
    EXPECT_EQ(fileWords(), (QStringList{"Run:0", "apple:0"}));

    // The list's delete keeps the row, marked, and the file follows.
    EXPECT_TRUE(store->markDeleted("run"));
    EXPECT_EQ(fileWords(), (QStringList{"Run:1", "apple:0"}));

    // Adding it again shows it again, in its stored form.
    store->updateVocabulary("RUN", true);
    EXPECT_EQ(fileWords(), (QStringList{"Run:0", "apple:0"}));

    // A removal, unlike markDeleted, takes the row out of the table and the entry out of the file.
    store->updateVocabulary("run", false);
    EXPECT_EQ(store->countWord("Run"), 0);
    EXPECT_EQ(fileWords(), QStringList{"apple:0"});
    // markDeleted answers false when no row holds the word.
    EXPECT_FALSE(store->markDeleted("nothing"));
}

// A word deleted from the list is not in the vocabulary: the page's button
// offers to add it, and one press (an add) lists it again.
TEST_F(VocabularyStoreTest, AWordDeletedFromTheListIsAddedAgainAtOnce) {
    ASSERT_TRUE(store->updateVocabulary("bright", true));
    ASSERT_TRUE(store->markDeleted("bright"));
    // A deleted row is neither counted nor listed in any section.
    EXPECT_EQ(store->countWord("bright"), 0);
    EXPECT_TRUE(store->wordsOfSection("B").isEmpty());

    // Adding Bright revives the one existing row in its stored spelling, bright, instead of adding
    // a second row.
    ASSERT_TRUE(store->updateVocabulary("Bright", true));
    EXPECT_EQ(store->countWord("bright"), 1);
    EXPECT_EQ(store->wordsOfSection("B"), QStringList{"bright"});
    EXPECT_EQ(rows().size(), 1);
}

// The page's vocabulary button shows a word as added only when the table
// took it.
TEST_F(VocabularyStoreTest, AChangeAnswersWhetherTheTableTookIt) {
    // An empty word is refused.
    EXPECT_FALSE(store->updateVocabulary("", true));
    EXPECT_TRUE(store->updateVocabulary("year", true));
    // Adding a word that is already stored answers true.
    EXPECT_TRUE(store->updateVocabulary("YEAR", true)) << "stored already";
    EXPECT_EQ(store->countWord("year"), 1);
    // From here both triggers abort, so neither an insert nor a delete reaches the table and each
    // change answers false.
    g->database()->exec("create temp trigger refuse before insert on Vocabulary "
                        "begin select raise(abort, 'refused'); end");
    g->database()->exec("create temp trigger keep before delete on Vocabulary "
                        "begin select raise(abort, 'refused'); end");
    EXPECT_FALSE(store->updateVocabulary("month", true));
    EXPECT_FALSE(store->updateVocabulary("year", false));
    EXPECT_EQ(store->countWord("month"), 0);
    EXPECT_EQ(store->countWord("year"), 1);
}

TEST_F(VocabularyStoreTest, TheFileBringsTheListBackIntoANewLibrary) {
    store->updateVocabulary("zebra", true);
    store->updateVocabulary("yak", true);
    store->markDeleted("yak");
    // A second environment gives a new, empty library; the store on it reads the file the first
    // store wrote.
    TestEnvironment other;
    GlobalVariables& g2 = other.startGlobals();
    VocabularyStore restored(*g2.database(), path);
    // Both entries merge, yak as deleted, so only zebra counts and Z is the only section letter.
    EXPECT_EQ(restored.syncVocabulary(), 2);
    EXPECT_EQ(restored.countWord("zebra"), 1);
    EXPECT_EQ(restored.sectionLetters(), QStringList{"Z"});
}

TEST_F(VocabularyStoreTest, SectionsByInitialLetter) {
    // 9lives and émigré fall in no section, "_" forms a section of its own that sorts before A,
    // letters come upper-cased, and gone is marked deleted.
    for (const char* word :
         {"cherry", "Banana", "apple", "avocado", "_under", "9lives", "émigré", "gone"})
        store->updateVocabulary(QString::fromUtf8(word), true);
    store->markDeleted("gone");
    EXPECT_EQ(store->sectionLetters(), (QStringList{"_", "A", "B", "C"}));
    EXPECT_EQ(store->wordsOfSection("A"), (QStringList{"apple", "avocado"}));
    EXPECT_EQ(store->wordsOfSection("B"), QStringList{"Banana"});
    // "_" is a letter of its own, not a pattern that matches every word.
    EXPECT_EQ(store->wordsOfSection("_"), QStringList{"_under"});
    EXPECT_TRUE(store->wordsOfSection("G").isEmpty());
    EXPECT_EQ(
        store->sections().value(),
        (QList<VocabularySection>{
            {"_", {"_under"}}, {"A", {"apple", "avocado"}}, {"B", {"Banana"}}, {"C", {"cherry"}}}));
}

TEST(VocabularyAtStartUp, StartUpMergesTheExchangeFileAndTheStoreWritesIt) {
    TestEnvironment env;
    // The exchange file is written into the documents directory before start-up, so startGlobals
    // itself must merge it.
    QDir().mkpath(env.documents());
    ASSERT_TRUE(Plist::writeFile(env.documents() + "/vocabulary.plist",
                                 QVariantList{QVariantMap{{"word", "kept"},
                                                          {"familiar", "0"},
                                                          {"readCount", "1"},
                                                          {"lastModify", "2024-01-01 00:00:00"},
                                                          {"deleted", "0"}}}));
    GlobalVariables& g = env.startGlobals();
    ASSERT_NE(g.vocabularyStore(), nullptr);
    EXPECT_EQ(g.vocabularyStore()->countWord("kept"), 1);
    // A change made through GlobalVariables reaches the store, which writes the file back with
    // both kept and added.
    g.updateVocabulary("added", true);
    const auto root = Plist::readFile(env.documents() + "/vocabulary.plist");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->toList().size(), 2);
}

// The store works on the database it was made on; it must not outlive it.
TEST(VocabularyAtStartUp, GoesWithTheDatabaseItWasMadeOn) {
    TestEnvironment env;
    GlobalVariables& g = env.startGlobals();
    ASSERT_NE(g.vocabularyStore(), nullptr);
    // Replacing the database drops the store that worked on the old one.
    g.setDatabase(std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE));
    EXPECT_EQ(g.vocabularyStore(), nullptr);
    g.updateVocabulary("after", true); // no store, nothing to do
    g.setDatabase(nullptr);
    EXPECT_EQ(g.database(), nullptr);
}
