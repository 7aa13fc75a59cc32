/*
 * Drives the AudioPlayer facade inside a test environment that has a clock the test steps and a
 * caches folder, and checks what an attached Screen records. Most tests first copy a generated
 * tone into the caches folder under the guid's name, so the facade picks a local player. They then
 * start it and step the clock with advance, which waits for the decoder before each quarter
 * second, so position reports land on exact multiples of 0.25. Case tables cover paragraph pauses
 * and audio-session interruptions, with a fresh player per case and deferred deletes flushed
 * between cases.
 */
#include "reader/AudioPlayer.h"
#include "core/AudioSession.h"
#include "platform/AudioOutputQueue.h"
#include "reader/AudioFileEngine.h"
#include "reader/AudioPlayerLocal.h"
#include "support/AudioFiles.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

using AudioFiles::Tone;

namespace {

// The first test reads this back as a 3.0-second duration; the twelve-second tone leaves room for
// pauses and interruptions lasting several seconds without reaching the end.
const Tone kThreeSeconds{3.0, 44100, 1, 64};
const Tone kTwelveSeconds{12.0, 22050, 1, 32};
// Names both the cache file stem and the last part of the remote address that makePlayer builds.
const char* kGuid = "item-0001";

// Sound comes out: the inner player plays (the facade's isPlaying also
// counts a paragraph pause or an interruption the user waits out).
bool sounding(const AudioPlayer& player) {
    // player() is null once the facade has stopped or finished, so a stopped facade never counts
    // as sounding.
    return player.player() && player.player()->isPlaying();
}

// Stands in for the article screen: records every callback it receives.
struct Screen : QObject {
    // Positions in seconds, in arrival order; a three-second playback yields one per 250 ms step.
    std::vector<float> times;
    // Stays empty for a cached recording.
    std::vector<float> downloads;
    int finished = 0;
    int resumed = 0;
    // Optional hooks, run after the matching count changes, let a test act from inside a callback,
    // for example by dropping the player.
    std::function<void()> onFinish;
    std::function<void(float)> onTime;
    std::function<void()> onResume;

    // Passes this Screen as the receiver of all four callbacks, so the player can tell when the
    // receiver is gone.
    void attach(AudioBase& player) {
        player.setUpdateDownloadCallback(this, [this](float f) { downloads.push_back(f); });
        player.setUpdateTimeCallback(this, [this](float t) {
            times.push_back(t);
            if (onTime)
                onTime(t);
        });
        player.setDidFinishPlayingCallback(this, [this] {
            ++finished;
            if (onFinish)
                onFinish();
        });
        player.setResumeCallback(this, [this] {
            ++resumed;
            if (onResume)
                onResume();
        });
    }
};

class AudioPlayerTest : public ::testing::Test {
protected:
    // env is declared before g and screen, so it is destroyed after them and g stays valid for the
    // whole test.
    void SetUp() override { g = &env.startGlobals(); }
    // Flushes objects queued for deferred deletion, so anything a player released inside a
    // callback is freed before the environment goes.
    void TearDown() override { releaseDropped(); }

    // ASSERT inside a void helper only leaves the helper; the calling test goes on running.
    void cache(const Tone& tone, const QString& guid = kGuid) {
        const QString source = AudioFiles::sharedMp3(tone);
        ASSERT_FALSE(source.isEmpty());
        ASSERT_TRUE(QFile::copy(source, env.caches() + "/" + guid + ".mp3"));
    }
    void setPauseSetting(const QString& seconds) {
        // Stored as text: the guard table feeds "0" and a non-number to show that both turn pauses
        // off.
        g->setSettingItemValue("general", "pauseBetweenParagraphs", {}, seconds);
    }
    std::unique_ptr<AudioPlayer> makePlayer(const QString& guid = kGuid) {
        // The Screen is attached before the player is handed out, so no report is missed.
        auto player =
            std::make_unique<AudioPlayer>(*g, "http://127.0.0.1:1/audio/" + guid + ".mp3", guid);
        screen.attach(*player);
        return player;
    }
    static AudioOutputQueue* queueOf(AudioPlayer& player) {
        // Null when the inner player is not the local one (stopped, finished or uncached); advance
        // then steps the clock without waiting.
        auto* local = qobject_cast<AudioPlayerLocal*>(player.player());
        return local && local->engine() ? local->engine()->outputQueue() : nullptr;
    }
    // Advances in quarter seconds, each covered by what the decoder has queued.
    void advance(AudioPlayer* player, qint64 ms) {
        // Example: 3000 ms gives twelve steps of 250; 1100 ms would give four steps of 250 and a
        // final step of 100.
        for (qint64 left = ms; left > 0; left -= 250) {
            if (AudioOutputQueue* queue = player ? queueOf(*player) : nullptr) {
                // Fails the test if the decoder does not fill the queue, instead of letting the
                // clock outrun the audio.
                ASSERT_TRUE(AudioFiles::waitUntilPrimed(*queue));
            }
            env.clock().advance(std::min<qint64>(left, 250));
        }
    }
    static void releaseDropped() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestEnvironment env;
    GlobalVariables* g = nullptr;
    Screen screen;
};

} // namespace

