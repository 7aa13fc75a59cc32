/*
 * Tests LibraryQueries and CacheFiles against a started global environment with a real database
 * and a cache folder on disk. The LibraryFiles fixture inserts Items rows with bound values. It
 * writes placeholder recording (.mp3), page (.html) and picture files named after guids, so each
 * test can check rows and files together. Covered are publisher lookups, per-channel counts and
 * trimming a channel to the maxItemsInChannel limit with removal of the trimmed items' files. So
 * are the name checks that keep files inside the cache folder, and measuring and emptying the
 * cache.
 */
#include "core/library/LibraryQueries.h"
#include "core/CacheFiles.h"
#include "core/LibraryTestSupport.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace librarytest;

namespace {

class LibraryFiles : public ::testing::Test {
protected:
    // g points into env, which owns it; every helper below needs the database, so the test stops
    // here if there is none.
    void SetUp() override {
        g = &env.startGlobals();
        ASSERT_TRUE(g->database());
        cache = QDir(env.caches());
    }

    // Inserts one row with the next id; image stays SQL NULL unless given, and favorite and cached
    // become 0 or 1.
    void addItem(int channel, const QString& guid, const QString& pubDate, bool favorite = false,
                 const QString& image = QString(), bool cached = false) {
        SQLite::Statement insert(
            *g->database(),
            "insert into Items (id, publisher, channel, guid, pubDate, title, image, "
            "isFavorite, mediaCached) values (?, 1, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, ++lastId);
        insert.bind(2, channel);
        insert.bind(3, guid.toStdString());
        insert.bind(4, pubDate.toStdString());
        insert.bind(5, ("Story " + guid).toStdString());
        // A null QString binds NULL rather than empty text, so the row has no picture at all.
        if (image.isNull())
            insert.bind(6);
        else
            insert.bind(6, image.toStdString());
        insert.bind(7, favorite ? 1 : 0);
        insert.bind(8, cached ? 1 : 0);
        insert.exec();
    }

    // Files of up to three bytes are filled with 'x'; larger sizes use resize, which sets the
    // length without writing any data, so a 12,000,000-byte file costs no loop.
    void write(const QString& path, qint64 size = 3) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        if (size <= 3)
            file.write(QByteArray(int(size), 'x'));
        else
            file.resize(size);
    }

    // Files of one item: recording, page and picture.
    void writeItemFiles(const QString& guid, const QString& picture = QString()) {
        write(cache.filePath(guid + ".mp3"));
        write(cache.filePath(guid + ".html"));
        if (!picture.isEmpty())
            write(cache.filePath(picture));
    }

    bool cached(const QString& name) const { return QFileInfo::exists(cache.filePath(name)); }
    SQLite::Database& db() { return *g->database(); }
    // The cache folder as the device reports it; the library functions take it as text.
    QString caches() const { return g->device().stringCachesPath; }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    QDir cache;
    int lastId = 0;
};

// Minute 61 gives "2014-01-01 01:01:00". Zero-padding makes text order match time order, which the
// pubDate comparisons rely on.
QString minuteDate(int minute) {
    return QString("2014-01-01 %1:%2:00")
        .arg(minute / 60, 2, 10, QChar('0'))
        .arg(minute % 60, 2, 10, QChar('0'));
}

} // namespace

