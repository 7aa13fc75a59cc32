/*
 * Drives WordDownloads end to end against a local SampleServer: the dictionary offer, its download
 * and unpacking into the documents folder, the sound archive and per-word sound fetches, failure
 * alerts, and the rule that each offer shows once. SetUp starts the server, points the sites at
 * it, opens a read-write DictionaryDatabase on the documents path, and gives WordDownloads
 * callbacks that close and recheck that database, record played files and count completed
 * installs. Alerts are recorded by the environment and answered by tapping a button index; in the
 * offers, 0 is Cancel and 1 accepts. A ReplyFault set for a path changes or delays the server's
 * answers there.
 */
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
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// An owner of the Japanese dictionary in the data folder, downloading from
// the sample server's real archives.
class WordDownloadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // start must return a positive value, or every test using the server would fail later and
        // less clearly.
        ASSERT_GT(server.start(), 0);
        env.sites = {server.baseUrl()};
        GlobalVariables& g = env.startGlobals();
        // The same file that the download replaces, so lookups through database see the installed
        // dictionary.
        dictionaryPath = DictionaryDatabase::documentsPath(g.device().stringDocumentPath, "ja");
        database = std::make_unique<DictionaryDatabase>(dictionaryPath,
                                                        DictionaryDatabase::Access::ReadWrite);
        host.resize(400, 300);
        downloads = std::make_unique<WordDownloads>(g, &host);
        WordDownloads::Dictionary dictionary;
        dictionary.language = "ja";
        dictionary.path = dictionaryPath;
        dictionary.downloadUrl = g.sites().stringQuilloryUrl + "/download/ja.zip";
        // Counts each close and releases the open file so it can be replaced; checkDictionary
        // reopens it afterwards.
        dictionary.close = [this] {
            ++closed;
            database->close();
        };
        dictionary.checkDictionary = [this] { return database->checkDictionary(); };
        downloads->setDictionary(dictionary);
        // Played paths are recorded instead of played, so tests can check which file a press
        // chose.
        downloads->playFile = [this](const QString& path) { played << path; };
        downloads->dictionaryCompleted = [this] { ++completed; };
    }

    GlobalVariables& g() { return *env.globals(); }
    QString soundFolder() { return WordDownloads::soundFolder(g().device().stringDocumentPath); }
    AlertViewPtr lastAlert() { return env.alerts().last(); }
    int alertCount() { return int(env.alerts().shown.size()); }
    // Looks a word up through the shared database and returns an empty string when nothing is
    // found.
    QString lookedUp(const QString& word) {
        const WordLookup::Result result = WordLookup(*database).lookup(word);
        return result.found() ? result.row.translation : QString();
    }
    // Presses the speaker with no sound folder, accepts the offer and waits for soundsExpanded to
    // report success.
    void downloadSounds() {
        downloads->playWordSound("study");
        ASSERT_EQ(lastAlert()->title, "English Speech");
        QSignalSpy expanded(downloads.get(), &WordDownloads::soundsExpanded);
        RecordingAlertPresenter::tap(lastAlert(), 1);
        ASSERT_TRUE(waitFor([&] { return !expanded.isEmpty(); }));
        ASSERT_TRUE(expanded.first().first().toBool());
    }

    // The dictionary archive the server answers next: `files` zipped with
    // the archives' password, stored uncompressed so that the reply is long
    // enough to be taken for a file.
    void serveArchive(const QMap<QString, QByteArray>& files) {
        // The archive is read into memory below, before this folder is removed on return.
        QTemporaryDir in;
        // The password comes from archivePassword, so it matches whatever the settings hold at
        // that moment.
        QStringList arguments{"-q",
                              "-j",
                              "-X",
                              "-0",
                              "-P",
                              WordDownloads::archivePassword(g()),
                              in.filePath("ja.zip")};
        for (auto file = files.begin(); file != files.end(); ++file) {
            QFile out(in.filePath(file.key()));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file.value());
            out.close();
            arguments << out.fileName();
        }
        QProcess zip;
        zip.start("zip", arguments);
        ASSERT_TRUE(zip.waitForFinished(kPatientWaitMs));
        ASSERT_EQ(zip.exitCode(), 0);
        QFile archive(in.filePath("ja.zip"));
        ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
        ReplyFault reply;
        reply.status = 200;
        reply.body = archive.readAll().toStdString();
        reply.contentType = "application/zip";
        // Only one request gets this body.
        reply.times = 1;
        server.setFault("/quillory/download/ja.zip", reply);
    }
    // A dictionary file made by `sql`, padded past the size of an error page.
    static QByteArray dictionaryFile(const char* sql) {
        QTemporaryDir dir;
        const QString file = dir.filePath("ja.sqlite");
        {
            SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(sql);
        }
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }
    // Taps a button of the most recent alert, such as 1 to accept an offer.
    void answerOffer(int index) { RecordingAlertPresenter::tap(lastAlert(), index); }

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

    // Cancelling starts no download and leaves no overlay, so the next call offers again.
    RecordingAlertPresenter::tap(lastAlert(), 0); // cancel: nothing happens
    EXPECT_FALSE(downloads->hasDownloadOverlay());
    downloads->downloadDictionary();
    ASSERT_EQ(alertCount(), 2);
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_NE(downloads->hudDownload(), nullptr);
    // A determinate HUD, so it can show a fraction of the download.
    EXPECT_EQ(downloads->hudDownload()->mode(), ProgressHud::Mode::Determinate);
    EXPECT_EQ(downloads->hudDownload()->labelText(), "Downloading");
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));

    // The archive holds the built dictionary with the sample words added.
    EXPECT_TRUE(database->checkDictionary());
    EXPECT_FALSE(lookedUp("study").isEmpty());
    EXPECT_FALSE(lookedUp("apple").isEmpty());
    // The downloaded archive is removed from the caches folder once it has been unpacked.
    EXPECT_FALSE(QFileInfo::exists(g().device().stringCachesPath + "ja.zip"));
    ASSERT_TRUE(waitFor([&] { return downloads->hudDownload() == nullptr; }));
    // The overlay's reference stays: this owner offers the dictionary no more.
    EXPECT_TRUE(downloads->hasDownloadOverlay());
    downloads->downloadDictionary();
    // The alert count stays at 2: once an install has run, this owner no longer offers the
    // dictionary.
    EXPECT_EQ(alertCount(), 2);
}

