#include "IcecastServer.h"
#include "core/GlobalVariables.h"
#include "platform/SilentAudioSink.h"
#include "platform/SystemClock.h"
#include "radio/RadioPlayback.h"
#include "support/AudioFiles.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace {

// The radio screen's playback with the real kit against a real Icecast2
// server, fed by ffmpeg from a recording made here. Network events are
// awaited; the retry countdown runs on the test clock.
class IcecastRadioTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!IcecastServer::isInstalled())
            GTEST_SKIP() << "icecast2 or ffmpeg is not installed (scripts/install-deps.sh)";
        QString error;
        ASSERT_TRUE(icecast.start(&error)) << error.toStdString();
        AudioFiles::Tone tone;
        tone.seconds = 20;
        recording = env.path("source.mp3");
        ASSERT_TRUE(AudioFiles::makeMp3(recording, tone, &error)) << error.toStdString();
        ASSERT_TRUE(icecast.startSource(recording, "First Song", &error)) << error.toStdString();

        // The sound "device" plays at the real pace, as the stream arrives;
        // the retry countdown stays on the test clock.
        env.platform().makeAudioSink = [this] {
            return std::make_unique<SilentAudioSink>(realTime);
        };
        g = &env.startGlobals();
        SQLite::Statement add(*g->database(),
                              "insert into RadioStations(id,channel,title,streamUrl,failureRatio) "
                              "values(77,9100,'Icecast Live',?,50)");
        add.bind(1, icecast.streamUrl().toStdString());
        add.exec();
        playback = std::make_unique<RadioPlayback>(*g);
        QObject::connect(playback.get(), &RadioPlayback::panelChanged, [this] {
            if (statuses.isEmpty() || statuses.last() != playback->panel().statusText)
                statuses << playback->panel().statusText;
        });
        playback->start();
    }

    int ratio() {
        SQLite::Statement q(*g->database(), "select failureRatio from RadioStations where id=77");
        return q.executeStep() ? q.getColumn(0).getInt() : -1;
    }

    SystemClock realTime;
    TestEnvironment env;
    IcecastServer icecast;
    QString recording;
    GlobalVariables* g = nullptr;
    std::unique_ptr<RadioPlayback> playback;
    QStringList statuses;
};

TEST_F(IcecastRadioTest, PlaysTheStationShowsItsTitlesAndRetriesAfterTheSourceStops) {
    playback->selectChannel(9100);
    ASSERT_TRUE(waitFor([&] { return playback->panel().statusText == QString("Playing"); }));
    EXPECT_EQ(statuses, (QStringList{"Radio Ready", "Connecting", "Buffering", "Playing"}));
    ASSERT_TRUE(
        waitFor([&] { return playback->panel().titleText == QString("Now Playing: First Song"); }));
    EXPECT_EQ(ratio(), 45);
    EXPECT_EQ(g->radioPlayer(), playback->radio());

    ASSERT_TRUE(icecast.setTitle("Second Song"));
    ASSERT_TRUE(waitFor(
        [&] { return playback->panel().titleText == QString("Now Playing: Second Song"); }));

    // The source goes away: the listener is dropped, and the countdown starts.
    icecast.stopSource();
    ASSERT_TRUE(
        waitFor([&] { return playback->panel().statusText == QString("Error Retry In 30 Secs"); }));
    EXPECT_EQ(playback->retryCounter(), 1);
    EXPECT_EQ(ratio(), 50); // 45 + 55/10
    EXPECT_EQ(g->radioPlayer(), nullptr);

    QString error;
    ASSERT_TRUE(icecast.startSource(recording, "Back Again", &error)) << error.toStdString();
    env.clock().advance(29000);
    EXPECT_EQ(playback->panel().statusText, "Error Retry In 30 Secs");
    for (int i = 0; i < 2; ++i)
        env.clock().advance(1000);
    ASSERT_TRUE(waitFor([&] { return playback->panel().statusText == QString("Playing"); }));
    ASSERT_TRUE(
        waitFor([&] { return playback->panel().titleText == QString("Now Playing: Back Again"); }));
    EXPECT_EQ(playback->retryTimes(), 0);
    EXPECT_EQ(ratio(), 50); // once each way per selection
}

TEST_F(IcecastRadioTest, TheTitleComesBackWhenTheStoppedStationPlaysAgain) {
    playback->selectChannel(9100);
    ASSERT_TRUE(
        waitFor([&] { return playback->panel().titleText == QString("Now Playing: First Song"); }));
    playback->onPlayButtonPressed();
    ASSERT_TRUE(waitFor([&] { return playback->panel().statusText == QString("Stopped"); }));
    // Connecting clears the line; the same song, announced again on the new
    // connection, must fill it again.
    playback->onPlayButtonPressed();
    ASSERT_TRUE(waitFor([&] { return playback->panel().statusText == QString("Playing"); }));
    EXPECT_TRUE(waitFor([&] {
        return playback->panel().titleText == QString("Now Playing: First Song");
    })) << playback->panel().titleText.toStdString();
}

} // namespace
