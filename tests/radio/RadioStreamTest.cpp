/*
 * Runs the kit's HTTP and MMS players against the local sample server, with a recorder as delegate
 * and up to 15 seconds allowed for each network step. Tests cover an ICY station from connect to
 * shutdown, playlists leading to their streams, and the error code each broken station gives.
 * Others check the MMS transport order, refusal of non-network addresses, and a shutdown during a
 * stalled connect. make() is the one place players are built: it turns a path into a server
 * address, gives each player a sink from the test platform and parents it to owner.
 */
#include "RadioRecorder.h"
#include "radio/RadioKit.h"
#include "radio/RadioPlaylist.h"
#include "support/TestEnvironment.h"

#include "SampleServer.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "support/WaitFor.h"

namespace {

constexpr int kNetworkWaitMs = 15000;

// The kit's players against the sample site's stations: real HTTP, real
// MP3 decoding, a silent sink on the test clock.
class RadioStreamTest : public ::testing::Test {
protected:
    // Every test talks to the sample server, so the test stops here if the server did not come up.
    void SetUp() override { ASSERT_GT(server.start(), 0); }

    StreamRadioPlayer* make(const QString& path, bool mms = false) {
        const QString url = path.contains("://") ? path : server.baseUrl() + path;
        auto sink = [this] { return env.platform().makeAudioSink(); };
        StreamRadioPlayer* player =
            mms ? RadioKit::mmsPlayer(url, sink, &owner) : RadioKit::httpPlayer(url, sink, &owner);
        // A refused address yields nullptr, which is returned without a delegate being set.
        if (player)
            player->setDelegate(&recorder);
        return player;
    }

    TestEnvironment env;
    SampleServer server;
    QObject owner;
    RadioRecorder recorder;
};

TEST_F(RadioStreamTest, AnIcyStationConnectsBuffersPlaysAndNamesWhatIsOn) {
    StreamRadioPlayer* player = make("/radio/news.mp3");
    ASSERT_NE(player, nullptr);
    player->play();
    // Nothing is reported from inside play().
    EXPECT_TRUE(recorder.states.isEmpty());
    // States arrive later from the event loop, so the test waits for Playing and then checks that
    // the first three were Connecting, Buffering and Playing, in that order.
    ASSERT_TRUE(waitFor([&] { return recorder.reached(RadioPlayer::Playing); }, kNetworkWaitMs));
    EXPECT_EQ(recorder.states.mid(0, 3),
              (QList<RadioPlayer::State>{RadioPlayer::Connecting, RadioPlayer::Buffering,
                                         RadioPlayer::Playing}));
    ASSERT_TRUE(waitFor([&] { return !recorder.titles.isEmpty(); }, kNetworkWaitMs));
    EXPECT_TRUE(recorder.titles.first().startsWith("Quillory News: "));
    EXPECT_EQ(recorder.names, QStringList{"Quillory Sample Radio"});
    EXPECT_EQ(player->radioGenre(), "News");
    const auto request = server.lastRequest("/radio/news.mp3");
    ASSERT_TRUE(request.has_value());
    // The player asked the server for in-stream ICY metadata, which is what carries the title.
    EXPECT_EQ(request->headers.find("Icy-MetaData")->second, "1");
    bool error = true;
    // Metering reports two channels with the error flag cleared, and the first peak must be above
    // -160 dB.
    EXPECT_EQ(player->enableLevelMetering(&error), 2);
    EXPECT_FALSE(error);
    const auto levels = player->currentLevelMeterDB(&error);
    ASSERT_EQ(levels.size(), 2);
    EXPECT_GT(levels[0].peak, -160.f);

    // Pause reports Stopped at once and play resumes. After shutdown a play must not open a
    // connection, which is checked after a 50 ms wait.
    player->pause();
    EXPECT_EQ(player->radioState(), RadioPlayer::Stopped);
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->isPlaying(); }, kNetworkWaitMs));
    player->shutdown();
    player->play();
    QTest::qWait(50);
    EXPECT_FALSE(player->isConnectionRunning());
}

TEST_F(RadioStreamTest, PlaylistsLeadToTheirStreams) {
    for (const char* path : {"/radio/news.pls", "/radio/tones.m3u"}) {
        SCOPED_TRACE(path);
        // States are cleared per path so that reached() sees only this player. releaseLater hands
        // the previous player back before the next path starts.
        recorder.states.clear();
        StreamRadioPlayer* player = make(path);
        player->play();
        ASSERT_TRUE(
            waitFor([&] { return recorder.reached(RadioPlayer::Playing); }, kNetworkWaitMs));
        player->releaseLater();
    }
}

