#include "core/dictionary/WordDownloads.h"

#include "core/ContentClients.h"
#include "core/dictionary/DictionaryDatabase.h"
#include "core/dictionary/WordLookup.h"
#include "support/DictionaryFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include "SampleServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// An owner of the Japanese dictionary in the data folder, downloading from
// the sample server's real archives.
class WordDownloadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server.start(), 0);
        env.sites = {server.baseUrl()};
        GlobalVariables& g = env.startGlobals();
        dictionaryPath = DictionaryDatabase::documentsPath(g.device().stringDocumentPath, "ja");
        database = std::make_unique<DictionaryDatabase>(dictionaryPath,
                                                        DictionaryDatabase::Access::ReadWrite);
        host.resize(400, 300);
        downloads = std::make_unique<WordDownloads>(g, &host);
        WordDownloads::Dictionary dictionary;
        dictionary.language = "ja";
        dictionary.path = dictionaryPath;
        dictionary.downloadUrl = g.sites().stringQuilloryUrl + "/download/ja.zip";
        dictionary.close = [this] {
            ++closed;
            database->close();
        };
        dictionary.checkDictionary = [this] { return database->checkDictionary(); };
        downloads->setDictionary(dictionary);
        downloads->playFile = [this](const QString& path) { played << path; };
        downloads->dictionaryCompleted = [this] { ++completed; };
    }

    GlobalVariables& g() { return *env.globals(); }
    QString soundFolder() { return WordDownloads::soundFolder(g().device().stringDocumentPath); }
    AlertViewPtr lastAlert() { return env.alerts().last(); }
    int alertCount() { return int(env.alerts().shown.size()); }
    QString lookedUp(const QString& word) {
        const WordLookup::Result result = WordLookup(*database).lookup(word);
        return result.found() ? result.row.translation : QString();
    }
    void downloadSounds() {
        downloads->playWordSound("study");
        ASSERT_EQ(lastAlert()->title, "English Speech");
        QSignalSpy expanded(downloads.get(), &WordDownloads::soundsExpanded);
        RecordingAlertPresenter::tap(lastAlert(), 1);
        ASSERT_TRUE(waitFor([&] { return !expanded.isEmpty(); }));
        ASSERT_TRUE(expanded.first().first().toBool());
    }

    SampleServer server;
    TestEnvironment env;
    QWidget host;
    QString dictionaryPath;
    std::unique_ptr<DictionaryDatabase> database;
    std::unique_ptr<WordDownloads> downloads;
    QStringList played;
    int closed = 0;
    int completed = 0;
};

TEST_F(WordDownloadsTest, TheDictionaryOfferDownloadsAndUnpacksTheArchive) {
    EXPECT_FALSE(database->checkDictionary());
    downloads->downloadDictionary();
    ASSERT_EQ(alertCount(), 1);
    EXPECT_EQ(lastAlert()->title, "Dictionary");
    EXPECT_EQ(lastAlert()->message, "Download Dictionary?");
    EXPECT_EQ(lastAlert()->buttonTitles(), QStringList({"Cancel", "Download"}));

    RecordingAlertPresenter::tap(lastAlert(), 0); // cancel: nothing happens
    EXPECT_FALSE(downloads->hasDownloadOverlay());
    downloads->downloadDictionary();
    ASSERT_EQ(alertCount(), 2);
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_NE(downloads->hudDownload(), nullptr);
    EXPECT_EQ(downloads->hudDownload()->mode(), ProgressHud::Mode::Determinate);
    EXPECT_EQ(downloads->hudDownload()->labelText(), "Downloading");
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));

    // The archive holds the built dictionary with the sample words added.
    EXPECT_TRUE(database->checkDictionary());
    EXPECT_FALSE(lookedUp("study").isEmpty());
    EXPECT_FALSE(lookedUp("apple").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(g().device().stringCachesPath + "ja.zip"));
    ASSERT_TRUE(waitFor([&] { return downloads->hudDownload() == nullptr; }));
    // The overlay's reference stays: this owner offers the dictionary no more.
    EXPECT_TRUE(downloads->hasDownloadOverlay());
    downloads->downloadDictionary();
    EXPECT_EQ(alertCount(), 2);
}