// Short-name lookup is case-sensitive, so "pbs" finds nothing, and a name containing quotes
// matches no publisher.
TEST_F(LibraryFiles, PublisherLookups) {
    g->database()->exec(
        "insert into Publishers (id, name, shortName) values (901, 'Radio', 'RADIO')");
    EXPECT_EQ(LibraryQueries::getPublisherCount(db()).value(), 3);
    EXPECT_EQ(LibraryQueries::getPublisherIdByShortName(db(), "PBS").value(), "3");
    EXPECT_EQ(LibraryQueries::getPublisherTitleByShortName(db(), "voaSD").value(),
              "VOA Standard English");
    EXPECT_EQ(LibraryQueries::getPublisherIdByName(db(), "Share").value(), "1001");
    EXPECT_TRUE(LibraryQueries::getPublisherIdByShortName(db(), "pbs").value().isNull());
    EXPECT_TRUE(LibraryQueries::getPublisherIdByName(db(), "x' or '1'='1").value().isNull());

    // Positions may be numbers or numeric strings; 3 reaches the publisher inserted above, and
    // positions past the end, negative or non-numeric give a null title and short name.
    struct Case {
        QVariant position;
        QString title;
        QString shortName;
    } positions[] = {
        {0, "VOA Special English", "voaSE"},
        {QString("2"), "PBS News", "PBS"},
        {3, "Radio", "RADIO"},
        {4, QString(), QString()},
        {-1, QString(), QString()},
        {QString("x"), QString(), QString()},
    };
    for (const Case& c : positions) {
        SCOPED_TRACE(c.position.toString().toStdString());
        EXPECT_EQ(LibraryQueries::getPublisherTitleByIndex(db(), c.position).value(), c.title);
        EXPECT_EQ(LibraryQueries::getPublisherByIndex(db(), c.position).value(), c.shortName);
    }
    // getPublisherById answers with the short name and takes the id as a number or a string.
    EXPECT_EQ(LibraryQueries::getPublisherById(db(), 901).value(), "RADIO");
    EXPECT_EQ(LibraryQueries::getPublisherById(db(), QString("3")).value(), "PBS");
    EXPECT_TRUE(LibraryQueries::getPublisherById(db(), 999).value().isNull());
}

// Guid "a" exists in channels 7 and 8 but counts only for its own channel; a channel without rows
// counts 0, and the id may be given as text.
TEST_F(LibraryFiles, ChannelItemCount) {
    addItem(7, "a", minuteDate(1));
    addItem(7, "b", minuteDate(2));
    addItem(8, "a", minuteDate(1));
    EXPECT_EQ(LibraryQueries::getChannelItemCount(db(), 7).value(), 2);
    EXPECT_EQ(LibraryQueries::getChannelItemCount(db(), QString("8")).value(), 1);
    EXPECT_EQ(LibraryQueries::getChannelItemCount(db(), 9).value(), 0);
}

// With 45 rows and the limit 40, the newest 40 (minutes 5 to 44) stay, plus the favorites g0, g2
// and g4 among the older five, giving 43. Only g1 and g3 go, with their recording, page and
// picture. The channel's pubDate becomes its newest row's, and channel 8 is untouched.
TEST_F(LibraryFiles, TrimKeepsTheNewestRowsAndTheFavorites) {
    g->database()->exec("insert into Channels (id, publisher, title) values (7, 1, 'Seven')");
    // 45 rows, minute i; the favorites are among the five oldest.
    for (int i = 0; i < 45; ++i) {
        const QString guid = QString("g%1").arg(i);
        // The picture URL ends in the same name as the picture file written next, so trimming
        // finds that file through the row.
        addItem(7, guid, minuteDate(i), i == 0 || i == 2 || i == 4,
                QString("http://pics.example/p/%1.jpg").arg(guid));
        writeItemFiles(guid, guid + ".jpg");
    }
    addItem(8, "other", minuteDate(0));
    writeItemFiles("other");
    // Confirms the default of 40 that the expected counts rest on.
    ASSERT_EQ(g->getSettingItemValue("general", "maxItemsInChannel", QString(), SettingType::Text)
                  .toString(),
              "40");

    LibraryQueries::updateChannel(db(), caches(), 7, LibraryQueries::maxItemsInChannel(*g));

    EXPECT_EQ(scalar(*g->database(), "select pubDate from Channels where id=7"), minuteDate(44));
    EXPECT_EQ(scalar(*g->database(), "select count(*) from Items where channel=7"), "43");
    EXPECT_EQ(query(*g->database(), "select guid from Items where channel=7 and pubDate < '" +
                                        minuteDate(5) + "' order by pubDate"),
              (QStringList{"g0", "g2", "g4"}));
    for (const QString& gone : QStringList{"g1", "g3"})
        for (const QString& ext : QStringList{".mp3", ".html", ".jpg"})
            EXPECT_FALSE(cached(gone + ext)) << (gone + ext).toStdString();
    for (const QString& kept : QStringList{"g0", "g2", "g4", "g5", "g44", "other"})
        EXPECT_TRUE(cached(kept + ".mp3")) << kept.toStdString();
    EXPECT_EQ(LibraryQueries::getChannelItemCount(db(), 8).value(), 1);
}