TEST_F(WordDownloadsTest, AFailedDownloadCanBeTriedAgain) {
    ReplyFault fault;
    fault.status = 404;
    fault.body = "Not here.";
    fault.times = 1;
    // The fault applies once, so the retry below receives the real archive.
    server.setFault("/quillory/download/ja.zip", fault);
    downloads->downloadDictionary();
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return !downloads->hasDownloadOverlay(); }));
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(database->checkDictionary());
    ASSERT_EQ(alertCount(), 2);
    // Two alerts: the offer and the failure message.
    EXPECT_EQ(lastAlert()->message, "The dictionary could not be downloaded.");

    downloads->downloadDictionary();
    ASSERT_EQ(alertCount(), 3);
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    EXPECT_TRUE(database->checkDictionary());
}

TEST_F(WordDownloadsTest, AnOpenDictionaryIsClosedWhileItsFileIsReplaced) {
    QDir().mkpath(QFileInfo(dictionaryPath).path());
    writeDictionaryFixture(dictionaryPath, {{"oldword", "", "古い"}});
    ASSERT_TRUE(database->checkDictionary());
    EXPECT_EQ(lookedUp("oldword"), "古い");
    // A dictionary that passes the check needs no offer; offerDictionary below offers it anyway.
    downloads->downloadDictionary(); // ready: no offer
    EXPECT_EQ(alertCount(), 0);

    downloads->offerDictionary(g().sites().stringQuilloryUrl + "/download/ja.zip");
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    // The open database is closed exactly once while its file is replaced.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(database->isOpen()); // reopened by the ready test
    EXPECT_TRUE(lookedUp("oldword").isEmpty());
    EXPECT_FALSE(lookedUp("study").isEmpty());
}

TEST_F(WordDownloadsTest, AnArchiveWithAWrongPasswordLeavesTheOldDictionary) {
    QDir().mkpath(QFileInfo(dictionaryPath).path());
    writeDictionaryFixture(dictionaryPath, {{"oldword", "", "古い"}});
    ASSERT_TRUE(database->checkDictionary());
    // The wrong password is stored in the settings, and that is the password the unpack uses.
    g().setSettingItemValue("system", "archivePassword", QString(), QString("wrong password"));
    downloads->offerDictionary(g().sites().stringQuilloryUrl + "/download/ja.zip");
    RecordingAlertPresenter::tap(lastAlert(), 1);
    // completed counts a finished attempt, even one that installed nothing.
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    EXPECT_EQ(lookedUp("oldword"), "古い");
    // An archive that did not open stays in the cache folder.
    EXPECT_TRUE(QFileInfo::exists(g().device().stringCachesPath + "ja.zip"));
}