TEST_F(WordDownloadsTest, AFailedDownloadCanBeTriedAgain) {
    ReplyFault fault;
    fault.status = 404;
    fault.body = "Not here.";
    fault.times = 1;
    server.setFault("/quillory/download/ja.zip", fault);
    downloads->downloadDictionary();
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return !downloads->hasDownloadOverlay(); }));
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(database->checkDictionary());

    downloads->downloadDictionary();
    ASSERT_EQ(alertCount(), 2);
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    EXPECT_TRUE(database->checkDictionary());
}

TEST_F(WordDownloadsTest, AnOpenDictionaryIsClosedWhileItsFileIsReplaced) {
    QDir().mkpath(QFileInfo(dictionaryPath).path());
    writeDictionaryFixture(dictionaryPath, {{"oldword", "", "古い"}});
    ASSERT_TRUE(database->checkDictionary());
    EXPECT_EQ(lookedUp("oldword"), "古い");
    downloads->downloadDictionary(); // ready: no offer
    EXPECT_EQ(alertCount(), 0);

    downloads->offerDictionary(g().sites().stringQuilloryUrl + "/download/ja.zip");
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(database->isOpen()); // reopened by the ready test
    EXPECT_TRUE(lookedUp("oldword").isEmpty());
    EXPECT_FALSE(lookedUp("study").isEmpty());
}

TEST_F(WordDownloadsTest, AnArchiveWithAWrongPasswordLeavesTheOldDictionary) {
    QDir().mkpath(QFileInfo(dictionaryPath).path());
    writeDictionaryFixture(dictionaryPath, {{"oldword", "", "古い"}});
    ASSERT_TRUE(database->checkDictionary());
    g().setSettingItemValue("system", "archivePassword", QString(), QString("wrong password"));
    downloads->offerDictionary(g().sites().stringQuilloryUrl + "/download/ja.zip");
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    EXPECT_EQ(lookedUp("oldword"), "古い");
    // An archive that did not open stays in the cache folder.
    EXPECT_TRUE(QFileInfo::exists(g().device().stringCachesPath + "ja.zip"));
}

TEST_F(WordDownloadsTest, ProgressShowsOnTheOverlay) {
    downloads->downloadDictionary();
    ReplyFault slow;
    slow.delayMs = 2000;
    server.setFault("/quillory/download/ja.zip", slow);
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ProgressHud* hud = downloads->hudDownload();
    ASSERT_NE(hud, nullptr);
    downloads->onDownloadProgress(QString(), 0.456);
    EXPECT_EQ(hud->labelText(), "Downloading, 45% Completed!");
    EXPECT_DOUBLE_EQ(hud->progress(), 0.456);
    downloads->onDownloadProgress(QString(), std::nullopt);
    EXPECT_EQ(hud->labelText(), "Downloading, 45% Completed!");
}

TEST_F(WordDownloadsTest, WordSoundsComeFromTheSoundArchiveThenOneByOne) {
    downloads->playWordSound("Study");
    ASSERT_EQ(alertCount(), 1);
    EXPECT_EQ(lastAlert()->title, "English Speech");
    EXPECT_EQ(lastAlert()->message, "Download English Speech?");
    RecordingAlertPresenter::tap(lastAlert(), 0);
    EXPECT_FALSE(QFileInfo::exists(soundFolder()));
    downloads->playWordSound("Study"); // offered again while the folder is missing
    ASSERT_EQ(alertCount(), 2);

    QSignalSpy expanded(downloads.get(), &WordDownloads::soundsExpanded);
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return !expanded.isEmpty(); }));
    EXPECT_TRUE(expanded.first().first().toBool());
    EXPECT_FALSE(downloads->hasDownloadOverlay());
    EXPECT_TRUE(QFileInfo(soundFolder() + "/study.mp3").isFile());
    EXPECT_FALSE(QFileInfo::exists(g().device().stringCachesPath + "sound.zip"));

    downloads->playWordSound("Study");
    EXPECT_EQ(played, QStringList({soundFolder() + "/study.mp3"}));

    // A word missing from the folder is fetched once; presses meanwhile wait.
    QFile::remove(soundFolder() + "/health.mp3");
    played.clear();
    downloads->playWordSound("HEALTH");
    EXPECT_TRUE(downloads->bDownloadingSound);
    downloads->playWordSound("health");
    ASSERT_TRUE(waitFor([&] { return !downloads->bDownloadingSound; }));
    EXPECT_EQ(played, QStringList({soundFolder() + "/health.mp3"}));
    const auto request = server.lastRequest("/quillory/sound.php");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->target, "/quillory/sound.php?word=health");

    // A word the server has no sound for plays nothing; the next press asks again.
    played.clear();
    downloads->playWordSound("zebra-crossing");
    ASSERT_TRUE(waitFor([&] { return !downloads->bDownloadingSound; }));
    EXPECT_TRUE(played.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(soundFolder() + "/zebra-crossing.mp3"));
}