TEST_F(AudioPlayerTest, PlaysACachedRecordingToTheEndReportingPositions) {
    cache(kThreeSeconds);
    auto player = makePlayer();
    EXPECT_TRUE(player->isLocalPlayer());
    // A cached file needs no background task; an uncached guid raises the counter to 1.
    EXPECT_EQ(g->counters().backgroundTaskCounter, 0);
    EXPECT_NEAR(player->getDruation(), 3.0f, 1e-6);
    EXPECT_TRUE(player->isPaused());

    player->start();
    EXPECT_TRUE(player->isPlaying());
    // The flag tracks the wish to play: it is set by start and cleared by pause and by the end.
    EXPECT_TRUE(player->interruptedWhilePlaying);
    // The idle timer stays disabled while playing; PauseStopAndSeek expects it enabled again after
    // a pause.
    EXPECT_TRUE(env.keepAwake().idleTimerDisabled());
    advance(player.get(), 3000);

    ASSERT_EQ(screen.times.size(), 12u);
    for (size_t i = 0; i < screen.times.size(); ++i)
        EXPECT_NEAR(screen.times[i], 0.25f * float(i + 1), 1e-4) << "report " << i;
    EXPECT_EQ(screen.finished, 1);
    EXPECT_TRUE(screen.downloads.empty()) << "a cached recording reports no download";
    // The end stops the facade: no inner player, no more reports.
    EXPECT_EQ(player->player(), nullptr);
    EXPECT_FALSE(player->isLocalPlayer());
    EXPECT_FALSE(player->interruptedWhilePlaying);
    // With no inner player, advance has no queue to wait on; one more second must add no report.
    advance(nullptr, 1000);
    EXPECT_EQ(screen.times.size(), 12u);
    player->start();
    EXPECT_FALSE(player->isPlaying()) << "a stopped facade stays inert";
}

TEST_F(AudioPlayerTest, PauseStopAndSeek) {
    cache(kThreeSeconds);
    auto player = makePlayer();
    player->start();
    advance(player.get(), 1000);
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->interruptedWhilePlaying);
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());
    // A paused second leaves the position at 1.0, although position reports keep arriving.
    advance(player.get(), 1000);
    EXPECT_NEAR(player->getCurrentTime(), 1.0f, 1e-4);
    EXPECT_NEAR(screen.times.back(), 1.0f, 1e-4) << "reports go on while paused";

    player->seekToTime(2.5);
    // FLOAT_EQ rather than NEAR: the report carries exactly the requested time, not a decoded
    // position.
    EXPECT_FLOAT_EQ(screen.times.back(), 2.5f) << "a seek reports the requested time at once";
    EXPECT_NEAR(player->getCurrentTime(), 2.5f, 1e-4);
    player->start();
    advance(player.get(), 250);
    // 2.5 plus one 250 ms step gives 2.75.
    EXPECT_NEAR(player->getCurrentTime(), 2.75f, 1e-4);

    // stop releases the inner player and resets the time to 0, but does not count as a finish.
    player->stop();
    EXPECT_FALSE(player->isLocalPlayer());
    EXPECT_EQ(player->getCurrentTime(), 0.0f);
    player->start();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(screen.finished, 0) << "stop is not the end of playback";
}

// Without a cache file the facade holds one background task; both stop and destruction must
// release it.
TEST_F(AudioPlayerTest, AnUncachedRecordingHoldsTheBackgroundTaskUntilStopped) {
    {
        auto player = makePlayer("not-cached");
        EXPECT_FALSE(player->isLocalPlayer());
        EXPECT_EQ(g->counters().backgroundTaskCounter, 1);
        player->stop();
        EXPECT_EQ(g->counters().backgroundTaskCounter, 0);
    }
    {
        auto player = makePlayer("not-cached");
        EXPECT_EQ(g->counters().backgroundTaskCounter, 1);
    }
    EXPECT_EQ(g->counters().backgroundTaskCounter, 0) << "released without a stop";
}