TEST_F(WordDownloadsTest, ProgressShowsOnTheOverlay) {
    downloads->downloadDictionary();
    ReplyFault slow;
    // A 2 s delay keeps the download running while progress is fed in by hand.
    slow.delayMs = 2000;
    server.setFault("/quillory/download/ja.zip", slow);
    RecordingAlertPresenter::tap(lastAlert(), 1);
    ProgressHud* hud = downloads->hudDownload();
    ASSERT_NE(hud, nullptr);
    downloads->onDownloadProgress(QString(), 0.456);
    // 0.456 shows as 45%: the fraction is truncated, not rounded to 46.
    EXPECT_EQ(hud->labelText(), "Downloading, 45% Completed!");
    EXPECT_DOUBLE_EQ(hud->progress(), 0.456);
    // A progress of unknown size leaves the last label as it was.
    downloads->onDownloadProgress(QString(), std::nullopt);
    EXPECT_EQ(hud->labelText(), "Downloading, 45% Completed!");
}

TEST_F(WordDownloadsTest, WordSoundsComeFromTheSoundArchiveThenOneByOne) {
    // "Study" and "study" refer to the same lowercased sound file.
    downloads->playWordSound("Study");
    ASSERT_EQ(alertCount(), 1);
    EXPECT_EQ(lastAlert()->title, "English Speech");
    EXPECT_EQ(lastAlert()->message, "Download English Speech?");
    RecordingAlertPresenter::tap(lastAlert(), 0);
    EXPECT_FALSE(QFileInfo::exists(soundFolder()));
    // While the folder is missing, each press offers the archive again.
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
    // A second press during the fetch adds no second play or request: played holds one path.
    downloads->playWordSound("health");
    ASSERT_TRUE(waitFor([&] { return !downloads->bDownloadingSound; }));
    EXPECT_EQ(played, QStringList({soundFolder() + "/health.mp3"}));
    const auto request = server.lastRequest("/quillory/sound.php");
    ASSERT_TRUE(request.has_value());
    // The request carries the lowercased word.
    EXPECT_EQ(request->target, "/quillory/sound.php?word=health");

    // A word the server has no sound for plays nothing; the next press asks again.
    played.clear();
    downloads->playWordSound("zebra-crossing");
    ASSERT_TRUE(waitFor([&] { return !downloads->bDownloadingSound; }));
    EXPECT_TRUE(played.isEmpty());
    // A failed fetch writes no file, so the next press fetches again.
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
        // Names with letters, digits, spaces, apostrophes and hyphens pass, non-ASCII ones
        // included. Blank names, path separators, a leading dot and characters such as ?, & and =
        // give no name.
        const std::optional<QString> name = WordDownloads::soundFileName(QString::fromUtf8(c.word));
        if (c.file)
            EXPECT_EQ(name.value_or("none"), QString::fromUtf8(c.file)) << c.word;
        else
            EXPECT_FALSE(name.has_value()) << c.word;
    }
    // The space and the apostrophe are percent-encoded as %20 and %27.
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
    // The archive is fetched through the shared downloader; the callback gets a path only when the
    // file was saved.
    g().contentClients().downloads().downloadFile(
        g().sites().stringQuilloryUrl + WordDownloads::kSoundArchive, QString(), nullptr,
        [&](const std::optional<QString>& path) { fetched = path.has_value(); }, nullptr);
    ASSERT_TRUE(waitFor([&] { return fetched; }));
    downloads->expandSoundFiles(zip);
    ASSERT_TRUE(waitFor([&] { return !expanded.isEmpty(); }));
    EXPECT_TRUE(expanded.first().first().toBool());
    // "my own recording" is 16 bytes, so the user's own file is untouched.
    EXPECT_EQ(QFileInfo(soundFolder() + "/mine.mp3").size(), 16);
    // The 5-byte stale file is replaced by the archive's recording, which is over 1023 bytes.
    EXPECT_GT(QFileInfo(soundFolder() + "/study.mp3").size(), 1023);
}

