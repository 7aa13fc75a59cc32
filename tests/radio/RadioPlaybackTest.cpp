/*
 * Drives RadioPlayback against fake players and a test clock, with the station table reseeded for
 * each test. It checks which stream a selection picks, what the panel shows for each player state
 * and error, the 30-second retry countdown, and the failure ratios written back to the database.
 * It also covers MMS reopening, the PlayRadio begin and end events, remote control and audio
 * interruptions. The fixture's factory stands between playback and the players: it logs every
 * request in made, gives nothing for ftp addresses and keeps weak pointers to what it built. Tests
 * push the fakes through states with report(), move time with tick(), then read the panel, the
 * counters and the shared player on the globals.
 */
#include "radio/RadioPlayback.h"
#include "FakeRadioPlayer.h"
#include "core/AudioSession.h"
#include "core/GlobalVariables.h"
#include "core/LiveRadioPlayer.h"
#include "core/library/RadioLibrary.h"
#include "platform/Localization.h"
#include "support/TestEnvironment.h"

#include <QPointer>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace {

// Two groups: 9001 with three streams (ratios 30, 10, 60), 9002 with none.
class RadioPlaybackTest : public ::testing::Test {
protected:
    // The globals come first because the database and the shared player that the rest of the
    // fixture uses belong to them. The stations table is emptied so that only the three rows below
    // exist.
    void SetUp() override {
        g = &env.startGlobals();
        g->database()->exec("delete from RadioStations");
        g->database()->exec(
            "insert into RadioStations(id,channel,title,streamUrl,failureRatio) values"
            "(1,9001,'Backup','http://127.0.0.1/b.mp3',30),"
            "(2,9001,'Main','http://127.0.0.1/a.mp3',10),"
            "(3,9001,'Far','mms://127.0.0.1/c',60)");
        playback = std::make_unique<RadioPlayback>(*g);
        // Each request is logged as the address plus " mms" or " http" before any refusal, so made
        // also shows requests that produced no player. ftp addresses get nullptr, the answer for
        // an address no player can open.
        playback->setPlayerFactory([this](const QString& url, bool mms) -> RadioPlayer* {
            made << url + (mms ? " mms" : " http");
            if (url.startsWith("ftp"))
                return nullptr;
            auto* player = new FakeRadioPlayer(url, mms);
            // QPointer entries turn null once playback deletes a player, so the list never holds a
            // dangling pointer.
            players << player;
            return player;
        });
        // Events are logged with their phase so a test can compare the whole begin/end sequence at
        // once.
        playback->beginEvent = [this](const QString& e) { events << "begin " + e; };
        playback->endEvent = [this](const QString& e) { events << "end " + e; };
        playback->start();
    }

    // The cast holds because the factory only ever makes FakeRadioPlayer. It gives nullptr when
    // playback holds no player.
    FakeRadioPlayer* player() { return static_cast<FakeRadioPlayer*>(playback->radio()); }
    // Reads the ratio back from the database, so tests see what playback stored. A missing row
    // gives -1.
    int ratio(int id) {
        SQLite::Statement q(*g->database(), "select failureRatio from RadioStations where id=?");
        q.bind(1, id);
        return q.executeStep() ? q.getColumn(0).getInt() : -1;
    }
    // Advances the test clock one second per step rather than in one jump, so anything due inside
    // the span fires at its own second.
    void tick(int seconds) {
        for (int i = 0; i < seconds; ++i)
            env.clock().advance(1000);
    }
    QString status() const { return playback->panel().statusText; }
    QString title() const { return playback->panel().titleText; }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    std::unique_ptr<RadioPlayback> playback;
    QStringList made;
    QList<QPointer<FakeRadioPlayer>> players;
    QStringList events;
};