TEST_F(AudioPlayerTest, CacheNamesNeverLeaveTheCacheFolder) {
    cache(kThreeSeconds, "outside");
    // Each guid contains a slash, is "..", starts with a dot or is empty, so none yields a file
    // path, even though outside.mp3 exists in the caches folder.
    for (const char* guid : {"../Caches/outside", "a/b", "..", ".hidden", ""}) {
        AudioPlayer player(*g, "http://127.0.0.1:1/a.mp3", guid);
        EXPECT_TRUE(player.filePath().isEmpty()) << guid;
        EXPECT_FALSE(player.isLocalPlayer()) << guid;
    }
    AudioPlayer player(*g, "http://127.0.0.1:1/a.mp3", "outside");
    EXPECT_EQ(player.filePath(), QDir(env.caches()).filePath("outside.mp3"));
}

TEST_F(AudioPlayerTest, ABrokenCacheFileGivesASilentLocalPlayer) {
    // A non-audio body under the right name still makes a local player, but one with zero duration
    // that neither plays nor finishes.
    QFile bad(env.caches() + "/" + kGuid + ".mp3");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<html>gateway timeout</html>");
    bad.close();
    auto player = makePlayer();
    EXPECT_TRUE(player->isLocalPlayer());
    player->start();
    player->seekToTime(3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getDruation(), 0.0f);
    advance(nullptr, 500);
    EXPECT_EQ(screen.finished, 0);
}

// ---- paragraph pauses ----

TEST_F(AudioPlayerTest, ParagraphPauseGuards) {
    // One row per guard; expected is the pause length insertPause must return, or 0 when no pause
    // is granted.
    struct Case {
        const char* name;
        const char* setting;
        bool playing;
        qint64 priorSection; // 0: none; else a pause inserted before
        bool priorEnded;     // that pause ran out before the question
        qint64 section;
        float time;
        qint64 expected;
    } cases[] = {
        {"pauses", "3", true, 0, false, 2, 10.0f, 3},
        {"first paragraph", "3", true, 0, false, 1, 10.0f, 0},
        {"at five seconds", "3", true, 0, false, 2, 5.0f, 0},
        {"before five seconds", "3", true, 0, false, 2, 4.0f, 0},
        {"just past five seconds", "3", true, 0, false, 2, 5.01f, 3},
        {"no pause set", "0", true, 0, false, 2, 10.0f, 0},
        {"setting not a number", "some", true, 0, false, 2, 10.0f, 0},
        {"paused", "3", false, 0, false, 2, 10.0f, 0},
        {"same paragraph again", "3", true, 4, true, 4, 20.0f, 0},
        {"a lower paragraph", "3", true, 4, true, 3, 20.0f, 3},
        {"a pause running", "3", true, 4, false, 5, 20.0f, 0},
    };
    cache(kThreeSeconds);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPauseSetting(c.setting);
        auto player = makePlayer();
        if (c.playing)
            player->start();
        if (c.priorSection) {
            // The prior pause is asked at 10 s and must be granted the full 3 s, so that the row's
            // own question is asked on top of it.
            ASSERT_EQ(player->insertPause(c.priorSection, 10.0f), 3);
            if (c.priorEnded)
                advance(player.get(), 3000);
        }
        EXPECT_EQ(player->insertPause(c.section, c.time), c.expected);
        // True while a granted pause runs: either the one just answered or a prior one that has
        // not run out.
        EXPECT_EQ(player->isPausingForParagraph(),
                  c.expected > 0 || (c.priorSection && !c.priorEnded));
        // Destroy and flush before the next row, so no earlier player still holds the audio
        // session.
        player.reset();
        releaseDropped();
    }
}