// With the limit 1, "shared" is trimmed from channel 7 although channel 8 holds the same guid; the
// files named after the guid are deleted all the same, and the unrelated cached row keeps its
// mark.
TEST_F(LibraryFiles, TrimmedGuidSharedWithAnotherChannelLosesItsCachedMark) {
    g->database()->exec("insert into Channels (id, publisher, title) values (7, 1, 'Seven')");
    g->setSettingItemValue("general", "maxItemsInChannel", QString(), QString("1"));
    addItem(7, "shared", minuteDate(1), false, QString(), true);
    addItem(7, "newest", minuteDate(2));
    addItem(8, "shared", minuteDate(1), false, QString(), true);
    addItem(9, "unrelated", minuteDate(1), false, QString(), true);
    writeItemFiles("shared");

    LibraryQueries::updateChannel(db(), caches(), 7, LibraryQueries::maxItemsInChannel(*g));

    EXPECT_FALSE(cached("shared.mp3"));
    EXPECT_FALSE(cached("shared.html"));
    // The other channel's row stays, and no longer claims a recording.
    EXPECT_EQ(query(*g->database(), "select channel, mediaCached from Items where guid='shared'"),
              QStringList{"8|0"});
    EXPECT_EQ(scalar(*g->database(), "select mediaCached from Items where guid='unrelated'"), "1");
}

// A missing or unusable "maxItemsInChannel" trims to the default 40: never
// to nothing (a limit of 0 would empty the channel) and never not at all.
TEST_F(LibraryFiles, TrimWithoutAUsableLimitKeepsTheDefaultForty) {
    // Each round rewrites the general settings list: the maxItemsInChannel entry is dropped, or
    // its options become the single text and its value 0. The limit must still come out as 40,
    // leaving minutes 5 to 44. After the first round 40 rows remain, so later rounds prove a bad
    // limit removes nothing more.
    g->database()->exec("insert into Channels (id, publisher, title) values (7, 1, 'Seven')");
    for (int i = 0; i < 45; ++i)
        addItem(7, QString("g%1").arg(i), minuteDate(i));
    // Taken once, so each round starts from the original entries rather than the previous round's
    // edit.
    const QVariantList stored = g->settings().userSettings.value("general").toList();
    for (const char* setting : {"missing", "0", "-5", "many"}) {
        SCOPED_TRACE(setting);
        QVariantList general;
        for (const QVariant& item : stored) {
            QVariantMap entry = item.toMap();
            if (entry.value("key") == "maxItemsInChannel") {
                if (QString(setting) == "missing")
                    continue;
                entry.insert("options", QVariantList{QString(setting)});
                entry.insert("value", 0);
            }
            general << entry;
        }
        g->settings().userSettings.insert("general", general);
        EXPECT_EQ(LibraryQueries::maxItemsInChannel(*g), 40);
        LibraryQueries::updateChannel(db(), caches(), 7, LibraryQueries::maxItemsInChannel(*g));
        EXPECT_EQ(LibraryQueries::getChannelItemCount(db(), 7).value(), 40);
        EXPECT_EQ(scalar(*g->database(), "select min(pubDate) from Items where channel=7"),
                  minuteDate(5));
        EXPECT_EQ(scalar(*g->database(), "select pubDate from Channels where id=7"),
                  minuteDate(44));
    }
}

