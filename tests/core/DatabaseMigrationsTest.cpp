/*
 * Checks the chain that brings an older library database and settings file up to the 1.2.2 layout,
 * one version step after another. Each test gets fresh globals from the Migrations fixture and a
 * database at the starting schema, either built by a script or copied from a fixture file. It also
 * gets an old "general" settings group, then runs upgrade() or single upgradeTo steps. Results are
 * compared with the expected final columns and indexes, the ordered general keys, the settings
 * version in system/currentVersion and the database's own schema version. A queue of numbers feeds
 * the migrations' random source so that drawn values can be predicted.
 */
#include "core/DatabaseMigrations.h"
#include "core/LibraryTestSupport.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <deque>

using namespace librarytest;

namespace {

// Expected Items columns after every step. Each entry gives name, declared type, not-null flag,
// default and primary-key position, the layout of SQLite's table_info. Here channel is 1 and guid
// is 2, so (channel, guid) is the key and id is only a not-null column.
const QStringList kFinalItems{"id|INTEGER|1|-|0",
                              "publisher|TINYINT|0|NULL|0",
                              "channel|TINYINT|0|NULL|1",
                              "guid|varchar(32)|0|NULL|2",
                              "pubDate|datetime|0|NULL|0",
                              "title|varchar(128)|0|NULL|0",
                              "link|varchar(256)|0|NULL|0",
                              "audio|varchar(256)|0|NULL|0",
                              "video|varchar(256)|0|NULL|0",
                              "image|varchar(256)|0|NULL|0",
                              "imageSize|INTEGER|1|'0'|0",
                              "audioSize|INTEGER|1|'0'|0",
                              "audioLength|INTEGER|1|'0'|0",
                              "videoSize|INTEGER|1|'0'|0",
                              "mediaCached|TINYINT|1|'0'|0",
                              "playingTime|INTEGER|1|'0'|0",
                              "isRead|TINYINT|1|'0'|0",
                              "isFavorite|TINYINT|1|'0'|0",
                              "shared|INTEGER|1|'0'|0",
                              "deleted|TINYINT|0|0|0"};

// Channels are keyed on id alone; newItems and unreadItems are not-null counters with a default of
// 0.
const QStringList kFinalChannels{"id|INTEGER|1|-|1",
                                 "publisher|INTEGER|0|NULL|0",
                                 "title|varchar(128)|0|NULL|0",
                                 "link|varchar(256)|0|NULL|0",
                                 "description|varchar(256)|0|NULL|0",
                                 "pubDate|datetime|0|NULL|0",
                                 "image|varchar(256)|0|NULL|0",
                                 "newItems|INTEGER|1|'0'|0",
                                 "unreadItems|INTEGER|1|'0'|0",
                                 "deleted|TINYINT|0|'0'|0"};

// Publishers end with five columns, keyed on id.
const QStringList kFinalPublishers{
    "id|INTEGER|1|-|1", "name|varchar(256)|0|NULL|0", "shortName|varchar(256)|0|NULL|0",
    "description|varchar(256)|0|NULL|0", "image|varchar(256)|0|NULL|0"};

// Vocabulary is keyed on the word itself; lastModify is its only not-null column and defaults to
// the insertion time.
const QStringList kFinalVocabulary{
    "word|varchar(32)|0|NULL|1", "familiar|INTEGER(2)|0|0|0", "readCount|INTEGER(2)|0|1|0",
    "lastModify|datetime|1|current_timestamp|0", "deleted|TINYINT|0|0|0"};

// RadioStations is the table the last schema step adds; only failureRatio and deleted carry a
// default.
const QStringList kFinalRadioStations{
    "id|INTEGER|1|-|1",           "channel|INTEGER|0|-|0",
    "title|VARCHAR(128)|0|-|0",   "streamUrl|VARCHAR(256)|0|-|0",
    "category|VARCHAR(45)|0|-|0", "location|VARCHAR(45)|0|-|0",
    "encode|VARCHAR(10)|0|-|0",   "audioChannel|VARCHAR(10)|0|-|0",
    "bitRate|INTEGER|0|-|0",      "failureRatio|TINYINT|0|0|0",
    "deleted|TINYINT|0|0|0"};

// Every index of the final database, sorted by name: two on Vocabulary and six on Items.
const QStringList kFinalIndexes{"indexFamiliar on Vocabulary", "indexReadCount on Vocabulary",
                                "index_channel on Items",      "index_guid on Items",
                                "index_isFavorite on Items",   "index_pubDate on Items",
                                "index_publisher on Items",    "index_videoSize on Items"};

// The "general" group of an older settings file: enough items for every
// insertion position, and the regional "site" item that 1.1.0 removes.
const QStringList kOldGeneral{"translationLanguage", "translation",       "autoScroll", "site",
                              "maxItemsInChannel",   "downloadSizeLimit", "about",      "version"};

// Asserts the whole final layout: the exact table list, each table's columns in order, and every
// index. A skipped step, or one applied to the wrong table, shows up as a mismatch here.
void expectFinalSchema(SQLite::Database& db) {
    EXPECT_EQ(tables(db),
              (QStringList{"Channels", "Items", "Publishers", "RadioStations", "Vocabulary"}));
    EXPECT_EQ(tableInfo(db, "Items"), kFinalItems);
    EXPECT_EQ(tableInfo(db, "Channels"), kFinalChannels);
    EXPECT_EQ(tableInfo(db, "Publishers"), kFinalPublishers);
    EXPECT_EQ(tableInfo(db, "Vocabulary"), kFinalVocabulary);
    EXPECT_EQ(tableInfo(db, "RadioStations"), kFinalRadioStations);
    // index_channel already belongs to Items, so the radio table gets none.
    EXPECT_EQ(indexes(db), kFinalIndexes);
}

class Migrations : public ::testing::Test {
protected:
    // Drops whatever database startGlobals opened, so each test chooses which database the
    // migrations see, if any.
    void SetUp() override {
        g = &env.startGlobals();
        g->setDatabase(nullptr);
    }

