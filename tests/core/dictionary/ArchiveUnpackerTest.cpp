/*
 * Tests ArchiveUnpacker::unpack on password-protected zip archives that are built during each
 * test, checking the Result each archive gives and that the target folder changes only when an
 * archive is unpacked. Two builders supply the archives. zipWithPassword runs the zip tool with
 * its classic encryption on files under "in". zipWithNames calls libzip directly and adds entries
 * without encryption, with names or Unix modes the tool would never write. Every path resolves
 * inside the fixture's temporary folder. LoggedMessages captures Qt log output so that skipped
 * entries can be checked, and the rules from dictionaryEntry and soundEntry decide which entry
 * names are taken, skipped or refused.
 */
#include "core/dictionary/ArchiveUnpacker.h"

#include "support/TestFiles.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <zip.h>

namespace {

using Result = ArchiveUnpacker::Result;

// Collects what is logged while it lives.
class LoggedMessages {
public:
    // s_lines is set before the handler is installed because the lambda cannot capture this: it
    // must convert to a plain QtMessageHandler function pointer. It reaches the list only through
    // the static, and it records every message type.
    LoggedMessages() {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) {
                // s_lines is null whenever no LoggedMessages is alive, and then the message is
                // dropped.
                if (s_lines)
                    *s_lines << message;
            });
    }
    // Restores whatever handler was installed before this one. Because s_lines is a single static,
    // only the newest of several live instances receives messages.
    ~LoggedMessages() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    // The lines are joined and then searched as a substring, so "LICENSE" matches any message that
    // names it, even inside a longer text.
    bool contains(const QString& text) const { return m_lines.join('\n').contains(text); }

private:
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};
// The password for every encrypted test archive, and the default that zipWithPassword encrypts
// with.
constexpr char kPassword[] = "QuilloryDictionaryArchive2024";

class ArchiveUnpackerTest : public ::testing::Test {
protected:
    // Every path helper resolves inside dir, so each test starts from an empty folder that is
    // removed along with the fixture.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    // Nothing creates this folder here; tests that need old contents write a file under it first.
    QString target() const { return path("Documents/Dictionary"); }

    void write(const QString& relative, const QByteArray& bytes) {
        ASSERT_TRUE(TestFiles::write(path(relative), bytes));
    }
    // Returns an empty array for a missing file, so a comparison against the expected text fails
    // instead of throwing.
    QByteArray read(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Info-ZIP's classic encryption, as the server's archives are made;
    // `files` are names inside the folder "in", stored flat.
    QString zipWithPassword(const QString& zipName, const QStringList& files,
                            const QString& password = kPassword, bool keepLinks = false) {
        // -j stores each file under its bare name, -X leaves out extra attributes, and -y (when
        // keepLinks is set) stores a symbolic link as a link rather than the file it points to.
        QStringList arguments{"-q", "-j", "-X"};
        if (keepLinks)
            arguments << "-y";
        arguments << "-P" << password << path(zipName);
        for (const QString& file : files)
            arguments << path("in/" + file);
        QProcess zip;
        zip.start("zip", arguments);
        // EXPECT rather than ASSERT, because ASSERT_* only works in functions that return void and
        // this one returns a QString.
        EXPECT_TRUE(zip.waitForFinished(kPatientWaitMs));
        EXPECT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
        return path(zipName);
    }

    // An archive with names zip itself would never write (libzip stores
    // them as given), each entry with the Unix mode `mode` when it is set.
    QString zipWithNames(const QString& zipName, const QStringList& names,
                         std::optional<quint32> mode = std::nullopt) {
        // ZIP_TRUNCATE replaces an archive of the same name, which lets a loop rebuild "mode.zip"
        // for every case.
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path(zipName)).constData(),
                                  ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        // Static, so the buffer outlives the sources until zip_close reads them. sizeof counts the
        // terminating null (5 bytes), and freep 0 keeps libzip from freeing it.
        static const char kData[] = "data";
        for (const QString& name : names) {
            zip_source_t* source = zip_source_buffer(archive, kData, sizeof kData, 0);
            const zip_int64_t index =
                zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(index, 0);
            if (mode) {
                // With ZIP_OPSYS_UNIX the Unix mode sits in the upper 16 bits of the external
                // attributes, so 0600 is stored as 0600 << 16.
                EXPECT_EQ(zip_file_set_external_attributes(archive, zip_uint64_t(index), 0,
                                                           ZIP_OPSYS_UNIX, *mode << 16),
                          0);
            }
        }
        EXPECT_EQ(zip_close(archive), 0);
        return path(zipName);
    }