// Bit 1 stands for the recording and bit 2 for the page, so both give 3.
TEST_F(LibraryFiles, ExistenceBits) {
    struct Case {
        const char* guid;
        bool mp3;
        bool html;
        int bits;
    } cases[] = {{"none", false, false, 0},
                 {"audio", true, false, 1},
                 {"page", false, true, 2},
                 {"both", true, true, 3}};
    for (const Case& c : cases) {
        if (c.mp3)
            write(cache.filePath(QString(c.guid) + ".mp3"));
        if (c.html)
            write(cache.filePath(QString(c.guid) + ".html"));
        EXPECT_EQ(LibraryQueries::mediaFileExist(caches(), c.guid), c.bits) << c.guid;
    }
    // A name that would leave the cache folder is never looked at.
    write(QDir(env.caches()).filePath("../outside.mp3"));
    EXPECT_EQ(LibraryQueries::mediaFileExist(caches(), "../outside"), 0);
}

// isSafeName refuses empty names, ".hidden", "..", slashes of either kind and an embedded NUL, and
// accepts non-ASCII letters. pictureName keeps the last path part of a URL and gives nothing for a
// bare name, a trailing slash or "..".
TEST_F(LibraryFiles, RefusedNames) {
    struct Case {
        QString name;
        bool safe;
    } cases[] = {{"abc123", true},   {"a.b", true},   {"", false},
                 {".hidden", false}, {"..", false},   {"../up", false},
                 {"a/b", false},     {"a\\b", false}, {QString("a") + QChar(0) + "b", false},
                 {"résumé", true}};
    for (const Case& c : cases)
        EXPECT_EQ(CacheFiles::isSafeName(c.name), c.safe) << c.name.toStdString();
    EXPECT_EQ(CacheFiles::pictureName("http://pics.example/a/b.jpg"), "b.jpg");
    EXPECT_TRUE(CacheFiles::pictureName("b.jpg").isEmpty());
    EXPECT_TRUE(CacheFiles::pictureName("http://pics.example/a/").isEmpty());
    EXPECT_TRUE(CacheFiles::pictureName("http://pics.example/..").isEmpty());
    EXPECT_TRUE(CacheFiles::recordingName("../x").isEmpty());
}

// Neither the guid "../victim" nor a picture URL with backslashed parent steps may reach files
// outside. The row "fine" still loses its recording and page although its picture name ".." is
// refused.
TEST_F(LibraryFiles, RemovalStaysInsideTheCacheFolder) {
    // Rows whose guid or picture would name a file outside the cache folder.
    const QString outside = QDir(env.caches()).filePath("../victim");
    write(outside + ".mp3");
    write(outside + ".html");
    write(QDir(env.documents()).filePath("precious.jpg"));
    addItem(7, "../victim", minuteDate(1), false,
            "http://pics.example/..\\..\\Documents\\precious.jpg");
    addItem(7, "fine", minuteDate(2), false, "http://pics.example/..");
    writeItemFiles("fine");
    LibraryQueries::removeItemFiles(db(), caches(), "../victim");
    LibraryQueries::removeChannelFiles(db(), caches(), 7);
    EXPECT_TRUE(QFileInfo::exists(outside + ".mp3"));
    EXPECT_TRUE(QFileInfo::exists(outside + ".html"));
    EXPECT_TRUE(QFileInfo::exists(QDir(env.documents()).filePath("precious.jpg")));
    EXPECT_FALSE(cached("fine.mp3"));
    EXPECT_FALSE(cached("fine.html"));
}

// The picture is found through the row's image URL, and the row's mediaCached drops to 0. For a
// guid no row carries, nothing is removed, not even files named after it.
TEST_F(LibraryFiles, RemovingAnItemTakesItsRecordingPageAndPicture) {
    addItem(7, "one", minuteDate(1), false, "http://pics.example/p/one.jpg", true);
    writeItemFiles("one", "one.jpg");
    writeItemFiles("nobody", "nobody.jpg");
    write(cache.filePath("keep.jpg"));
    LibraryQueries::removeItemFiles(db(), caches(), "one");
    LibraryQueries::removeItemFiles(db(), caches(), "nobody"); // no row carries it
    EXPECT_FALSE(cached("one.mp3"));
    EXPECT_FALSE(cached("one.html"));
    EXPECT_FALSE(cached("one.jpg"));
    EXPECT_TRUE(cached("nobody.mp3"));
    EXPECT_TRUE(cached("nobody.html"));
    EXPECT_TRUE(cached("keep.jpg"));
    EXPECT_EQ(scalar(*g->database(), "select mediaCached from Items where guid='one'"), "0");
}