    // The library database at the starting schema, empty or from a fixture.
    void useStartingDatabase(const QString& fixtureName = QString()) {
        const QString path = env.path("library.sqlite");
        // With no fixture name an empty path goes to openCopy; otherwise the named fixture is
        // copied to library.sqlite and opened.
        g->setDatabase(openCopy(fixtureName.isEmpty() ? QString() : fixture(fixtureName), path));
        // Only an empty database gets the starting schema from dbSql.sql; if the open or the
        // script fails, the test stops there.
        if (fixtureName.isEmpty()) {
            QFile script(resource("dbSql.sql"));
            ASSERT_TRUE(script.open(QIODevice::ReadOnly));
            ASSERT_TRUE(LibraryDatabase::runScript(*g->database(), script.readAll()));
        }
    }

    // Replaces all user settings: the given keys become the general group, with empty system and
    // followed groups, so no currentVersion exists until a test writes one.
    void useSettings(const QStringList& general) {
        g->settings().userSettings = QVariantMap{
            {"general", items(general)}, {"system", QVariantList{}}, {"followed", QVariantMap{}}};
    }

    DatabaseMigrations migrations() {
        // The random source pops the next queued number, or returns 7 once the queue is empty. It
        // captures this, so numbers queued after construction are still used.
        return DatabaseMigrations(*g, [this] {
            const quint32 next = random.empty() ? 7u : random.front();
            if (!random.empty())
                random.pop_front();
            return next;
        });
    }

    QString storedVersion() {
        return g->getSettingItemValue("system", "currentVersion", QString(), SettingType::Text)
            .toString();
    }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    // Numbers handed to the random source in order; once they are used up, the source falls back
    // to 7.
    std::deque<quint32> random;
};

} // namespace

// An empty starting database with old settings runs every step. The four seeded publishers appear,
// site is removed, and each created item lands at its place among the old keys.
TEST_F(Migrations, NewInstallationRunsEveryStepToTheFinalSchema) {
    useStartingDatabase();
    useSettings(kOldGeneral);
    migrations().upgrade();
    expectFinalSchema(*g->database());
    EXPECT_EQ(
        query(*g->database(), "select id, name, shortName, image from Publishers order by id"),
        (QStringList{"1|VOA Special English|voaSE|voaSEButton.png",
                     "2|VOA Standard English|voaSD|voaSDButton.png", "3|PBS News|PBS|pbsButton.png",
                     "1001|Share|SHARE|shareButton.png"}));
    EXPECT_EQ(
        generalKeys(*g),
        (QStringList{"playerBar", "sleepTimer", "translationLanguage", "translation", "autoScroll",
                     "font", "fontSize", "maxItemsInChannel", "mobileDownload", "downloadSizeLimit",
                     "about", "smoothScroll", "version", "autoPlayNext", "pauseBetweenParagraphs",
                     "localNotificationTime", "builtInDictionary", "showSearchBar"}));
}