TEST_F(WordDownloadsTest, ThePasswordComesFromTheSettingsOrTheDefaultSettings) {
    const QString fromDefaults = WordDownloads::archivePassword(g());
    // Only the length of the default password is checked, not its value.
    EXPECT_EQ(fromDefaults.size(), 29);
    // A settings file from before the setting existed reads the default one.
    QVariantMap settings = g().settings().userSettings;
    // Replacing the "system" group with an empty list makes the settings lack the entry, so the
    // default is read.
    settings.insert("system", QVariantList());
    g().settings().userSettings = settings;
    EXPECT_EQ(WordDownloads::archivePassword(g()), fromDefaults);
    g().setSettingItemValue("system", "archivePassword", QString(), QString("another"));
    EXPECT_EQ(WordDownloads::archivePassword(g()), "another");
}

TEST_F(WordDownloadsTest, ADictionaryOfTheWrongShapeIsNotPutInPlace) {
    // A view that never ends would hold every lookup, at every start.
    serveArchive(
        {{"ja.sqlite",
          dictionaryFile("create view Word as with recursive r(n) as (select 1 union all select "
                         "n + 1 from r) select 'w' || n as word, '' as phonetic, '' as "
                         "translation from r")}});
    downloads->downloadDictionary();
    answerOffer(1);
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    // The refused file is not left at the dictionary path.
    EXPECT_FALSE(QFileInfo::exists(dictionaryPath));
    EXPECT_FALSE(database->checkDictionary());
    ASSERT_EQ(alertCount(), 2);
    EXPECT_EQ(lastAlert()->title, "Dictionary");
    EXPECT_EQ(lastAlert()->message, "The dictionary archive holds no usable dictionary.");
}

TEST_F(WordDownloadsTest, AFailedInstallSaysWhatFailedOnceAndTheNextRequestOffersAgain) {
    const QString dictionaryFolder =
        WordDownloads::dictionaryFolder(g().device().stringDocumentPath);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QStringList messages; // one of them (a wrong password may pass the quick test)
    };
    const Case cases[] = {
        {"the download fails",
         [&] {
             ReplyFault missing;
             missing.status = 404;
             missing.body = "Not here.";
             missing.times = 1;
             server.setFault("/quillory/download/ja.zip", missing);
         },
         {"The dictionary could not be downloaded."}},
        {"a wrong password",
         [&] {
             g().setSettingItemValue("system", "archivePassword", QString(),
                                     QString("not the password"));
         },
         {"The dictionary archive could not be opened: wrong password.",
          "The dictionary archive is damaged."}},
        {"no dictionary in the archive",
         [&] {
             serveArchive({{"README.txt", QByteArray(4000, 'r')}});
         },
         {"The dictionary archive holds no usable dictionary."}},
        {"the data folder cannot take it",
         [&] {
             QDir(dictionaryFolder).removeRecursively();
             // An empty file at the folder's path keeps the folder from being created.
             QFile blocker(dictionaryFolder);
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         {"The dictionary could not be written to the data folder."}},
    };
    // Each case starts from the working password, because the wrong-password case changes it.
    const QString password = WordDownloads::archivePassword(g());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g().setSettingItemValue("system", "archivePassword", QString(), password);
        c.arrange();
        completed = 0;
        // Alerts are counted from here: the offer, one failure message and then a new offer.
        const int before = alertCount();
        downloads->downloadDictionary();
        ASSERT_EQ(alertCount(), before + 1);
        answerOffer(1);
        ASSERT_TRUE(waitFor([&] { return !downloads->hasDownloadOverlay(); }));
        ASSERT_EQ(alertCount(), before + 2);
        EXPECT_EQ(lastAlert()->title, "Dictionary");
        // Either message is accepted, since a wrong password can pass the encryption's quick check
        // and fail later as damage.
        EXPECT_TRUE(c.messages.contains(lastAlert()->message))
            << lastAlert()->message.toStdString();
        EXPECT_EQ(lastAlert()->buttonTitles(), QStringList({"OK"}));
        EXPECT_FALSE(database->checkDictionary());
        // Not silent for the rest of the run: the next word offers it again.
        downloads->downloadDictionary();
        ASSERT_EQ(alertCount(), before + 3);
        EXPECT_EQ(lastAlert()->message, "Download Dictionary?");
        answerOffer(0);
        // Removes the blocking file so the next case can create the folder.
        QFile::remove(dictionaryFolder);
    }
}