// One second played, then a 3 s pause: after 2750 ms there is no resume and the position is held
// at 1.0; at 3000 ms the resume fires, and 500 ms later the position is 1.5.
TEST_F(AudioPlayerTest, AParagraphPauseResumesByItself) {
    cache(kTwelveSeconds);
    setPauseSetting("3");
    auto player = makePlayer();
    player->start();
    advance(player.get(), 1000);
    ASSERT_EQ(player->insertPause(2, 6.0f), 3);
    EXPECT_FALSE(sounding(*player));
    EXPECT_TRUE(player->isPlaying()) << "a paragraph pause is part of playing";
    EXPECT_TRUE(player->interruptedWhilePlaying) << "the user still wants playback";
    EXPECT_TRUE(env.keepAwake().idleTimerDisabled());
    advance(player.get(), 2750);
    EXPECT_EQ(screen.resumed, 0);
    EXPECT_NEAR(player->getCurrentTime(), 1.0f, 1e-4);
    advance(player.get(), 250);
    EXPECT_EQ(screen.resumed, 1);
    EXPECT_TRUE(sounding(*player));
    advance(player.get(), 500);
    EXPECT_NEAR(player->getCurrentTime(), 1.5f, 1e-4);
}

// Here the setting gives a 2 s pause, so 3000 ms lets it run out while the user's pause keeps
// playback off.
TEST_F(AudioPlayerTest, APausePressedDuringAParagraphPauseIsKept) {
    cache(kTwelveSeconds);
    setPauseSetting("2");
    auto player = makePlayer();
    player->start();
    ASSERT_EQ(player->insertPause(2, 6.0f), 2);
    player->pause();
    EXPECT_FALSE(env.keepAwake().idleTimerDisabled());
    advance(player.get(), 3000);
    EXPECT_EQ(screen.resumed, 1) << "the screen still learns that the pause is over";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(sounding(*player));
}

// ---- interruptions ----

TEST_F(AudioPlayerTest, ResumesAfterAnInterruptionOnlyWhenItWasPlaying) {
    enum class Before { Playing, UserPaused, NeverStarted, ParagraphPause };
    enum class During { Nothing, UserPauses, UserStarts, NoBegin };
    struct Case {
        const char* name;
        Before before;
        During during;
        // In this table only the value 1 brings playback back; 0 and 2 both leave it off.
        unsigned flags;
        bool playingAfter;
    } cases[] = {
        {"playing, should resume", Before::Playing, During::Nothing, 1, true},
        {"playing, no resume flag", Before::Playing, During::Nothing, 0, false},
        {"playing, other flag bits only", Before::Playing, During::Nothing, 2, false},
        {"paused by the user", Before::UserPaused, During::Nothing, 1, false},
        {"never started", Before::NeverStarted, During::Nothing, 1, false},
        {"user paused during it", Before::Playing, During::UserPauses, 1, false},
        {"user started during it", Before::UserPaused, During::UserStarts, 1, true},
        {"an end without a begin", Before::UserPaused, During::NoBegin, 1, false},
        {"in a paragraph pause", Before::ParagraphPause, During::Nothing, 1, true},
    };
    cache(kTwelveSeconds);
    setPauseSetting("2");
    AudioSession& session = g->audioSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = makePlayer();
        if (c.before != Before::NeverStarted)
            player->start();
        if (c.before == Before::UserPaused)
            player->pause();
        if (c.before == Before::ParagraphPause) {
            ASSERT_EQ(player->insertPause(2, 6.0f), 2);
        }
        // Half a second of playback, or of a paused or pausing player, before the interruption.
        advance(player.get(), 500);
        if (c.during != During::NoBegin) {
            session.beginInterruption();
            EXPECT_FALSE(sounding(*player));
        }
        if (c.during == During::UserPauses)
            player->pause();
        if (c.during == During::UserStarts)
            player->start();
        // A paragraph pause running out during the interruption starts nothing.
        advance(player.get(), 2500);
        if (c.during != During::UserStarts) {
            EXPECT_FALSE(sounding(*player));
        }
        // The session is marked inactive first, so the rows that resume must activate it again, as
        // checked below.
        session.setActiveAudioSession(false);
        session.endInterruptionWithFlags(c.flags);
        EXPECT_EQ(sounding(*player), c.playingAfter);
        EXPECT_EQ(player->isPlaying(), c.playingAfter);
        if (c.playingAfter && c.during != During::UserStarts) {
            EXPECT_TRUE(session.isActive());
        }
        // A second end never toggles playback on.
        player->pause();
        session.endInterruptionWithFlags(1);
        EXPECT_FALSE(sounding(*player));
        player.reset();
        releaseDropped();
    }
}

