#include "reader/AudioFileEngine.h"
#include "reader/AudioPlayer.h"
#include "reader/AudioPlayerLocal.h"
#include "reader/ProgressivePlayer.h"

#include "StreamingFixture.h"
#include "platform/AudioOutputQueue.h"

// A recording with junk between its frames (damage, a careless muxer),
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

TEST_F(StreamedJunkTest, AClickAtTheMiddleOfTheSliderLandsAtTheMiddle) {
    QObject screen;
    std::vector<float> times;
    AudioPlayer player(*gVars, address, "junky");
    player.setUpdateTimeCallback(&screen, [&](float t) { times.push_back(t); });
    player.start();
    ASSERT_TRUE(waitFor([&] { return player.isLocalPlayer(); }))
        << "the downloaded recording plays on from the cache file";
    EXPECT_TRUE(QFileInfo::exists(cacheFile("junky")));
    ASSERT_NEAR(player.getDruation(), 26.0, 0.2);

    // The slider's click: the same fraction of the length the bar shows.
    player.seekToTime(player.getDruation() * 0.5);
    auto* local = qobject_cast<AudioPlayerLocal*>(player.player());
    ASSERT_TRUE(local && local->engine());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(AudioFiles::waitUntilPrimed(*local->engine()->outputQueue()));
        advance(250);
    }
    EXPECT_NEAR(player.getCurrentTime(), 14.0, 1.0);
    player.stop();
}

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