TEST_F(WordDownloadsTest, OneOfferAtATimeAndNeverTwoDownloadsOfOneArchive) {
    const QString address = g().sites().stringQuilloryUrl + "/download/ja.zip";
    downloads->downloadDictionary();
    // A second request while the offer is showing adds no alert.
    downloads->downloadDictionary(); // a second word while the offer shows
    ASSERT_EQ(alertCount(), 1);
    const AlertViewPtr first = lastAlert();

    // The vocabulary screen's owner of the same dictionary offers it too.
    WordDownloads other(g(), &host);
    // A second owner of the same dictionary shows its own offer.
    other.offerDictionary(address);
    ASSERT_EQ(alertCount(), 2);
    const AlertViewPtr second = lastAlert();

    ReplyFault slow;
    // The delay keeps the first download running while the second offer is accepted.
    slow.delayMs = 1500;
    slow.times = 1;
    server.setFault("/quillory/download/ja.zip", slow);
    RecordingAlertPresenter::tap(first, 1);
    EXPECT_TRUE(g().contentClients().downloads().isDownloading(address));
    // Accepting while the same address is downloading starts no second request, as requestCount
    // confirms.
    RecordingAlertPresenter::tap(second, 1); // no second download into the same file
    downloads->downloadDictionary();
    other.offerDictionary(address);
    // Neither owner offers again while the download runs.
    EXPECT_EQ(alertCount(), 2);
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    EXPECT_EQ(server.requestCount("/quillory/download/ja.zip"), 1);
    EXPECT_FALSE(g().contentClients().downloads().isDownloading(address));
    EXPECT_TRUE(database->checkDictionary());
    EXPECT_EQ(alertCount(), 2);

    // The sound offer too shows once while it waits for an answer.
    downloads->playWordSound("study");
    // The sound offer also shows once while it waits for an answer: one alert for two presses.
    downloads->playWordSound("study");
    EXPECT_EQ(alertCount(), 3);
}

TEST_F(WordDownloadsTest, AFailedSoundDownloadSaysSoAndIsOfferedAgain) {
    // With the server stopped, the sound archive download fails.
    server.stop(); // offline
    downloads->playWordSound("study");
    ASSERT_EQ(alertCount(), 1);
    answerOffer(1);
    ASSERT_TRUE(waitFor([&] { return alertCount() == 2; }));
    EXPECT_EQ(lastAlert()->title, "English Speech");
    EXPECT_EQ(lastAlert()->message, "The English speech could not be downloaded.");
    // Hidden with the alert, deleted once the event loop comes round again.
    EXPECT_TRUE(!downloads->hudDownload() || downloads->hudDownload()->isHidden());
    EXPECT_TRUE(waitFor([&] { return downloads->hudDownload() == nullptr; }));
    downloads->playWordSound("study");
    ASSERT_EQ(alertCount(), 3);
    EXPECT_EQ(lastAlert()->message, "Download English Speech?");
}

// The speaker of a word whose sound is not among the downloaded ones: when
// the sound cannot be fetched, one alert says so as a failed archive
// download does, and the next press tries again.
TEST_F(WordDownloadsTest, AWordSoundThatCannotBeFetchedSaysSo) {
    // The sound folder exists, so a press fetches the single word instead of offering the archive.
    QDir().mkpath(soundFolder());
    struct Case {
        const char* what;
        const char* word;
        std::function<void()> arrange;
        const char* message;
    };
    // The cases run in order, and the server stopped in the second stays stopped for the third;
    // "what?" fails before any request because no address can be made of it.
    const Case cases[] = {
        {"the server has no sound for it", "Zebra",
         [&] {
             ReplyFault missing;
             missing.status = 404;
             missing.body = "Not here.";
             // Without times, the 404 answers every request.
             server.setFault("/quillory/sound.php", missing);
         },
         "The sound of \"zebra\" could not be downloaded."},
        {"offline", "zebra", [&] { server.stop(); },
         "The sound of \"zebra\" could not be downloaded."},
        {"no address can be made of it",
         "what?",
         {},
         "The sound of \"what?\" could not be downloaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrange)
            c.arrange();
        // Each press gives its own failure alert and clears bDownloadingSound, so the second press
        // tries again.
        for (int press = 1; press <= 2; ++press) {
            const int before = alertCount();
            downloads->playWordSound(c.word);
            ASSERT_TRUE(waitFor([&] { return alertCount() == before + 1; }));
            EXPECT_FALSE(downloads->bDownloadingSound);
            EXPECT_EQ(lastAlert()->title, "English Speech");
            EXPECT_EQ(lastAlert()->message, c.message);
            EXPECT_EQ(lastAlert()->buttonTitles(), QStringList({"OK"}));
        }
        EXPECT_TRUE(played.isEmpty());
    }
}

} // namespace