// Only items of channel 7 lose their files: "b", without a picture, loses two, and channel 8's "c"
// keeps all three.
TEST_F(LibraryFiles, RemovingAChannelTakesTheFilesOfEachItem) {
    addItem(7, "a", minuteDate(1), false, "http://pics.example/a.jpg");
    addItem(7, "b", minuteDate(2));
    addItem(8, "c", minuteDate(3), false, "http://pics.example/c.jpg");
    writeItemFiles("a", "a.jpg");
    writeItemFiles("b");
    writeItemFiles("c", "c.jpg");
    LibraryQueries::removeChannelFiles(db(), caches(), QString("7"));
    for (const QString& name : QStringList{"a.mp3", "a.html", "a.jpg", "b.mp3", "b.html"})
        EXPECT_FALSE(cached(name)) << name.toStdString();
    for (const QString& name : QStringList{"c.mp3", "c.html", "c.jpg"})
        EXPECT_TRUE(cached(name)) << name.toStdString();
}

// With no library files the size reads "0.00MB", emptying reports 0 in an "Information" alert with
// one "Ok" button, and the row's mediaCached stays 1.
TEST_F(LibraryFiles, EmptyCacheFolder) {
    addItem(7, "a", minuteDate(1), false, QString(), true);
    EXPECT_EQ(LibraryQueries::storageUsed(caches()), "0.00MB");
    EXPECT_EQ(LibraryQueries::emptyCacheFolder(*g), 0);
    ASSERT_TRUE(env.alerts().last());
    EXPECT_EQ(env.alerts().last()->title, "Information");
    EXPECT_EQ(env.alerts().last()->message, "You have downloaded nothing!");
    EXPECT_EQ(env.alerts().last()->buttonTitles(), QStringList{"Ok"});
    EXPECT_EQ(scalar(*g->database(), "select mediaCached from Items where guid='a'"), "1");
}

TEST_F(LibraryFiles, StorageSizeAndClearingCountOnlyLibraryFiles) {
    addItem(7, "a", minuteDate(1), false, QString(), true);
    write(cache.filePath("a.mp3"), 12'000'000);
    write(cache.filePath("a.html"), 300'000);
    write(cache.filePath("p.jpg"), 45'678);
    write(cache.filePath("part.mp3.download"), 1); // merely contains ".mp3"
    write(cache.filePath("dictionary.zip"), 5'000'000);
    write(cache.filePath("notes.txt"), 2);
    ASSERT_TRUE(cache.mkdir("folder.mp3"));
    const QString target = QDir(env.documents()).filePath("linked.mp3");
    write(target, 3);
    ASSERT_TRUE(QFile::link(target, cache.filePath("link.mp3")));

    // Only a.mp3, a.html and p.jpg count: 12,000,000 + 300,000 + 45,678 = 12,345,678 bytes, which
    // in millions rounds to 12.35. The 5,000,000-byte zip is left out, as the final "0.00MB" with
    // the zip still present confirms.
    EXPECT_EQ(LibraryQueries::storageUsed(caches()), "12.35MB");
    // Four files go: a.mp3, a.html, p.jpg and part.mp3.download. The folder.mp3 directory, the
    // link.mp3 link and its target, the zip and the text file remain, and the row's mediaCached is
    // reset.
    EXPECT_EQ(LibraryQueries::emptyCacheFolder(*g), 4);
    EXPECT_EQ(env.alerts().last()->message, "Deleted 4 Downloaded files!");
    EXPECT_EQ(env.alerts().last()->title, "Information");
    EXPECT_EQ(scalar(*g->database(), "select mediaCached from Items where guid='a'"), "0");
    EXPECT_EQ(QDir(env.caches())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
              (QStringList{"dictionary.zip", "folder.mp3", "link.mp3", "notes.txt"}));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(LibraryQueries::storageUsed(caches()), "0.00MB");
}