TEST_F(WordDownloadsTest, OnlyPlainWordsBecomeSoundFilesAndAddresses) {
    struct Case {
        const char* word;
        const char* file; // nullptr: no file name
    };
    const Case cases[] = {
        {"apple", "apple.mp3"},
        {"new york", "new york.mp3"},
        {"o'clock", "o'clock.mp3"},
        {"well-being", "well-being.mp3"},
        {"café", "café.mp3"},
        {"2024", "2024.mp3"},
        {"", nullptr},
        {"   ", nullptr},
        {"../etc/passwd", nullptr},
        {"a/b", nullptr},
        {"a\\b", nullptr},
        {".hidden", nullptr},
        {"what?", nullptr},
        {"a&b=c", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> name = WordDownloads::soundFileName(QString::fromUtf8(c.word));
        if (c.file)
            EXPECT_EQ(name.value_or("none"), QString::fromUtf8(c.file)) << c.word;
        else
            EXPECT_FALSE(name.has_value()) << c.word;
    }
    EXPECT_EQ(WordDownloads::soundAddress("http://h/quillory", "new york"),
              "http://h/quillory/sound.php?word=new%20york");
    EXPECT_EQ(WordDownloads::soundAddress("http://h/quillory", "o'clock"),
              "http://h/quillory/sound.php?word=o%27clock");
}

TEST_F(WordDownloadsTest, ASoundArchiveOverExistingSoundsKeepsTheOthers) {
    QDir().mkpath(soundFolder());
    QFile own(soundFolder() + "/mine.mp3");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("my own recording");
    own.close();
    QFile stale(soundFolder() + "/study.mp3");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    // The folder exists, so the speaker fetches words; the archive is offered
    // by a press on an owner whose folder is missing. Unpack it directly.
    const QString zip = g().device().stringCachesPath + "sound.zip";
    QSignalSpy expanded(downloads.get(), &WordDownloads::soundsExpanded);
    bool fetched = false;
    g().contentClients().downloads().downloadFile(
        g().sites().stringQuilloryUrl + WordDownloads::kSoundArchive, QString(), nullptr,
        [&](const std::optional<QString>& path) { fetched = path.has_value(); }, nullptr);
    ASSERT_TRUE(waitFor([&] { return fetched; }));
    downloads->expandSoundFiles(zip);
    ASSERT_TRUE(waitFor([&] { return !expanded.isEmpty(); }));
    EXPECT_TRUE(expanded.first().first().toBool());
    EXPECT_EQ(QFileInfo(soundFolder() + "/mine.mp3").size(), 16);
    EXPECT_GT(QFileInfo(soundFolder() + "/study.mp3").size(), 1023);
}

TEST_F(WordDownloadsTest, ThePasswordComesFromTheSettingsOrTheDefaultSettings) {
    const QString fromDefaults = WordDownloads::archivePassword(g());
    EXPECT_EQ(fromDefaults.size(), 29);
    // A settings file from before the setting existed reads the default one.
    QVariantMap settings = g().settings().userSettings;
    settings.insert("system", QVariantList());
    g().settings().userSettings = settings;
    EXPECT_EQ(WordDownloads::archivePassword(g()), fromDefaults);
    g().setSettingItemValue("system", "archivePassword", QString(), QString("another"));
    EXPECT_EQ(WordDownloads::archivePassword(g()), "another");
}

} // namespace