// Of 9001's three streams, 'Main' with ratio 10 wins. It gets one play and playback as its
// delegate, becomes the globals' shared radio, and the first begin PlayRadio is sent.
TEST_F(RadioPlaybackTest, ASelectionPlaysTheStreamWithTheLowestRatioAndPublishesIt) {
    EXPECT_EQ(status(), "Radio Ready");
    playback->selectChannel(9001);
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(made, QStringList{"http://127.0.0.1/a.mp3 http"});
    EXPECT_EQ(player()->plays, 1);
    EXPECT_EQ(player()->delegate(), playback.get());
    EXPECT_EQ(g->radioPlayer(), player());
    EXPECT_EQ(playback->currentStationId(), 2);
    EXPECT_EQ(playback->currentStreamIndex(), 0);
    EXPECT_EQ(title(), "Main");
    EXPECT_EQ(events, QStringList{"begin PlayRadio"});
}

TEST_F(RadioPlaybackTest, StatesSetTextsButtonsAndCounters) {
    struct Case {
        RadioPlayer::State state;
        const char* status;
        const char* playImage;
        bool playEnabled;
        bool recordEnabled;
    };
    // Record is enabled only while Playing, the play button is disabled only while Connecting, and
    // the play image returns to btnRadioPlay only on Stopped.
    const Case cases[] = {
        {RadioPlayer::Connecting, "Connecting", "btnRadioPause", false, false},
        {RadioPlayer::Buffering, "Buffering", "btnRadioPause", true, false},
        {RadioPlayer::Playing, "Playing", "btnRadioPause", true, true},
        {RadioPlayer::Stopped, "Stopped", "btnRadioPlay", true, false},
    };
    playback->selectChannel(9001);
    // One player goes through all four states in this order, so the checks after the loop see the
    // run ending on Stopped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        player()->report(c.state);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(playback->panel().playImage, c.playImage);
        EXPECT_EQ(playback->panel().playEnabled, c.playEnabled);
        EXPECT_EQ(playback->panel().recordEnabled, c.recordEnabled);
    }
    // Connecting clears the title; stopped gives the shared player up.
    EXPECT_EQ(title(), "");
    EXPECT_EQ(g->radioPlayer(), nullptr);
    EXPECT_EQ(playback->levels().size(), 1);
}