    QTemporaryDir dir;
};

// Only ja.sqlite is taken from the archive, so zh-hans.sqlite in the same folder has to survive
// the replacement.
TEST_F(ArchiveUnpackerTest, AGoodArchiveReplacesItsFilesAndKeepsTheOthers) {
    write("in/ja.sqlite", "new dictionary");
    const QString zip = zipWithPassword("ja.zip", {"ja.sqlite"});
    write("Documents/Dictionary/ja.sqlite", "old dictionary");
    write("Documents/Dictionary/zh-hans.sqlite", "another language");
    EXPECT_EQ(
        ArchiveUnpacker::unpack(zip, kPassword, target(), ArchiveUnpacker::dictionaryEntry("ja")),
        Result::Unpacked);
    EXPECT_EQ(read(target() + "/ja.sqlite"), "new dictionary");
    EXPECT_EQ(read(target() + "/zh-hans.sqlite"), "another language");
    // Nothing of the staging folder is left beside the target.
    EXPECT_EQ(
        QDir(path("Documents")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({"Dictionary"}));
}

// The sound rule writes into the Sound subfolder: apple.mp3 is overwritten, kept.mp3 is untouched,
// and a name with a space passes.
TEST_F(ArchiveUnpackerTest, SoundsGoIntoANewFolderOverwritingFilesOfTheSameName) {
    write("in/apple.mp3", "apple sound");
    write("in/new york.mp3", "new york sound");
    const QString zip = zipWithPassword("sound.zip", {"apple.mp3", "new york.mp3"});
    const QString sounds = target() + "/Sound";
    write("Documents/Dictionary/Sound/apple.mp3", "older apple");
    write("Documents/Dictionary/Sound/kept.mp3", "kept");
    EXPECT_EQ(ArchiveUnpacker::unpack(zip, kPassword, sounds, ArchiveUnpacker::soundEntry()),
              Result::Unpacked);
    EXPECT_EQ(read(sounds + "/apple.mp3"), "apple sound");
    EXPECT_EQ(read(sounds + "/new york.mp3"), "new york sound");
    EXPECT_EQ(read(sounds + "/kept.mp3"), "kept");
}

TEST_F(ArchiveUnpackerTest, FailuresLeaveTheOldDictionaryWhole) {
    // 200000 bytes exceed both the 100000-byte entry cap and the 1000-byte total cap set below.
    write("in/ja.sqlite", QByteArray(200000, 'x'));
    write("in/other.txt", "other");
    const QString good = zipWithPassword("good.zip", {"ja.sqlite"});
    QFile::copy(good, path("truncated.zip"));
    QFile truncated(path("truncated.zip"));
    // Halving the archive cuts off its end, where the central directory lies, so unpack cannot
    // open it.
    truncated.resize(truncated.size() / 2);

    struct Case {
        const char* what;
        QString zip;
        QString password;
        ArchiveUnpacker::Limits limits;
        Result expected;
        // The classic encryption's one-byte check lets one wrong password in
        // 256 through; the entry's checksum then fails.
        Result alsoAccepted = Result::Unpacked;
    };
    ArchiveUnpacker::Limits small;
    small.maxEntryBytes = 100000;
    ArchiveUnpacker::Limits smallTotal;
    smallTotal.maxTotalBytes = 1000;
    const Case cases[] = {
        {"wrong password", good, "not the password", {}, Result::WrongPassword, Result::ReadFailed},
        {"no password", good, "", {}, Result::WrongPassword},
        {"entry over the cap", good, kPassword, small, Result::TooLarge},
        {"archive over the cap", good, kPassword, smallTotal, Result::TooLarge},
        {"truncated", path("truncated.zip"), kPassword, {}, Result::NotOpened},
        {"not a zip", path("in/other.txt"), kPassword, {}, Result::NotOpened},
        {"missing", path("none.zip"), kPassword, {}, Result::NotOpened},
        {"another file only",
         zipWithPassword("other.zip", {"other.txt"}),
         kPassword,
         {},
         Result::MissingEntry},
        {"a second file beside it with a name that leaves the folder",
         zipWithNames("two.zip", {"ja.sqlite", "../readme.txt"}),
         kPassword,
         {},
         Result::RefusedEntry},
        {"parent folder",
         zipWithNames("dots.zip", {"../ja.sqlite"}),
         kPassword,
         {},
         Result::RefusedEntry},
        {"absolute", zipWithNames("abs.zip", {"/ja.sqlite"}), kPassword, {}, Result::RefusedEntry},
        {"backslash",
         zipWithNames("back.zip", {"a\\ja.sqlite"}),
         kPassword,
         {},
         Result::RefusedEntry},
        {"folder",
         zipWithNames("folder.zip", {"Dictionary/ja.sqlite"}),
         kPassword,
         {},
         Result::RefusedEntry},
    };
    // The old dictionary is rewritten before each case. The listing check shows that no staged or
    // partial file is left in the target after a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("Documents/Dictionary/ja.sqlite", "old dictionary");
        const Result result = ArchiveUnpacker::unpack(
            c.zip, c.password, target(), ArchiveUnpacker::dictionaryEntry("ja"), c.limits);
        EXPECT_TRUE(result == c.expected || result == c.alsoAccepted)
            << ArchiveUnpacker::describe(result);
        EXPECT_NE(result, Result::Unpacked);
        EXPECT_EQ(read(target() + "/ja.sqlite"), "old dictionary");
        EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"ja.sqlite"}));
    }
}