// The HTTP player's codes, and the MMS player's (the MMS over HTTP answer
// told as the HTTP player tells it).
TEST_F(RadioStreamTest, BrokenStationsFailWithTheirCodes) {
    struct Case {
        QString path;
        RadioPlayer::ErrorCode code;
        bool mms = false;
    };
    const QString mmsOnOurPort = "mms://127.0.0.1:" + QString::number(server.port());
    const Case cases[] = {
        {"/radio/broken.pls", RadioPlayer::PlaylistParse},
        {"/radio/relay.asx", RadioPlayer::IsMmsStream},
        {"/radio/offline.mp3", RadioPlayer::FileStreamOpen},
        {"http://127.0.0.1:1/live.mp3", RadioPlayer::HostNotReachable},
        {"mms://127.0.0.1:1/tones", RadioPlayer::IsMmsStream},
        {"/quillory/channels.php", RadioPlayer::PlaylistParse},
        {"mms://127.0.0.1:1/tones", RadioPlayer::HostNotReachable, true},
        {"/radio/offline.mp3", RadioPlayer::FileStreamOpen, true},
        {mmsOnOurPort + "/radio/offline.mp3", RadioPlayer::FileStreamOpen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.mms ? " mms" : ""));
        recorder.states.clear();
        recorder.errors.clear();
        StreamRadioPlayer* player = make(c.path, c.mms);
        player->play();
        ASSERT_TRUE(waitFor([&] { return recorder.reached(RadioPlayer::Error); }, kNetworkWaitMs));
        // Exactly one error is expected per station, and the connection must be gone once it is
        // reported.
        EXPECT_EQ(recorder.errors, QList<RadioPlayer::ErrorCode>{c.code});
        EXPECT_FALSE(player->isConnectionRunning());
        // For the ASX relay the player's address has moved to the relay's .wma entry, which is the
        // address playback reopens with the MMS player.
        if (c.path.endsWith(".asx")) {
            EXPECT_EQ(player->url(), server.baseUrl() + "/radio/relay.wma?MSWMExt=.asf");
        }
        player->releaseLater();
    }
}

TEST_F(RadioStreamTest, TheMmsPlayerTriesItsTransportsInOrder) {
    EXPECT_EQ(RadioStreamWorker::mmsCandidates("mms://h.example/live"),
              (QStringList{"mmsh://h.example/live", "mmst://h.example/live"}));
    EXPECT_EQ(RadioStreamWorker::mmsCandidates("http://h.example/a.wma?x=1"),
              QStringList{"mmsh://h.example/a.wma?x=1"});
}

TEST_F(RadioStreamTest, OnlyNetworkAddressesMakePlayers) {
    // Local files, pipes, concat lists, ftp, an empty address and an http scheme with no host all
    // give no player.
    for (const char* url :
         {"file:///etc/passwd", "pipe:0", "concat:a|b", "ftp://h/x", "", "http://"})
        EXPECT_EQ(RadioKit::httpPlayer(url, {}, &owner), nullptr) << url;
    EXPECT_EQ(RadioKit::mmsPlayer("file:///dev/zero", {}, &owner), nullptr);
    // A playlist that names a local file leads nowhere.
    EXPECT_EQ(RadioPlaylist::parse("[playlist]\nFile1=file:///etc/passwd\n", "http://h/x.pls"),
              std::nullopt);
}

TEST_F(RadioStreamTest, ShutdownDuringAStalledConnectReturnsAtOnce) {
    ReplyFault slow;
    // The server holds the reply for 20 seconds, and releasing the player must return within a
    // quarter of that, 5000 ms. The player must then be deleted, having reported nothing beyond
    // Connecting.
    slow.delayMs = 20000;
    server.setFault("/radio/news.mp3", slow);
    StreamRadioPlayer* player = make("/radio/news.mp3");
    player->play();
    ASSERT_TRUE(waitFor([&] { return recorder.reached(RadioPlayer::Connecting); }, kNetworkWaitMs));
    // The QPointer turns null when the released player is deleted, which is what the wait below
    // watches for.
    QPointer<StreamRadioPlayer> guard(player);
    QElapsedTimer timer;
    timer.start();
    player->releaseLater();
    // Well short of the stall, however loaded the machine: it was not waited out.
    EXPECT_LT(timer.elapsed(), slow.delayMs / 4);
    // The player goes once its connection has noticed.
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }, kNetworkWaitMs));
    EXPECT_EQ(recorder.states, QList<RadioPlayer::State>{RadioPlayer::Connecting});
}

} // namespace