TEST_F(RadioPlaybackTest, ErrorCodesShowTheirTextOrLeaveTheTitle) {
    struct Case {
        RadioPlayer::ErrorCode code;
        QString title;
    };
    // Every code except StreamEnded replaces the title with its message. StreamEnded keeps the
    // "Now Playing: " title reported just before.
    const Case cases[] = {
        {RadioPlayer::PlaylistParse, "Playlist could not be parsed."},
        {RadioPlayer::FileStreamOpen, "File stream could not be opened."},
        {RadioPlayer::AudioDecoding, "Audio decoding error."},
        {RadioPlayer::HostNotReachable, "Radio host not reachable."},
        {RadioPlayer::UnsupportedFormat, "Unsupported stream format."},
        {RadioPlayer::StreamEnded, "Now Playing: Before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Selecting again each round starts a fresh player, so the retry counter is exactly 1
        // after every code, and every code gives the shared player up.
        playback->selectChannel(9001);
        player()->report(RadioPlayer::Playing);
        player()->reportTitle("Before");
        player()->report(RadioPlayer::Error, c.code);
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(status(), "Error Retry In 30 Secs");
        EXPECT_EQ(playback->retryCounter(), 1);
        EXPECT_EQ(playback->panel().playImage, "btnRadioPlay");
        EXPECT_EQ(g->radioPlayer(), nullptr);
    }
}

TEST_F(RadioPlaybackTest, AnErrorRetriesThirtySecondsLaterUntilPlayingStopsTheCountdown) {
    playback->selectChannel(9001);
    FakeRadioPlayer* first = player();
    first->report(RadioPlayer::Error, RadioPlayer::HostNotReachable);
    // After 29 seconds the retry has not happened yet. The 30th second replays the same player.
    tick(29);
    EXPECT_EQ(first->plays, 1);
    // The text is written once and does not count down.
    EXPECT_EQ(status(), "Error Retry In 30 Secs");
    tick(1);
    EXPECT_EQ(first->plays, 2);
    EXPECT_EQ(status(), "Connecting");
    EXPECT_EQ(playback->retryTimes(), 1);
    // The same stream again: a failing stream does not move on to the next one.
    EXPECT_EQ(player(), first);
    first->report(RadioPlayer::Connecting);
    first->report(RadioPlayer::Playing);
    // Reaching Playing clears both the countdown and the retry count, and no further play follows
    // in the next 60 seconds.
    EXPECT_EQ(playback->retryCounter(), 0);
    EXPECT_EQ(playback->retryTimes(), 0);
    tick(60);
    EXPECT_EQ(first->plays, 2);
}

TEST_F(RadioPlaybackTest, TheSixthRetrySaysNetworkErrorAndCountsAgainFromZero) {
    playback->selectChannel(9001);
    playback->onPlayButtonPressed();
    FakeRadioPlayer* p = player();
    p->report(RadioPlayer::Error, RadioPlayer::HostNotReachable);
    // Five failed retries move retryTimes through 1 to 5. The sixth expiry shows Network Error
    // with both counters back at 0.
    for (int retry = 1; retry <= 5; ++retry) {
        tick(30);
        EXPECT_EQ(playback->retryTimes(), retry);
        p->report(RadioPlayer::Connecting);
        p->report(RadioPlayer::Error, RadioPlayer::HostNotReachable);
    }
    tick(30);
    EXPECT_EQ(status(), "Network Error");
    EXPECT_EQ(playback->retryTimes(), 0);
    EXPECT_EQ(playback->retryCounter(), 0);
    // The next error starts the countdown again: an unreachable stream keeps being tried.
    p->report(RadioPlayer::Connecting);
    p->report(RadioPlayer::Error, RadioPlayer::HostNotReachable);
    EXPECT_EQ(playback->retryCounter(), 1);
}

TEST_F(RadioPlaybackTest, FailureRatioMovesOnceEachWayPerSelection) {
    playback->selectChannel(9001);
    player()->report(RadioPlayer::Playing);
    // The expected values follow the comments' integer arithmetic on id 2. A success gives 10 -
    // 90/10 = 1, an error gives 1 + 99/10 = 10, and an error after a new selection gives 10 +
    // 90/10 = 19.
    EXPECT_EQ(ratio(2), 1); // 10 - 90/10
    // Buffering and then Playing again within the same selection leave the ratio alone: only the
    // first success of a selection counts.
    player()->report(RadioPlayer::Buffering);
    player()->report(RadioPlayer::Playing);
    EXPECT_EQ(ratio(2), 1);
    player()->report(RadioPlayer::Error, RadioPlayer::HostNotReachable);
    EXPECT_EQ(ratio(2), 10); // 1 + 99/10
    // The retry's error falls within the same selection, so it is not counted a second time.
    tick(30);
    player()->report(RadioPlayer::Error, RadioPlayer::HostNotReachable);
    EXPECT_EQ(ratio(2), 10);
    // A new selection counts again.
    playback->selectChannel(9001);
    player()->report(RadioPlayer::Error, RadioPlayer::HostNotReachable);
    EXPECT_EQ(ratio(2), 19);
}

TEST_F(RadioPlaybackTest, CodeTwoReopensTheAddressWithTheMmsPlayerWithoutCountdown) {
    playback->selectChannel(9001);
    FakeRadioPlayer* http = player();
    http->report(RadioPlayer::Playing);
    http->reportTitle("Kept");
    http->changeUrl("http://127.0.0.1/stream.asf");
    // IsMmsStream shuts the HTTP player and asks the factory for an MMS player on the address the
    // player had moved to. There is no countdown, the error does not touch the ratio and the title
    // is kept.
    http->report(RadioPlayer::Error, RadioPlayer::IsMmsStream);
    EXPECT_TRUE(http->isShutDown());
    EXPECT_EQ(made.last(), "http://127.0.0.1/stream.asf mms");
    ASSERT_NE(player(), http);
    EXPECT_EQ(player()->plays, 1);
    EXPECT_EQ(playback->retryCounter(), 0);
    EXPECT_EQ(ratio(2), 1); // the success only
    EXPECT_EQ(title(), "Now Playing: Kept");
    // The new player becomes the shared one with its first report.
    EXPECT_EQ(g->radioPlayer(), nullptr);
    // The new player becomes the shared one only when it first reports, here with Connecting.
    player()->report(RadioPlayer::Connecting);
    EXPECT_EQ(g->radioPlayer(), player());
}

TEST_F(RadioPlaybackTest, AddressesBeginningMmsOpenTheMmsPlayer) {
    g->database()->exec("update RadioStations set failureRatio = 0 where id = 3");
    g->database()->exec("insert into RadioStations(id,channel,title,streamUrl,failureRatio) values"
                        "(4,9003,'Upper','MMS://127.0.0.1/d',0),(5,9004,'Odd','ftp://x/y',0)");
    playback->selectChannel(9001);
    playback->selectChannel(9003);
    EXPECT_EQ(made, (QStringList{"mms://127.0.0.1/c mms", "MMS://127.0.0.1/d http"}));
    // No player for an address the kit refuses: no play, no event, the title still shows.
    events.clear();
    // ftp gets no player from the factory, so radio() stays null while the title still shows
    // 'Odd'. Ending the previous player's event is allowed; beginning one is not.
    playback->selectChannel(9004);
    EXPECT_EQ(playback->radio(), nullptr);
    EXPECT_EQ(title(), "Odd");
    EXPECT_TRUE(events.isEmpty() || events == QStringList{"end PlayRadio"});
}

TEST_F(RadioPlaybackTest, AGroupWithoutStreamsLeavesTheRadioPlaying) {
    playback->selectChannel(9001);
    FakeRadioPlayer* p = player();
    p->report(RadioPlayer::Playing);
    // A group with no streams changes nothing: the playing player stays, unpaused, and the item
    // list is empty.
    playback->selectChannel(9002);
    EXPECT_EQ(player(), p);
    EXPECT_EQ(p->pauses, 0);
    EXPECT_TRUE(playback->radioItems().isEmpty());
}

TEST_F(RadioPlaybackTest, ThePlayRadioEventBeginsOncePerNewPlayer) {
    playback->selectChannel(9001);
    FakeRadioPlayer* first = player();
    first->report(RadioPlayer::Error, RadioPlayer::HostNotReachable);
    tick(30); // the retry plays the same player again
    EXPECT_EQ(first->plays, 2);
    first->report(RadioPlayer::Playing);
    playback->onPlayButtonPressed(); // pause
    playback->onPlayButtonPressed(); // play
    playback->remoteControlReceived(
        {RemoteControlEvent::Type::RemoteControl, RemoteControlEvent::TogglePlayPause});
    first->report(RadioPlayer::Playing);
    playback->beginInterruption();
    playback->endInterruptionWithFlags(AudioSession::kShouldResume);
    first->report(RadioPlayer::Error, RadioPlayer::IsMmsStream); // reopened as MMS
    ASSERT_NE(player(), first);
    player()->report(RadioPlayer::Playing);
    // Across the retry replay, the pause and play, the remote toggle, the interruption and the MMS
    // reopen, exactly one begin and one end are logged.
    EXPECT_EQ(events, (QStringList{"begin PlayRadio", "end PlayRadio"}));

    events.clear();
    // A fresh selection, a selection replacing a playing player, and the play button after the
    // article-screen stop each make a new player. Each one's event closes, giving three begin/end
    // pairs.
    playback->selectChannel(9001); // a new player
    player()->report(RadioPlayer::Playing);
    playback->selectChannel(9001); // replaces a playing one
    // The article screen stops the radio; the play button then makes a new player.
    auto* live = qobject_cast<LiveRadioPlayer*>(g->radioPlayer());
    ASSERT_NE(live, nullptr);
    live->pause();
    live->stopRecording();
    live->shutdown();
    live->setDelegate(nullptr);
    g->setRadioPlayer(nullptr);
    playback->onPlayButtonPressed();
    // StreamEnded ends the third player's event and completes the third pair.
    player()->report(RadioPlayer::Error, RadioPlayer::StreamEnded);
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << "begin PlayRadio"
                 << "end PlayRadio";
    EXPECT_EQ(events, expected);
}

TEST_F(RadioPlaybackTest, AfterTheArticleScreenStoppedItThePlayButtonAndATapMakeNewPlayers) {
    playback->selectChannel(9001);
    FakeRadioPlayer* first = player();
    first->report(RadioPlayer::Playing);
    auto* live = qobject_cast<LiveRadioPlayer*>(g->radioPlayer());
    live->pause();
    live->stopRecording();
    live->shutdown();
    live->setDelegate(nullptr);
    g->setRadioPlayer(nullptr);
    // With the shared player cleared elsewhere, the play button builds a new player on the same
    // a.mp3 address instead of replaying the old one.
    playback->onPlayButtonPressed();
    ASSERT_NE(player(), first);
    EXPECT_EQ(player()->url(), "http://127.0.0.1/a.mp3");
    EXPECT_EQ(player()->plays, 1);
    EXPECT_EQ(status(), "Connecting");
    FakeRadioPlayer* second = player();
    // A later tap on the group replaces that second player and shuts it down.
    playback->selectChannel(9001);
    EXPECT_NE(player(), second);
    EXPECT_TRUE(second->isShutDown());
}

TEST_F(RadioPlaybackTest, AReportFromAPlayerThatIsNotTheSharedOneEndsIt) {
    playback->selectChannel(9001);
    FakeRadioPlayer* p = player();
    FakeRadioPlayer other("http://127.0.0.1/other", false);
    // A stack player is made the shared one, so p's next report finds p displaced. Playback then
    // shuts p, clears its delegate and returns to Radio Ready.
    g->setRadioPlayer(&other);
    p->report(RadioPlayer::Playing);
    EXPECT_TRUE(p->isShutDown());
    EXPECT_EQ(p->delegate(), nullptr);
    EXPECT_EQ(status(), "Radio Ready");
}

TEST_F(RadioPlaybackTest, RemoteControlAndInterruptionsToggleOnlyWhatTheyShould) {
    playback->selectChannel(9001);
    FakeRadioPlayer* p = player();
    p->report(RadioPlayer::Buffering);
    // Pause from the remote pauses even a Buffering player, and it reports Stopped. A Touches-type
    // Play is ignored, which leaves plays at 1.
    playback->remoteControlReceived(
        {RemoteControlEvent::Type::RemoteControl, RemoteControlEvent::Pause});
    EXPECT_EQ(p->pauses, 1);
    EXPECT_EQ(p->radioState(), RadioPlayer::Stopped);
    playback->remoteControlReceived(
        {RemoteControlEvent::Type::RemoteControl, RemoteControlEvent::Stop});
    playback->remoteControlReceived({RemoteControlEvent::Type::Touches, RemoteControlEvent::Play});
    EXPECT_EQ(p->plays, 1);
    // TogglePlayPause from Stopped acts as the play button, which pauses and then plays, hence two
    // pauses and two plays.
    playback->remoteControlReceived(
        {RemoteControlEvent::Type::RemoteControl, RemoteControlEvent::TogglePlayPause});
    EXPECT_EQ(p->plays, 2);
    EXPECT_EQ(p->pauses, 2) << "as the play button: pause, then play";
    EXPECT_EQ(status(), "Connecting");

    p->report(RadioPlayer::Playing);
    // An interruption pauses a playing stream. Ending it with flags 0 leaves it paused; ending it
    // with flags 1 plays it again.
    playback->beginInterruption();
    EXPECT_EQ(p->pauses, 3);
    playback->endInterruptionWithFlags(0);
    EXPECT_EQ(p->plays, 2);
    playback->endInterruptionWithFlags(1);
    EXPECT_EQ(p->plays, 3);
}

} // namespace
