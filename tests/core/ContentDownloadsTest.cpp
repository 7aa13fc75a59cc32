/*
 * Exercises the download side of the content clients against the local test server of
 * ContentServerTest. It covers media downloads of pages, pictures and recordings, single file and
 * page downloads, picture loading, time-outs driven by the test clock, and teardown while requests
 * are still open. Each reply is checked before it is stored, by its leading bytes, size and
 * content type, and for pages by the guid marker. Rejected or failed replies must leave the cache
 * folder and any previous file as they were. Progress reports 0 at start, fractions while running,
 * 1 once stored and nullopt on failure, and the download counter must be back at 0 afterwards.
 */
#include "ContentServerFixture.h"
#include "core/OperationQueue.h"
#include "core/PageLanguage.h"
#include "core/RSSClient.h"
#include "support/AudioFiles.h"

#include <QBuffer>
#include <cmath>

namespace {

// Bytes that start like `head` and fill up to `size`.
QByteArray filled(const QByteArray& head, qsizetype size) {
    // Keeps head as the start and pads it with a repeating a-to-z pattern. left(size) also cuts a
    // head that is longer than size.
    QByteArray bytes = head;
    for (qsizetype i = bytes.size(); i < size; ++i)
        bytes.append(char('a' + i % 26));
    return bytes.left(size);
}
const QByteArray kId3("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
const QByteArray kJpegHead("\xFF\xD8\xFF\xE0", 4);
const QByteArray kZipHead("PK\x03\x04", 4);

// A page carrying a guid meta tag, 3000 bytes by default. Tests pass another guid or a smaller
// size to make it fail the checks.
QByteArray page(const QString& guid, qsizetype size = 3000) {
    return filled("<html><head><meta name=\"guid\" content=\"" + guid.toUtf8() + "\"></head>",
                  size);
}

// A small red 8 by 6 image encoded in the named format, used to serve real picture data.
QByteArray encoded(const char* format) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// A fault that replaces the served reply with this status, body and content type.
ReplyFault answer(int status, const QByteArray& body, const std::string& type) {
    ReplyFault f;
    f.status = status;
    f.body = body.toStdString();
    f.contentType = type;
    return f;
}

// A fault that ends the reply after this many bytes.
ReplyFault cutAfter(long bytes) {
    ReplyFault f;
    f.truncateAfter = bytes;
    return f;
}

// The progress messages of one download.
struct Progress {
    QList<std::optional<double>> values;
    // A download has ended once its last message is either nullopt, meaning failure, or exactly 1,
    // meaning stored.
    bool ended() const { return !values.isEmpty() && (!values.last() || *values.last() == 1.0); }
};

} // namespace

class ContentDownloadsTest : public ContentServerTest {
protected:
    // Runs the media downloads of `entries` to their end; progress by guid + type.
    std::map<QString, Progress> download(const QList<MediaDownloadEntry>& entries, int expected) {
        // Keys are guid plus type, such as p1.jpg, because one guid may ask for a page, a picture
        // and a recording.
        std::map<QString, Progress> progress;
        downloads().downloadMedia(
            entries, nullptr,
            [&](const QString& guid, const QString& type, std::optional<double> value) {
                progress[guid + "." + type].values << value;
            });
        // Waits until the number of ended downloads reaches expected, so a download that never
        // ends makes waitFor fail.
        EXPECT_TRUE(waitFor([&] {
            int ended = 0;
            for (const auto& [key, p] : progress)
                ended += p.ended() ? 1 : 0;
            return ended == expected;
        }));
        return progress;
    }
};

TEST_F(ContentDownloadsTest, MediaRepliesAreStoredOnlyWhenTheyPassTheirChecks) {
    struct Case {
        const char* name;
        QString guid;
        QString type; // html, jpg, mp3
        QByteArray bytes;
        std::string contentType; // replaces the served type when set
        bool stored;
    } cases[] = {
        {"picture", "p1", "jpg", filled(kJpegHead, 5000), "", true},
        {"small error page as picture", "p2", "jpg", filled("<html><head><title>", 5000), "",
         false},
        {"picture of another type", "p3", "jpg", filled(kJpegHead, 5000), "text/html", false},
        {"recording", "r1", "mp3", filled(kId3, 100001), "", true},
        {"recording with frame sync", "r2", "mp3", filled("\xFF\xFB\x90\x64", 120000), "", true},
        {"short recording", "r3", "mp3", filled(kId3, 90000), "", false},
        {"error page as recording", "r4", "mp3", filled("<html><head>", 150000), "", false},
        {"page", "h1", "html", page("h1"), "", true},
        {"page of another article", "h2", "html", page("h9"), "", false},
        {"page of another type", "h3", "html", page("h3"), "text/plain", false},
    };
    QList<MediaDownloadEntry> entries;
    for (const Case& c : cases) {
        // Each case is served from its own path under media/2024, named after its guid and type.
        const QString relative = "media/2024/" + c.guid + "." + c.type;
        // A case that gives a content type also gets a fault that only changes the type the server
        // sends.
        writeMedia(relative, c.bytes);
        if (!c.contentType.empty()) {
            ReplyFault typed;
            typed.contentType = c.contentType;
            mainServer->setFault("/" + relative.toStdString(), typed);
        }
        MediaDownloadEntry entry;
        entry.guid = c.guid;
        const QString address = mainSite + "/" + relative;
        (c.type == "html" ? entry.html : c.type == "jpg" ? entry.image : entry.audio) = address;
        entries << entry;
    }
    // Every case must end, stored or refused, before any result is checked.
    const auto progress = download(entries, int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Progress& p = progress.at(c.guid + "." + c.type);
        ASSERT_FALSE(p.values.isEmpty());
        // Every download first reports 0, including one that is refused later.
        EXPECT_EQ(p.values.first(), 0.0);
        EXPECT_EQ(p.values.last(), c.stored ? std::optional<double>(1.0) : std::nullopt);
        const QString name = c.guid + "." + c.type;
        EXPECT_EQ(isCached(name), c.stored);
        if (c.stored) {
            EXPECT_EQ(cached(name), c.bytes);
        }
    }
    // No download is still counted. With four cases stored (p1.jpg, r1.mp3, r2.mp3 and h1.html),
    // exactly four files must remain in the cache.
    EXPECT_EQ(g->counters().downloadCounter, 0);
    // No temporary file is left behind.
    EXPECT_EQ(cacheFolder().size(), 4);
}

TEST_F(ContentDownloadsTest, RealRecordingsAreKeptWholeOnlyAboveTheSmallReplySize) {
    struct Case {
        const char* name;
        QString guid;
        AudioFiles::Tone tone;
        bool stored;
    } cases[] = {
        {"twenty seconds at 64 kbit/s", "long", {20.0, 44100, 1, 64}, true},
        {"two minutes in stereo", "stereo", {120.0, 44100, 2, 128}, true},
        {"eight seconds at 64 kbit/s", "short", {8.0, 44100, 1, 64}, false},
    };
    QMap<QString, QByteArray> recordings;
    QList<MediaDownloadEntry> entries;
    for (const Case& c : cases) {
        QFile made(AudioFiles::sharedMp3(c.tone));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray bytes = made.readAll();
        // This assertion guards the case itself. At 64 kbit/s, eight seconds make about 8 * 64000
        // / 8 = 64000 bytes, below 100000, and twenty seconds about 160000 bytes, above it.
        ASSERT_EQ(bytes.size() > 100000, c.stored) << c.name << ": the recording is not the case";
        recordings.insert(c.guid, bytes);
        const QString relative = "media/2024/" + c.guid + ".mp3";
        writeMedia(relative, bytes);
        MediaDownloadEntry entry;
        entry.guid = c.guid;
        entry.audio = mainSite + "/" + relative;
        entries << entry;
    }
    const auto progress = download(entries, int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Progress& p = progress.at(c.guid + ".mp3");
        // Recordings above the size are stored and report 1, and the short one ends in failure.
        EXPECT_EQ(p.values.last(), c.stored ? std::optional<double>(1.0) : std::nullopt);
        EXPECT_EQ(isCached(c.guid + ".mp3"), c.stored);
        if (c.stored) {
            EXPECT_EQ(cached(c.guid + ".mp3"), recordings.value(c.guid)) << "kept byte for byte";
        }
    }
    EXPECT_EQ(g->counters().downloadCounter, 0);
    // Two recordings are kept and nothing else, so no partial file remains.
    EXPECT_EQ(cacheFolder().size(), 2) << "no temporary file is left behind";
}

TEST_F(ContentDownloadsTest, FailedMediaDownloadsStoreNothingAndStayOnTheSite) {
    writeMedia("media/2024/t1.mp3", filled(kId3, 200000));
    ReplyFault cut;
    // The server stops this recording after 120000 of its 200000 bytes.
    cut.truncateAfter = 120000;
    mainServer->setFault("/media/2024/t1.mp3", cut);
    ReplyFault slow;
    // This reply is held back far longer than the test waits, so only the client's time-out can
    // end it.
    slow.delayMs = 30000;
    mainServer->setFault("/media/2024/t2.mp3", slow);
    QList<MediaDownloadEntry> entries(3);
    entries[0].guid = "t1";
    entries[0].audio = mainSite + "/media/2024/t1.mp3";
    entries[1].guid = "t2";
    entries[1].audio = mainSite + "/media/2024/t2.mp3";
    entries[2].guid = "t3";
    // The third entry points at a file the server does not have.
    entries[2].audio = mainSite + "/media/2024/missing.mp3";
    std::map<QString, Progress> progress;
    downloads().downloadMedia(entries, nullptr,
                              [&](const QString& guid, const QString&, std::optional<double> v) {
                                  progress[guid].values << v;
                              });
    ASSERT_TRUE(waitFor([&] { return progress["t1"].ended(); }));
    // Arrived (a connection the server dropped may make the engine send it again).
    ASSERT_TRUE(waitFor([&] { return mainServer->requestCount("/media/2024/t2.mp3") >= 1; }));
    env.clock().advanceSeconds(60); // the recording that never comes times out
    // The missing file may end at any time, but t2 ends only after the clock jump.
    ASSERT_TRUE(waitFor([&] { return progress["t2"].ended() && progress["t3"].ended(); }));
    for (const char* guid : {"t1", "t2", "t3"}) {
        // All three downloads end in failure.
        EXPECT_EQ(progress[guid].values.last(), std::nullopt) << guid;
        // 1 means stored: a reply that stops at its announced end never claims it.
        EXPECT_FALSE(progress[guid].values.contains(std::optional<double>(1.0))) << guid;
    }
    // No file, partial or whole, stays in the cache.
    EXPECT_TRUE(cacheFolder().isEmpty());
    EXPECT_EQ(g->counters().downloadCounter, 0);
    // Recordings of the media store never move the site.
    EXPECT_EQ(g->sites().stringQuilloryUrl, mainSite + "/quillory");
}

TEST_F(ContentDownloadsTest, CachedEntriesMakeNoRequestAndReportTheRecordingOnce) {
    // All three files for guid c1 already exist in the cache, so nothing needs fetching.
    for (const char* name : {"c1.html", "c1.mp3", "c1.jpg"}) {
        QFile file(env.caches() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("cached");
    }
    MediaDownloadEntry entry;
    entry.guid = "c1";
    entry.html = mainSite + "/media/2024/c1.html";
    entry.image = mainSite + "/media/2024/c1.jpg";
    entry.audio = mainSite + "/media/2024/c1.mp3";
    QList<std::tuple<QString, QString, std::optional<double>>> told;
    downloads().downloadMedia(
        {entry}, nullptr, [&](const QString& guid, const QString& type, std::optional<double> v) {
            told.append({guid, type, v});
        });
    // Only the recording is reported, once, with 0. The cached page and picture are not reported,
    // and no operation is queued.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], std::make_tuple(QString("c1"), QString("mp3"), std::optional<double>(0.0)));
    EXPECT_EQ(g->counters().queueDownloadMedia->operationCount(), 0);
    EXPECT_EQ(g->counters().downloadCounter, 0);
}

TEST_F(ContentDownloadsTest, MediaQueueRunsTwoAtOnceAndCancelsQuietly) {
    QList<MediaDownloadEntry> entries;
    for (int i = 0; i < 3; ++i) {
        const QString guid = QString("q%1").arg(i);
        writeMedia("media/2024/" + guid + ".mp3", filled(kId3, 150000));
        ReplyFault slow;
        slow.delayMs = 30000;
        mainServer->setFault("/media/2024/" + guid.toStdString() + ".mp3", slow);
        MediaDownloadEntry entry;
        entry.guid = guid;
        entry.audio = mainSite + "/media/2024/" + guid + ".mp3";
        entries << entry;
    }
    int messages = 0;
    downloads().downloadMedia(
        entries, nullptr,
        [&](const QString&, const QString&, std::optional<double>) { ++messages; });
    EXPECT_EQ(messages, 3); // 0 for each at once
    EXPECT_EQ(g->counters().downloadCounter, 3);
    EXPECT_EQ(g->counters().queueDownloadMedia->operationCount(), 3);
    // The queue runs two operations at once, and the third waits.
    EXPECT_EQ(g->counters().queueDownloadMedia->runningCount(), 2);
    // Only q0 and q1 reach the server, and both are then held by their delay.
    ASSERT_TRUE(waitFor([&] {
        return mainServer->requestCount("/media/2024/q0.mp3") +
                   mainServer->requestCount("/media/2024/q1.mp3") ==
               2;
    }));
    settle(100);
    // Even after settling, q2 has not been requested.
    EXPECT_EQ(mainServer->requestCount("/media/2024/q2.mp3"), 0);

    // Stopping the queue drops the counter to 0 at once. Even after the clock passes every
    // time-out, no further message is sent and no file is written.
    downloads().stopMediaDownloadQueue();
    EXPECT_EQ(g->counters().downloadCounter, 0);
    env.clock().advanceSeconds(120);
    settle(100);
    EXPECT_EQ(messages, 3);
    EXPECT_TRUE(cacheFolder().isEmpty());
}

TEST_F(ContentDownloadsTest, AnUnknownLengthIsReportedAsSuchNeverAsAFailure) {
    writeMedia("media/2024/u1.mp3", filled(kId3, 300000));
    ReplyFault chunked;
    // This reply carries no length, so the client cannot compute a fraction while it runs.
    chunked.withoutLength = true;
    chunked.throttleBytesPerSecond = 1000000; // in three slices
    mainServer->setFault("/media/2024/u1.mp3", chunked);
    writeMedia("media/2024/k1.mp3", filled(kId3, 300000));
    MediaDownloadEntry unknown, known;
    unknown.guid = "u1";
    unknown.audio = mainSite + "/media/2024/u1.mp3";
    known.guid = "k1";
    known.audio = mainSite + "/media/2024/k1.mp3";
    // The second recording is served normally, with its length, for comparison.
    const auto progress = download({unknown, known}, 2);

    const Progress& u = progress.at("u1.mp3");
    EXPECT_EQ(u.values.last(), 1.0);
    // While the length is unknown, the client reports kLengthUnknown in place of a fraction.
    EXPECT_TRUE(u.values.contains(RSSClient::kLengthUnknown));
    for (const auto& v : u.values) {
        ASSERT_TRUE(v);
        // The client learns the length only as the reply ends.
        EXPECT_TRUE(*v == 0.0 || *v == 1.0 || *v == RSSClient::kLengthUnknown ||
                    *v == RSSClient::kLastRunningFraction)
            << *v;
    }
    const Progress& k = progress.at("k1.mp3");
    // With a known length the fractions must be finite and never go back, and 1 may appear only as
    // the final report.
    double last = 0;
    for (const auto& v : k.values) {
        ASSERT_TRUE(v);
        EXPECT_TRUE(std::isfinite(*v));
        EXPECT_GE(*v, last);
        // Only the report of the stored file says 1.
        EXPECT_TRUE(*v < 1.0 || &v == &k.values.last()) << *v;
        last = *v;
    }
    EXPECT_EQ(last, 1.0);
}

TEST_F(ContentDownloadsTest, CachedPageIsHandedBackAtOnceWithoutARequest) {
    const QByteArray bytes = page("a1");
    QFile file(env.caches() + "/a1.html");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    std::optional<QByteArray> data;
    int calls = 0;
    // The cached page is handed back before downloadFile returns.
    downloads().downloadFile(mainSite + "/quillory/feeds.php?guid=a1", "a1.html", "a1",
                             "text/html;charset=UTF-8", true, nullptr,
                             [&](const std::optional<QByteArray>& d, RSSClient::PageFailure) {
                                 ++calls;
                                 data = d;
                             });
    EXPECT_EQ(calls, 1); // before the call returned
    EXPECT_EQ(data, bytes);
    settle(50);
    // The server never saw a page request, and nothing was counted.
    EXPECT_EQ(mainServer->requestCount("/quillory/feeds.php"), 0);
    EXPECT_EQ(g->counters().downloadCounter, 0);
}

TEST_F(ContentDownloadsTest, PagesAreStoredOnlyWhenTheyNameTheirArticle) {
    const QString guid = "se-health-sleep";
    struct Case {
        const char* name;
        std::optional<ReplyFault> fault;
        bool stored;
    } cases[] = {
        {"the article's page", std::nullopt, true},
        {"another article's page", answer(200, page("other"), "text/html"), false},
        {"a short page", answer(200, page(guid, 1023), "text/html"), false},
        {"an error status", answer(500, page(guid), "text/html"), false},
    };
    // Each case clears the faults so only its own answer applies. The first case gets the page the
    // server normally serves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mainServer->clearFaults();
        if (c.fault)
            mainServer->setFault("/quillory/feeds.php", *c.fault);
        std::optional<QByteArray> data;
        auto failure = RSSClient::PageFailure::None;
        bool done = false;
        downloads().downloadFile(mainSite + "/quillory/feeds.php?guid=" + guid + "&language=ja",
                                 guid + ".html", guid, "text/html;charset=UTF-8", true, nullptr,
                                 [&](const std::optional<QByteArray>& d, RSSClient::PageFailure f) {
                                     data = d;
                                     failure = f;
                                     done = true;
                                 });
        ASSERT_TRUE(waitFor([&] { return done; }));
        // A page is refused when it names another guid, is only 1023 bytes, or comes with status
        // 500, and each refusal is reported as a network failure.
        EXPECT_EQ(data.has_value(), c.stored);
        EXPECT_EQ(failure,
                  c.stored ? RSSClient::PageFailure::None : RSSClient::PageFailure::Network);
        EXPECT_EQ(isCached(guid + ".html"), c.stored);
        if (c.stored) {
            EXPECT_TRUE(data->contains(RSSClient::guidMarker(guid)));
            EXPECT_EQ(cached(guid + ".html"), *data);
            // The stored page is removed so the next case starts with an empty cache.
            QFile::remove(env.caches() + "/" + guid + ".html");
        }
        const auto sent = mainServer->lastRequest("/quillory/feeds.php");
        ASSERT_TRUE(sent);
        // The Accept header sent to the server is the type that was given to downloadFile.
        EXPECT_EQ(sent->headers.find("Accept")->second, "text/html;charset=UTF-8");
        EXPECT_EQ(g->counters().downloadCounter, 0);
        EXPECT_TRUE(cacheFolder().isEmpty());
    }
}

// A cache folder that cannot be written is told apart from the network: the
// caller can name the cause.
TEST_F(ContentDownloadsTest, APageThatCannotBeKeptSaysSo) {
    // The caches folder is replaced by a plain file of the same name, so storing the page cannot
    // succeed.
    ASSERT_TRUE(QDir(env.caches()).removeRecursively());
    QFile blocker(env.caches());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString guid = "se-health-sleep";
    std::optional<RSSClient::PageFailure> failure;
    downloads().downloadFile(mainSite + "/quillory/feeds.php?guid=" + guid, guid + ".html", guid,
                             "text/html;charset=UTF-8", true, nullptr,
                             [&](const std::optional<QByteArray>& d, RSSClient::PageFailure f) {
                                 EXPECT_FALSE(d.has_value());
                                 failure = f;
                             });
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    // The failure is CannotStore rather than Network, and the site stays the same.
    EXPECT_EQ(*failure, RSSClient::PageFailure::CannotStore);
    EXPECT_EQ(g->counters().downloadCounter, 0);
    EXPECT_EQ(g->sites().stringQuilloryUrl.left(mainSite.size()), mainSite) << "no fail-over";
}

TEST_F(ContentDownloadsTest, PageRequestTimesOutAfterThirtySeconds) {
    ReplyFault slow;
    slow.delayMs = 60000;
    mainServer->setFault("/quillory/feeds.php", slow);
    bool done = false;
    // data starts non-empty so the test can see the time-out clear it.
    std::optional<QByteArray> data = QByteArray("x");
    downloads().downloadFile(mainSite + "/quillory/feeds.php?guid=z", "z.html", "z", "text/html",
                             true, nullptr,
                             [&](const std::optional<QByteArray>& d, RSSClient::PageFailure) {
                                 data = d;
                                 done = true;
                             });
    ASSERT_TRUE(waitFor([&] { return mainServer->requestCount("/quillory/feeds.php") == 1; }));
    // Just under thirty seconds have passed, so the request must still be open.
    env.clock().advanceSeconds(29.9);
    settle(30);
    EXPECT_FALSE(done);
    // The last tenth of a second reaches thirty, and the page request ends with no data.
    env.clock().advanceSeconds(0.1);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(data);
    EXPECT_EQ(g->counters().downloadCounter, 0);
    // A time-out of a content-site page moves later requests to the other site.
    EXPECT_EQ(g->sites().stringQuilloryUrl, secondSite + "/quillory");
}

TEST_F(ContentDownloadsTest, FilesAreStoredOnlyWhenTheyLookLikeWhatTheyAre) {
    const QString folder = env.path("Documents/dictionary");
    QDir().mkpath(folder);
    const QByteArray previous = filled(kZipHead, 4000);
    struct Case {
        const char* name;
        QString file; // as given: a full path or a cache file name
        QByteArray served;
        ReplyFault fault;
        bool stored;
    } cases[] = {
        {"archive", folder + "/en.zip", filled(kZipHead, 5000), {}, true},
        {"error page as archive", folder + "/en.zip", filled("<html>", 5000), {}, false},
        {"cut-off archive", folder + "/en.zip", filled(kZipHead, 50000), cutAfter(20000), false},
        {"tiny archive", folder + "/en.zip", filled(kZipHead, 1023), {}, false},
        {"word sound", "hello.mp3", filled(kId3, 3000), {}, true},
        {"error page as sound", "hello.mp3", filled("<html>", 3000), {}, false},
        {"other file", "notes.txt", filled("text", 2000), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name starting with / is a full path, and any other name is placed in the cache folder.
        const QString target = c.file.startsWith('/') ? c.file : env.caches() + "/" + c.file;
        QFile::remove(target);
        QFile existing(target);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        // Each target first holds previous, so the test can show that a refused reply does not
        // overwrite it.
        existing.write(previous);
        existing.close();
        writeMedia("files/" + QFileInfo(c.file).fileName(), c.served);
        mainServer->clearFaults();
        mainServer->setFault("/files/" + QFileInfo(c.file).fileName().toStdString(), c.fault);

        std::optional<QString> path;
        bool done = false;
        QList<std::optional<double>> progress;
        QString progressFile;
        downloads().downloadFile(
            mainSite + "/files/" + QFileInfo(c.file).fileName(), c.file, nullptr,
            [&](const std::optional<QString>& p) {
                path = p;
                done = true;
            },
            [&](const QString& file, std::optional<double> v) {
                progressFile = file;
                progress << v;
            });
        ASSERT_TRUE(waitFor([&] { return done; }));
        // A stored file reports its full path, and a refused one reports nullopt.
        EXPECT_EQ(path, c.stored ? std::optional<QString>(target) : std::nullopt);
        QFile result(target);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        // What was stored before is kept unless a good reply replaces it.
        EXPECT_EQ(result.readAll(), c.stored ? c.served : previous);
        if (!progress.isEmpty()) {
            EXPECT_EQ(progressFile, c.file);
        }
        EXPECT_EQ(g->counters().downloadCounter, 0);
    }
    // The cache keeps only the two stored cache-folder files. The dictionary folder keeps only
    // en.zip, with no hidden leftovers.
    EXPECT_EQ(cacheFolder(), QStringList({"hello.mp3", "notes.txt"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"en.zip"}));
}

TEST_F(ContentDownloadsTest, AFileIsNotWrittenWithoutACompletionToTell) {
    writeMedia("files/sound.zip", filled(kZipHead, 5000));
    // With no completion handler given, the file is fetched, but nothing is written.
    downloads().downloadFile(mainSite + "/files/sound.zip", "sound.zip", nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitFor([&] { return g->counters().downloadCounter == 0; }));
    settle(50);
    EXPECT_TRUE(cacheFolder().isEmpty());
}

TEST_F(ContentDownloadsTest, PicturesAreCachedInTheFormatTheirNameSays) {
    writeMedia("media/pics/a.PNG", encoded("PNG"));
    writeMedia("media/pics/b.jpg", encoded("PNG")); // stored as JPEG whatever it was
    std::map<QString, QImage> told;
    // Both pictures are requested before any reply arrives.
    for (const char* name : {"a.PNG", "b.jpg"}) {
        // When the picture is not cached and no default is named, rssLoadImage returns a null
        // image at once. The handler gets the decoded picture and its cache name later.
        const QImage first = pictures().rssLoadImage(
            mainSite + "/media/pics/" + name, QString(), nullptr,
            [&](const QImage& image, const QString& file) { told[file] = image; });
        EXPECT_TRUE(first.isNull()); // no default picture asked for
    }
    EXPECT_EQ(g->counters().downloadCounter, 0); // pictures are not counted
    ASSERT_TRUE(waitFor([&] { return told.size() == 2; }));
    EXPECT_EQ(told["a.PNG"].size(), QSize(8, 6));
    // a.PNG is kept as PNG, while b.jpg is stored as JPEG because its name says so.
    EXPECT_TRUE(cached("a.PNG").startsWith("\x89PNG"));
    EXPECT_TRUE(cached("b.jpg").startsWith(kJpegHead.left(3)));

    // From now on the cache answers, without a request.
    const int requests = mainServer->requestCount("/media/pics/a.PNG");
    // Once the picture is cached, rssLoadImage returns it directly and must not call the handler.
    const QImage again =
        pictures().rssLoadImage(mainSite + "/media/pics/a.PNG", QString(), nullptr,
                                [&](const QImage&, const QString&) { ADD_FAILURE(); });
    EXPECT_EQ(again.size(), QSize(8, 6));
    // isFileExist accepts either an address or a cache name, and with neither it answers false.
    EXPECT_TRUE(downloads().isFileExist(mainSite + "/media/pics/a.PNG", QString()));
    EXPECT_TRUE(downloads().isFileExist(QString(), "b.jpg"));
    EXPECT_FALSE(downloads().isFileExist(QString(), QString()));
    settle(50);
    EXPECT_EQ(mainServer->requestCount("/media/pics/a.PNG"), requests);
}

TEST_F(ContentDownloadsTest, APictureThatFailsReportsNothing) {
    writeMedia("media/pics/broken.jpg", filled(kJpegHead, 3000)); // does not decode
    int calls = 0;
    for (const char* name : {"missing.jpg", "broken.jpg"})
        pictures().rssLoadImage(mainSite + "/media/pics/" + name, QString(), nullptr,
                                [&](const QImage&, const QString&) { ++calls; });
    ASSERT_TRUE(waitFor([&] {
        return mainServer->requestCount("/media/pics/missing.jpg") == 1 &&
               mainServer->requestCount("/media/pics/broken.jpg") == 1;
    }));
    settle(200);
    // Neither the missing picture nor the one that does not decode calls the handler or leaves a
    // file.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(cacheFolder().isEmpty());
}

TEST_F(ContentDownloadsTest, RequestsInFlightEndQuietlyWhenTheClientsGoAway) {
    ReplyFault slow;
    slow.delayMs = 30000;
    // Every path is delayed, so all three requests are still open when the network object is
    // deleted.
    mainServer->setFault("*", slow);
    int calls = 0;
    lists().jsonDownloadChannels(
        "t", "channels.php", nullptr,
        [&](const std::optional<QVariantList>&, const QVariant&) { ++calls; });
    downloads().downloadFile(
        mainSite + "/quillory/feeds.php?guid=x", "x.html", "x", "", false, nullptr,
        [&](const std::optional<QByteArray>&, RSSClient::PageFailure) { ++calls; });
    MediaDownloadEntry entry;
    entry.guid = "m";
    entry.audio = mainSite + "/media/2024/m.mp3";
    downloads().downloadMedia({entry}, nullptr,
                              [&](const QString&, const QString&, std::optional<double> v) {
                                  // The immediate 0 that every media download sends is expected
                                  // and not counted.
                                  calls += v == 0.0 ? 0 : 1;
                              });
    ASSERT_TRUE(waitFor([&] { return mainServer->requestCount("/quillory/channels.php") == 1; }));
    // This deletes the ContentNetwork child of the globals. After that, moving the clock past
    // every time-out must call no handler and write no file.
    delete g->findChild<ContentNetwork*>();
    env.clock().advanceSeconds(120);
    settle(100);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(cacheFolder().isEmpty());
}

// Download-all stores an article page with the language its address asked for.
TEST_F(ContentDownloadsTest, APageOfDownloadAllKeepsTheLanguageItWasAskedFor) {
    writeMedia("media/2024/lang1.html", page("lang1"));
    MediaDownloadEntry entry;
    entry.guid = "lang1";
    entry.html = mainSite + "/media/2024/lang1.html?guid=lang1&language=zh-hant";
    download({entry}, 1);
    ASSERT_TRUE(isCached("lang1.html"));
    // The stored page is the served page with PageLanguage's mark for zh-hant appended, taken from
    // the language in the address.
    EXPECT_EQ(cached("lang1.html"), page("lang1") + PageLanguage::mark("zh-hant"));
}
