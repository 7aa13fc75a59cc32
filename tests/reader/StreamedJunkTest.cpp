#include "reader/AudioFileEngine.h"
#include "reader/AudioPlayer.h"
#include "reader/AudioPlayerLocal.h"
#include "reader/ProgressivePlayer.h"

#include "StreamingFixture.h"
#include "platform/AudioOutputQueue.h"

#include <QRandomGenerator>

// A recording with junk between or inside its frames (damage, a careless muxer),
// streamed from the server: it is taken into the cache once downloaded, so
// that seeks land where the slider says, as they do for a cached file.
class StreamedJunkTest : public StreamingPlayerFixture {
protected:
    // `mp3` without its header frame (Xing or Info), which counts its audio bytes.
    static QByteArray withoutHeaderFrame(const QByteArray& mp3) {
        Mp3FrameParser parser(nullptr, nullptr);
        parser.parse(mp3);
        const qint64 at = parser.dataOffset();
        const auto header =
            Mp3FrameHeader::decode(reinterpret_cast<const uchar*>(mp3.constData()) + at);
        return header ? mp3.left(at) + mp3.mid(at + header->frameBytes()) : QByteArray();
    }

    void SetUp() override {
        StreamingPlayerFixture::SetUp(
            withJunkBetweenFrames(sharedMp3(26, 64), 2, QByteArray(300, 'j')), "junky");
    }
};

// Junk between frames, or inside them where it cuts a frame short.
struct JunkShape {
    const char* name;
    double seconds;
    int kbps;
    int every; // junk after every so many frames
    int junkBytes;
    int into;        // bytes into the next frame; 0: between frames
    bool randomJunk; // else the letter j
};

void PrintTo(const JunkShape& shape, std::ostream* out) {
    *out << shape.name;
}

class StreamedJunkSeekTest : public StreamingPlayerFixture,
                             public ::testing::WithParamInterface<JunkShape> {
protected:
    void SetUp() override {
        const JunkShape& shape = GetParam();
        QByteArray junk(shape.junkBytes, 'j');
        QRandomGenerator random(shape.junkBytes);
        if (shape.randomJunk)
            for (char& c : junk)
                c = char(random.bounded(256));
        StreamingPlayerFixture::SetUp(withJunkBetweenFrames(sharedMp3(shape.seconds, shape.kbps),
                                                            shape.every, junk, shape.into),
                                      "junky");
    }
};

TEST_P(StreamedJunkSeekTest, AClickAtTheMiddleOfTheSliderLandsAtTheMiddle) {
    const double seconds = GetParam().seconds;
    QObject screen;
    AudioPlayer player(*gVars, address, "junky");
    player.setUpdateTimeCallback(&screen, [](float) {});
    player.start();
    ASSERT_TRUE(waitFor([&] { return player.isLocalPlayer(); }))
        << "the downloaded recording plays on from the cache file";
    EXPECT_TRUE(QFileInfo::exists(cacheFile("junky")));
    // A frame that junk broke does not play: the length is what does.
    const double length = player.getDruation();
    ASSERT_NEAR(length, seconds, GetParam().into == 0 ? 0.2 : 1.0);

    // The slider's click: the same fraction of the length the bar shows.
    player.seekToTime(length * 0.5);
    auto* local = qobject_cast<AudioPlayerLocal*>(player.player());
    ASSERT_TRUE(local && local->engine());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(AudioFiles::waitUntilPrimed(*local->engine()->outputQueue()));
        advance(250);
    }
    EXPECT_NEAR(player.getCurrentTime(), length * 0.5 + 1, 0.5);
    player.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, StreamedJunkSeekTest,
    ::testing::Values(JunkShape{"BetweenEverySecondFrame", 26, 64, 2, 300, 0, false},
                      JunkShape{"InsideEvery41stHeader", 25.8, 128, 40, 700, 2, true},
                      JunkShape{"InsideEvery41stFrame", 25.8, 128, 40, 700, 200, true}),
    [](const ::testing::TestParamInfo<JunkShape>& shape) { return std::string(shape.param.name); });

// Without the recording's own count of its audio bytes, the length shown
// while it streams leaves the junk out, so the slider's scale is the
// recording's.
TEST_F(StreamedJunkTest, TheLengthWhileStreamingLeavesTheJunkOut) {
    const QByteArray bare = withoutHeaderFrame(recording);
    ASSERT_FALSE(bare.isEmpty());
    const QString bareAddress = serve("bare.mp3", bare);
    server->setFault("/media/bare.mp3", throttled(30000));
    AudioPlayer player(*gVars, bareAddress, "bare");
    player.start();
    auto* stream = qobject_cast<ProgressivePlayer*>(player.player());
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(waitFor([&] { return stream->receivedLength() >= 60000; }));
    ASSERT_TRUE(advanceUntil([&] { return player.getDruation() > 0; }));
    EXPECT_FALSE(player.isLocalPlayer());
    EXPECT_NEAR(player.getDruation(), 26.0, 1.0);
    player.stop();
}