// With only two old keys, items whose insert position lies past the group's end go at the end
// rather than failing. The removed site leaves translationLanguage as the only old key.
TEST_F(Migrations, InsertionsPastTheEndOfAShortGroupAppend) {
    useStartingDatabase();
    useSettings({"translationLanguage", "site"});
    migrations().upgrade();
    EXPECT_EQ(generalKeys(*g), (QStringList{"playerBar", "sleepTimer", "translationLanguage",
                                            "mobileDownload", "font", "fontSize", "autoPlayNext",
                                            "pauseBetweenParagraphs", "localNotificationTime",
                                            "smoothScroll", "builtInDictionary", "showSearchBar"}));
}

TEST_F(Migrations, CreatedItemsCarryTheirDefaults) {
    // The item factories are checked on their own, with no upgrade run: the reminder is type 5,
    // defaults to "20:00" and carries a real bool value.
    const QVariantMap reminder = DatabaseMigrations::localNotificationTimeItem();
    EXPECT_EQ(reminder.value("type").toInt(), 5);
    EXPECT_EQ(reminder.value("stringValue").toString(), "20:00");
    EXPECT_EQ(reminder.value("stringDisabled").toString(), "No selection");
    EXPECT_EQ(reminder.value("value").metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(reminder.value("value").toBool());
    EXPECT_EQ(DatabaseMigrations::mobileDownloadItem().value("value"), QVariant(false));
    EXPECT_EQ(DatabaseMigrations::smoothScrollItem().value("value"), QVariant(0));

    const QVariantMap font = DatabaseMigrations::fontItem();
    EXPECT_EQ(font.value("options").toStringList().last(), "Noteworthy-Bold");
    EXPECT_EQ(font.value("optionsTitle").toStringList().last(), "Noteworthy Bold");
    const QVariantMap size = DatabaseMigrations::fontSizeItem();
    // The fontSize value is an index into its options, and that index points at "18".
    EXPECT_EQ(size.value("options").toStringList().value(size.value("value").toInt()), "18");
    EXPECT_EQ(size.value("optionsTitle").toStringList().first(), "14 Pixel");

    const QVariantMap sleep = DatabaseMigrations::sleepTimerItem();
    // Sleep timer offers 13 choices; the player bar offers 12 layouts of exactly seven buttons
    // each, checked for every layout.
    EXPECT_EQ(sleep.value("options").toStringList().size(), 13);
    EXPECT_EQ(sleep.value("optionsTitle").toStringList().value(9), "1.5 hours");
    const QVariantMap bar = DatabaseMigrations::playerBarItem();
    EXPECT_EQ(bar.value("options").toStringList().size(), 12);
    EXPECT_EQ(bar.value("options").toStringList().value(11),
              "favorite,translate,video,play,next,rewind10,rewind5");
    EXPECT_EQ(bar.value("optionsTitle").toStringList().value(11), "12");
    for (const QString& layout : bar.value("options").toStringList())
        EXPECT_EQ(layout.split(',').size(), 7) << layout.toStdString();
    const QVariantMap pause = DatabaseMigrations::pauseBetweenParagraphsItem();
    // The pause item must not carry a "bool" key.
    EXPECT_FALSE(pause.contains("bool"));
    EXPECT_EQ(pause.value("optionsTitle").toStringList().value(7), "Pause 20 seconds");
}

TEST_F(Migrations, StoredVersionDecidesWhichSettingsStepsRun) {
    struct Case {
        QVariant stored; // none: no currentVersion item
        QString steps;   // expected, e.g. "104 107"
    } cases[] = {
        {QVariant(), "102 104 107 109 110 122"},
        {QString(""), "102 104 107 109 110 122"},
        {QString("garbage"), "102 104 107 109 110 122"},
        {QString("1.0.1"), "102 104 107 109 110 122"},
        {QString("1.0.2"), "104 107 109 110 122"},
        {QString("1.0.3"), "104 107 109 110 122"},
        {QString("1.0.4"), "107 109 110 122"},
        {QString("1.0.8"), "109 110 122"},
        {QString("1.0.9"), "110 122"},
        {QString("1.1.0"), "122"},
        {QString("1.1.9"), "122"},
        {QString("1.2.0"), "122"},
        {QString("1.2.1"), "122"},
        {QString("1.2.2"), ""},
        {QString("1.3"), ""},
        {QString("2.0.0"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Each pass rebuilds the database and settings so that passes cannot see each other's
        // results.
        useStartingDatabase();
        useSettings(kOldGeneral);
        if (c.stored.isValid())
            g->setSettingItemValue("system", "currentVersion", QString(), c.stored);
        // Step 102 moves files from documents to caches. An empty old.mp3 in documents shows
        // whether it ran, and any copy left in caches by the previous pass is removed first.
        const QString oldFile = QDir(env.documents()).filePath("old.mp3");
        const QString movedFile = QDir(env.caches()).filePath("old.mp3");
        QFile::remove(movedFile);
        QFile(oldFile).open(QIODevice::WriteOnly);

        migrations().upgrade();

        QStringList ran;
        // Steps are detected by their effects: 102 by the moved file, and the others by the
        // general key each one creates.
        if (QFileInfo::exists(movedFile) && !QFileInfo::exists(oldFile))
            ran << "102";
        const QStringList keys = generalKeys(*g);
        const std::pair<const char*, const char*> created[] = {{"104", "autoPlayNext"},
                                                               {"107", "font"},
                                                               {"109", "smoothScroll"},
                                                               {"110", "showSearchBar"},
                                                               {"122", "playerBar"}};
        for (const auto& [step, key] : created)
            if (keys.contains(key))
                ran << step;
        EXPECT_EQ(ran.join(" "), c.steps);
        // The version is rewritten to 1.2.2 only when some step ran; otherwise the stored value,
        // even "garbage" or "2.0.0", stays as it was.
        EXPECT_EQ(storedVersion(), c.steps.isEmpty() ? c.stored.toString() : QString("1.2.2"));
        // The database at the starting schema needs every schema step,
        // whatever the settings say.
        expectFinalSchema(*g->database());
        // The database's own schema version must end at kSchema122 in every case, independent of
        // the settings version.
        EXPECT_EQ(LibraryDatabase::schemaVersion(*g->database()), DatabaseMigrations::kSchema122);
        QFile::remove(oldFile);
    }
}

TEST_F(Migrations, DatabasesOwnVersionDecidesWhichSchemaStepsRun) {
    // A library whose own version says how far it is, beside settings that
    // claim nothing (lost, or of another library): only the schema steps
    // above its version run.
    struct Case {
        int version;
        QString steps;
    } cases[] = {
        {0, "109 110 120 122"},
        {DatabaseMigrations::kSchema109, "110 120 122"},
        {DatabaseMigrations::kSchema110, "120 122"},
        {DatabaseMigrations::kSchema120, "122"},
        {DatabaseMigrations::kSchema122, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        useStartingDatabase();
        useSettings(kOldGeneral);
        SQLite::Database& db = *g->database();
        // The database's version is written before upgrading. Since the settings claim nothing,
        // this value alone decides which schema steps run, and 0 runs all four.
        LibraryDatabase::setSchemaVersion(db, c.version);
        migrations().upgrade();
        QStringList ran;
        // Each schema step is detected by its mark: 109 by the four seeded publisher ids, 110 by
        // Vocabulary, 120 by the videoSize column and 122 by RadioStations.
        if (scalar(db, "select count(*) from Publishers where id in (1,2,3,1001)") == "4")
            ran << "109";
        if (LibraryDatabase::hasTable(db, "Vocabulary"))
            ran << "110";
        if (LibraryDatabase::hasColumn(db, "Items", "videoSize"))
            ran << "120";
        if (LibraryDatabase::hasTable(db, "RadioStations"))
            ran << "122";
        EXPECT_EQ(ran.join(" "), c.steps);
        EXPECT_EQ(LibraryDatabase::schemaVersion(db), DatabaseMigrations::kSchema122);
    }
}

// A fixture library holding rows goes through every step, and the test checks that its data comes
// out intact.
TEST_F(Migrations, FixtureLibraryKeepsItsRowsThroughTheWholeChain) {
    useStartingDatabase("library-start.sqlite");
    useSettings(kOldGeneral);
    migrations().upgrade();
    SQLite::Database& db = *g->database();
    expectFinalSchema(db);

    // Every value of the favorite survives; only the cached mark is cleared
    // (1.1.0) and the new columns take their defaults.
    EXPECT_EQ(
        query(db, "select * from Items where guid='g-fav'"),
        QStringList{
            "1|1|10|g-fav|2013-04-30 08:00:00|A favorite story|http://news.example/fav.html|"
            "http://news.example/fav.mp3|NULL|http://news.example/pics/fav.jpg|1200|345678|321|0|0|"
            "123|1|1|3|0"});
    // One article per channel: the same guid in two channels stays twice,
    // a row stored twice in one channel keeps its favorite copy.
    EXPECT_EQ(
        query(db, "select channel, guid, title, isFavorite, playingTime from Items order by "
                  "channel, guid"),
        (QStringList{"10|g-fav|A favorite story|1|123", "10|g-plain|A plain story|0|0",
                     "11|g-dup|Stored twice, the favorite|1|50", "11|g-plain|A plain story|0|0"}));
    // Channel rows keep every stored value; link and description stay NULL, and the counters keep
    // their own numbers rather than the defaults.
    EXPECT_EQ(query(db, "select * from Channels order by id"),
              (QStringList{"10|1|Health Report|NULL|NULL|2013-05-01 10:00:00|health.png|2|5|0",
                           "11|1|Science in the News|NULL|NULL|2013-05-02 10:00:00|NULL|0|1|0"}));
    // Existing publishers are kept, the missing seeds added.
    EXPECT_EQ(query(db, "select id, name, shortName from Publishers order by id"),
              (QStringList{"1|VOA Special English (old name)|voaSE", "2|VOA Standard English|voaSD",
                           "3|PBS News|PBS", "7|Own Publisher|OWN", "1001|Share|SHARE"}));
}

// Runs the steps through member pointers in version order, each twice. The second run must leave
// the database snapshot and the general keys unchanged. The order matters because each step
// expects the layout the one before it left.
TEST_F(Migrations, SecondRunOfEveryStepKeepsAllRows) {
    useStartingDatabase("library-start.sqlite");
    useSettings(kOldGeneral);
    random = {1, 1, 1, 1};
    // One migrations object is reused for all steps, so the queued 1s are drawn across the whole
    // sequence.
    DatabaseMigrations m = migrations();
    struct Step {
        const char* name;
        bool (DatabaseMigrations::*run)();
    } steps[] = {
        {"1.02", &DatabaseMigrations::upgradeTo102}, {"1.04", &DatabaseMigrations::upgradeTo104},
        {"1.07", &DatabaseMigrations::upgradeTo107}, {"1.09", &DatabaseMigrations::upgradeTo109},
        {"1.10", &DatabaseMigrations::upgradeTo110}, {"1.20", &DatabaseMigrations::upgradeTo120},
        {"1.22", &DatabaseMigrations::upgradeTo122}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // ASSERT stops the loop, so no later step runs on a layout a failed step left behind.
        ASSERT_TRUE((m.*step.run)());
        const QStringList once = snapshot(*g->database());
        const QStringList keys = generalKeys(*g);
        // A start interrupted before the version was saved runs it again.
        ASSERT_TRUE((m.*step.run)());
        EXPECT_EQ(snapshot(*g->database()), once);
        EXPECT_EQ(generalKeys(*g), keys);
    }
    expectFinalSchema(*g->database());
    // The fixture ends with four items and two channels after the full chain.
    EXPECT_EQ(scalar(*g->database(), "select count(*) from Items"), "4");
    EXPECT_EQ(scalar(*g->database(), "select count(*) from Channels"), "2");
}

// With settings at 1.1.0 and the schema at kSchema110, only the 1.2.0 and 1.2.2 steps remain, and
// the planted Items_temp table makes the 1.2.0 rebuild fail.
TEST_F(Migrations, FailingStepIsRolledBackAndTheChainResumesNextStart) {
    useStartingDatabase("library-start.sqlite");
    useSettings(kOldGeneral);
    g->setSettingItemValue("system", "currentVersion", QString(), QString("1.1.0"));
    LibraryDatabase::setSchemaVersion(*g->database(), DatabaseMigrations::kSchema110);
    // A leftover of some earlier failure blocks the Items rebuild.
    g->database()->exec("CREATE TABLE Items_temp (x INTEGER)");
    const QStringList before = snapshot(*g->database());
    migrations().upgrade();
    // An identical snapshot and an unchanged "1.1.0" show that the failing step is rolled back and
    // that the chain stops before 1.2.2.
    EXPECT_EQ(snapshot(*g->database()), before);
    EXPECT_EQ(storedVersion(), "1.1.0");

    // With the obstacle gone, the next upgrade resumes at 1.2.0 and completes, keeping all four
    // items.
    g->database()->exec("DROP TABLE Items_temp");
    migrations().upgrade();
    EXPECT_EQ(storedVersion(), "1.2.2");
    EXPECT_EQ(scalar(*g->database(), "select count(*) from Items"), "4");
    EXPECT_TRUE(LibraryDatabase::hasTable(*g->database(), "RadioStations"));
}

// With no database, the settings steps run up to 1.0.7, where the version stops. 1.0.9 waits, as
// the missing smoothScroll shows, and a later run with a database finishes the chain.
TEST_F(Migrations, WithoutADatabaseTheSettingsStepsRunAndTheRestWaits) {
    useSettings(kOldGeneral);
    migrations().upgrade();
    EXPECT_EQ(storedVersion(), "1.0.7");
    EXPECT_TRUE(generalKeys(*g).contains("font"));
    EXPECT_FALSE(generalKeys(*g).contains("smoothScroll"));

    useStartingDatabase();
    migrations().upgrade();
    EXPECT_EQ(storedVersion(), "1.2.2");
    expectFinalSchema(*g->database());
}

// Settings already at 1.2.2 beside a new database still get every schema step from the database's
// own version. The general keys stay untouched.
TEST_F(Migrations, NewDatabaseBesideCurrentSettingsStillReachesTheFinalSchema) {
    useStartingDatabase();
    useSettings(kOldGeneral);
    g->setSettingItemValue("system", "currentVersion", QString(), QString("1.2.2"));
    const QStringList keys = generalKeys(*g);
    migrations().upgrade();
    expectFinalSchema(*g->database());
    EXPECT_EQ(scalar(*g->database(), "select count(*) from Publishers"), "4");
    EXPECT_EQ(generalKeys(*g), keys);
    EXPECT_EQ(storedVersion(), "1.2.2");
}

// A reminder still at the 20:00 default and switched on is redrawn from two random numbers, and
// the expected times fit 20 hours plus the first mod 3, with the second mod 12 times five minutes.
// {1, 11} gives 21:55, {5, 13} gives 22:05, and 4294967295 gives remainders 0 and 3 for 20:15. Any
// other time, or the reminder switched off, is kept.
TEST_F(Migrations, DefaultReminderTimeIsRedrawnOnAFiveMinuteGrid) {
    struct Case {
        QString stored;
        bool on;
        std::deque<quint32> random;
        QString expected;
    } cases[] = {
        {"20:00", true, {0, 0}, "20:00"},  {"20:00", true, {1, 11}, "21:55"},
        {"20:00", true, {5, 13}, "22:05"}, {"20:00", true, {4294967295u, 4294967295u}, "20:15"},
        {"21:30", true, {2, 3}, "21:30"},  {"20:00", false, {2, 3}, "20:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.stored + (c.on ? " on" : " off")).toStdString());
        useStartingDatabase();
        useSettings({"translationLanguage"});
        // The general group is reduced to this single reminder item, holding the stored time and
        // the on/off value.
        QVariantMap item = DatabaseMigrations::localNotificationTimeItem();
        item.insert("stringValue", c.stored);
        item.insert("value", c.on);
        g->settings().userSettings.insert("general", QVariantList{item});
        // Clears notifications left by the previous pass before the step runs again.
        env.notifications().cancelAll();
        random = c.random;
        // Only the 1.1.0 step is run, directly, with this pass's queued numbers.
        ASSERT_TRUE(migrations().upgradeTo110());
        EXPECT_EQ(generalItem(*g, "localNotificationTime").value("stringValue").toString(),
                  c.expected);
        EXPECT_EQ(generalItem(*g, "localNotificationTime").value("value").toBool(), c.on);
    }
}

// Item 3 of kOldGeneral is site, here given value 0 and a single old option. 1.0.4 replaces its
// options with seven regional choices, and running up through 1.1.0 removes the item.
TEST_F(Migrations, TheRegionalSiteItemComesAndGoes) {
    useStartingDatabase();
    QVariantList general = items(kOldGeneral);
    g->settings().userSettings = QVariantMap{{"general", general}, {"system", QVariantList{}}};
    QVariantMap site = general[3].toMap();
    site.insert("value", 0);
    site.insert("options", QVariantList{"http://old.example"});
    general[3] = site;
    g->settings().userSettings.insert("general", general);
    DatabaseMigrations m = migrations();
    ASSERT_TRUE(m.upgradeTo104());
    const QVariantMap regional = generalItem(*g, "site");
    EXPECT_EQ(regional.value("optionsTitle").toStringList(),
              (QStringList{"Hong Kong", "China Mainland", "Taiwan", "American", "Australia",
                           "Japan", "Korea"}));
    EXPECT_EQ(regional.value("options").toList().size(), 7);
    ASSERT_TRUE(m.upgradeTo107());
    ASSERT_TRUE(m.upgradeTo109());
    ASSERT_TRUE(m.upgradeTo110());
    EXPECT_FALSE(generalKeys(*g).contains("site"));
}

TEST_F(Migrations, OldSettingsFileAndDatabaseUpgradeAtStartUp) {
    // A separate environment holds the old database and settings file under the names startup
    // reads, so starting its globals must upgrade both.
    TestEnvironment fresh;
    ASSERT_TRUE(QFile::copy(fixture("library-start.sqlite"),
                            QDir(fresh.documents()).filePath("application.sqlite")));
    ASSERT_TRUE(QFile::copy(fixture("userSettings-old.plist"),
                            QDir(fresh.documents()).filePath("userSettings.plist")));
    // QFile::copy carries the source's permissions over, so both copies are made owner-writable
    // for the upgrade to write them.
    QFile::setPermissions(QDir(fresh.documents()).filePath("application.sqlite"),
                          QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(QDir(fresh.documents()).filePath("userSettings.plist"),
                          QFile::ReadOwner | QFile::WriteOwner);
    GlobalVariables& started = fresh.startGlobals();
    ASSERT_TRUE(started.database());
    // False here means the existing file was opened rather than a new database created.
    EXPECT_FALSE(started.databaseCreated());
    expectFinalSchema(*started.database());
    EXPECT_EQ(scalar(*started.database(), "select playingTime from Items where guid='g-fav'"),
              "123");
    EXPECT_EQ(started.getSettingItemValue("system", "currentVersion", QString(), SettingType::Text)
                  .toString(),
              "1.2.2");
    const QString reminder =
        started
            .getSettingItemValue("general", "localNotificationTime", QString(), SettingType::Text)
            .toString();
    // The reminder was redrawn with no queued numbers, so only its form is checked: "HH:MM" with
    // an hour from 20 to 22 and minutes on a five-minute grid.
    ASSERT_EQ(reminder.size(), 5);
    const int hour = reminder.left(2).toInt();
    const int minute = reminder.mid(3).toInt();
    EXPECT_TRUE(hour >= 20 && hour <= 22) << reminder.toStdString();
    EXPECT_EQ(minute % 5, 0) << reminder.toStdString();
    // fontSize read as text yields the selected option, "18".
    EXPECT_EQ(
        started.getSettingItemValue("general", "fontSize", QString(), SettingType::Text).toString(),
        "18");
}