TEST_F(ArchiveUnpackerTest, LinksAndNamesThatLeaveTheFolderAreRefusedInSoundArchives) {
    write("in/apple.mp3", "apple");
    // QFile::link makes a symbolic link here, which zipWithPassword with keepLinks set stores as a
    // link.
    ASSERT_TRUE(QFile::link(path("in/apple.mp3"), path("in/link.mp3")));
    const QString sounds = target() + "/Sound";
    struct Case {
        const char* what;
        QString zip;
    };
    const Case cases[] = {
        {"symbolic link", zipWithPassword("link.zip", {"apple.mp3", "link.mp3"}, kPassword, true)},
        {"parent folder", zipWithNames("dots.zip", {"apple.mp3", "../x.mp3"})},
        {"absolute", zipWithNames("abs.zip", {"/tmp/x.mp3"})},
        {"backslash", zipWithNames("back.zip", {"a\\b.mp3"})},
        {"hidden", zipWithNames("hidden.zip", {".mp3"})},
        {"not a sound", zipWithNames("txt.zip", {"apple.mp3", "notes.txt"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ArchiveUnpacker::unpack(c.zip, kPassword, sounds, ArchiveUnpacker::soundEntry()),
                  Result::RefusedEntry);
        // The Sound folder never existed in this test, and no refused archive creates it.
        EXPECT_FALSE(QFileInfo::exists(sounds));
    }
}

TEST_F(ArchiveUnpackerTest, OtherFilesBesideTheDictionaryAreSkippedAndLogged) {
    write("in/ja.sqlite", "new dictionary");
    write("in/README.txt", "about this dictionary");
    write("in/LICENSE", "CC BY-SA");
    const QString zip = zipWithPassword("ja.zip", {"README.txt", "ja.sqlite", "LICENSE"});
    LoggedMessages log;
    EXPECT_EQ(
        ArchiveUnpacker::unpack(zip, kPassword, target(), ArchiveUnpacker::dictionaryEntry("ja")),
        Result::Unpacked);
    EXPECT_EQ(read(target() + "/ja.sqlite"), "new dictionary");
    EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"ja.sqlite"}));
    EXPECT_TRUE(log.contains("README.txt"));
    EXPECT_TRUE(log.contains("LICENSE"));

    // A skipped file still counts towards the size caps.
    ArchiveUnpacker::Limits small;
    // README.txt is 100 bytes against the 50-byte entry cap, while ja.sqlite holds 14 bytes, so
    // the TooLarge result comes only from the skipped entry.
    write("in/README.txt", QByteArray(100, 'r'));
    const QString big = zipWithPassword("big.zip", {"ja.sqlite", "README.txt"});
    small.maxEntryBytes = 50;
    EXPECT_EQ(ArchiveUnpacker::unpack(big, kPassword, target(),
                                      ArchiveUnpacker::dictionaryEntry("ja"), small),
              Result::TooLarge);
}