TEST_F(AudioPlayerTest, TheNewestPlayerOrTheRadioReceivesInterruptions) {
    cache(kThreeSeconds);
    AudioSession& session = g->audioSession();
    QObject radio;
    int radioBegins = 0;
    // The radio registers first; creating a player afterwards makes that player the interruption
    // target.
    session.setInterruptionCallBack(
        &radio, [&] { ++radioBegins; }, nullptr);

    auto player = makePlayer();
    EXPECT_EQ(session.interruptionTarget(), player.get());
    player->start();
    session.beginInterruption();
    EXPECT_FALSE(sounding(*player));
    EXPECT_TRUE(player->isPlaying()) << "about to play again";
    EXPECT_EQ(radioBegins, 0);
    session.endInterruptionWithFlags(1);
    EXPECT_TRUE(sounding(*player));

    // Registering again hands interruptions back to the radio, and the article's player keeps
    // sounding through them.
    session.setInterruptionCallBack(
        &radio, [&] { ++radioBegins; }, nullptr);
    session.beginInterruption();
    EXPECT_EQ(radioBegins, 1);
    EXPECT_TRUE(sounding(*player)) << "the article's player no longer hears interruptions";

    auto second = makePlayer();
    EXPECT_EQ(session.interruptionTarget(), second.get());
    // Destroying the newest player clears the target, and no callback goes to the radio either.
    second.reset();
    EXPECT_EQ(session.interruptionTarget(), nullptr) << "the relay holds no player that is gone";
    session.beginInterruption();
    EXPECT_EQ(radioBegins, 1);
}

// ---- callbacks and lifetimes ----

TEST_F(AudioPlayerTest, TheFacadeMayBeDroppedInsideItsCallbacks) {
    cache(kThreeSeconds);
    setPauseSetting("1");
    // The screen drops the player at the end of playback, at a position
    // report (the slider reached its end) and at a resume.
    for (const char* where : {"finish", "time", "resume"}) {
        SCOPED_TRACE(where);
        std::unique_ptr<AudioPlayer> player = makePlayer();
        // raw stays usable for the first calls; player itself becomes null inside the callback
        // that drops it.
        AudioPlayer* raw = player.get();
        auto drop = [&] { player.reset(); };
        // Each pass arms only the hook named by where, so exactly one callback drops the player.
        screen.onFinish = QByteArray(where) == "finish" ? std::function<void()>(drop) : nullptr;
        // Drops at the first report at or past one second, i.e. the fourth report.
        screen.onTime = QByteArray(where) == "time" ? [&](float t) {
            if (t >= 1.0f)
                drop();
        } : std::function<void(float)>();
        screen.onResume = QByteArray(where) == "resume" ? std::function<void()>(drop) : nullptr;
        raw->start();
        if (QByteArray(where) == "resume") {
            advance(raw, 250);
            // Setting "1" grants a one-second pause after 250 ms of playback; when it runs out the
            // resume hook drops the player.
            ASSERT_EQ(raw->insertPause(2, 6.0f), 1);
        }
        // Sixteen steps of 250 ms cover the three-second end; the loop stops as soon as the player
        // is gone.
        for (int i = 0; i < 16 && player; ++i)
            advance(player ? player.get() : nullptr, 250);
        EXPECT_EQ(player, nullptr);
        // Another second with no facade must pass with no late callback.
        advance(nullptr, 1000);
        releaseDropped();
        // The hooks capture this pass's player by reference, so they are cleared before that
        // variable goes out of scope.
        screen.onFinish = nullptr;
        screen.onTime = nullptr;
        screen.onResume = nullptr;
    }
}

TEST_F(AudioPlayerTest, CallbacksNeverReachAScreenThatIsGone) {
    cache(kThreeSeconds);
    auto player = std::make_unique<AudioPlayer>(*g, "http://127.0.0.1:1/a.mp3", kGuid);
    int calls = 0;
    {
        QObject gone;
        ArticlePlayer::Callbacks callbacks;
        callbacks.updateDownload = [&](float) { ++calls; };
        callbacks.updateTime = [&](float) { ++calls; };
        callbacks.didFinishPlaying = [&] { ++calls; };
        callbacks.didResume = [&] { ++calls; };
        // The receiver is destroyed at the end of this block, before playback starts.
        static_cast<ArticlePlayer&>(*player).setCallbacks(&gone, callbacks);
    }
    player->start();
    advance(player.get(), 4000);
    EXPECT_EQ(calls, 0);
    // The end is never delivered, so the facade keeps its inner player even four seconds in.
    EXPECT_NE(player->player(), nullptr)
        << "without a finish receiver the facade does not stop itself";
}