TEST_F(ArchiveUnpackerTest, EntriesWithoutFileTypeBitsArePlainFiles) {
    struct Case {
        const char* what;
        quint32 mode;
        Result expected;
    };
    const Case cases[] = {
        {"no type bits, as Python's zipfile writes", 0600, Result::Unpacked},
        {"mode 0", 0, Result::Unpacked},
        {"regular file", S_IFREG | 0644, Result::Unpacked},
        {"symbolic link", S_IFLNK | 0777, Result::RefusedEntry},
        {"directory", S_IFDIR | 0755, Result::RefusedEntry},
        {"FIFO", S_IFIFO | 0644, Result::RefusedEntry},
        {"character device", S_IFCHR | 0644, Result::RefusedEntry},
        {"block device", S_IFBLK | 0644, Result::RefusedEntry},
        {"socket", S_IFSOCK | 0644, Result::RefusedEntry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared on every pass so that isFile reflects only the current case's mode.
        QDir(target()).removeRecursively();
        const QString zip = zipWithNames("mode.zip", {"ja.sqlite"}, c.mode);
        EXPECT_EQ(ArchiveUnpacker::unpack(zip, kPassword, target(),
                                          ArchiveUnpacker::dictionaryEntry("ja")),
                  c.expected);
        // A file is expected exactly when the mode is accepted, so a refused mode writes nothing
        // into the target.
        EXPECT_EQ(QFileInfo(target() + "/ja.sqlite").isFile(), c.expected == Result::Unpacked);
    }
}

TEST_F(ArchiveUnpackerTest, AFileThatFailsItsCheckIsNotPutInPlace) {
    write("in/ja.sqlite", "not a dictionary");
    const QString zip = zipWithPassword("ja.zip", {"ja.sqlite"});
    write("Documents/Dictionary/ja.sqlite", "old dictionary");
    QStringList checked;
    // The check receives the entry name and the staged path; the staged file already holds the new
    // bytes, so the check runs before anything is moved into place. Returning a message makes
    // unpack answer BadContent.
    const auto refuse = [&](const QString& name, const QString& staged) {
        checked << name;
        EXPECT_EQ(read(staged), "not a dictionary");
        return QString("not a dictionary");
    };
    EXPECT_EQ(ArchiveUnpacker::unpack(zip, kPassword, target(),
                                      ArchiveUnpacker::dictionaryEntry("ja"), refuse),
              Result::BadContent);
    EXPECT_EQ(checked, QStringList({"ja.sqlite"}));
    EXPECT_EQ(read(target() + "/ja.sqlite"), "old dictionary");
    // The old file stays, and the staging folder beside the target is gone after a refusal.
    EXPECT_EQ(
        QDir(path("Documents")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({"Dictionary"}));
}

TEST(ArchiveEntryNameTest, OnlyFlatNamesPass) {
    for (const char* name : {"ja.sqlite", "new york.mp3", "o'clock.mp3", "well-being.mp3"})
        EXPECT_TRUE(ArchiveUnpacker::isFlatName(name)) << name;
    // Even "a..b", with no separator, fails, as do the empty name and any name that starts with a
    // dot.
    for (const char* name : {"", ".", "..", "../x", "a/b", "/abs", "a\\b", ".hidden", "a..b"})
        EXPECT_FALSE(ArchiveUnpacker::isFlatName(name)) << name;
    using Rule = ArchiveUnpacker::EntryRule;
    EXPECT_EQ(ArchiveUnpacker::dictionaryEntry("zh-hans")("zh-hans.sqlite"), Rule::Take);
    // Another language's dictionary is skipped, not refused, so an archive may carry it beside the
    // wanted one.
    EXPECT_EQ(ArchiveUnpacker::dictionaryEntry("zh-hans")("ja.sqlite"), Rule::Skip);
    EXPECT_EQ(ArchiveUnpacker::soundEntry()("apple.mp3"), Rule::Take);
    // Anything in a sound archive that is not a flat .mp3 name refuses the whole archive.
    EXPECT_EQ(ArchiveUnpacker::soundEntry()("apple.MP3.txt"), Rule::Refuse);
    EXPECT_EQ(ArchiveUnpacker::soundEntry()(".mp3"), Rule::Refuse);
}

} // namespace
