/*
 * Checks MP3 frame scanning and decoding against generated tones. The scan must give the exact
 * sample count and duration, decoding must match ffmpeg's output byte for byte, and seeks must
 * land on exact samples. Output must also be converted to the sink's format. Non-audio files,
 * disguised playlists and truncated files get their own tests. Mp3FrameIndex::scan builds the
 * index a decoder is made from, and decodeAll pulls every chunk from an opened decoder.
 */
#include "reader/AudioFileDecoder.h"
#include "reader/Mp3FrameIndex.h"
#include "support/AudioFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using AudioFiles::Tone;

namespace {

// Pairs a tone with the case name the parameterised suite shows in its test names.
struct ScanCase {
    const char* name;
    Tone tone;
};

class FrameScan : public ::testing::TestWithParam<ScanCase> {};

// Decodes chunks of 4096 until the decoder is at its end, stopping early on a failed chunk. What
// came before a failure is still returned, so a failure shows as a size mismatch against the
// reference.
QByteArray decodeAll(AudioFileDecoder& decoder) {
    QByteArray out;
    while (!decoder.atEnd()) {
        if (!decoder.decodeChunk(4096, out))
            break;
    }
    return out;
}

} // namespace

// MPEG-1 (1152 samples a frame), MPEG-2 (576) and MPEG-2.5 at a low rate.
INSTANTIATE_TEST_SUITE_P(Recordings, FrameScan,
                         ::testing::Values(ScanCase{"mpeg1_mono", Tone{3.0, 44100, 1, 64}},
                                           ScanCase{"mpeg1_stereo", Tone{1.5, 48000, 2, 128}},
                                           ScanCase{"mpeg1_320k", Tone{1.0, 44100, 2, 320}},
                                           ScanCase{"mpeg2_stereo", Tone{2.0, 22050, 2, 48}},
                                           ScanCase{"mpeg25_mono", Tone{2.0, 8000, 1, 8}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(FrameScan, GivesTheExactLengthAndDecodesWhatFfmpegDecodes) {
    const Tone tone = GetParam().tone;
    const QString path = AudioFiles::sharedMp3(tone);
    ASSERT_FALSE(path.isEmpty());
    QString error;
    auto index = Mp3FrameIndex::scan(path, &error);
    ASSERT_TRUE(index->isValid()) << error.toStdString();
    EXPECT_EQ(index->sampleRate(), tone.sampleRate);
    // Exact, not approximate: e.g. 3.0 seconds at 44100 must give 132300 samples.
    EXPECT_EQ(index->playableSamples(), qint64(tone.seconds * tone.sampleRate));
    EXPECT_DOUBLE_EQ(index->duration(), tone.seconds);

    const QByteArray reference = AudioFiles::decodeWithFfmpeg(path, tone.sampleRate, tone.channels);
    AudioFileDecoder decoder(index, AudioFormat{tone.sampleRate, tone.channels});
    ASSERT_TRUE(decoder.open(&error)) << error.toStdString();
    const QByteArray ours = decodeAll(decoder);
    // Sizes first, so a short or long decode reports its length before the byte comparison.
    EXPECT_EQ(ours.size(), reference.size());
    EXPECT_TRUE(ours == reference) << "same samples as ffmpeg's own decoding";
}

TEST_P(FrameScan, SeekingLandsOnTheExactSample) {
    const Tone tone = GetParam().tone;
    const QString path = AudioFiles::sharedMp3(tone);
    auto index = Mp3FrameIndex::scan(path);
    ASSERT_TRUE(index->isValid());
    const AudioFormat format{tone.sampleRate, tone.channels};
    const QByteArray reference = AudioFiles::decodeWithFfmpeg(path, tone.sampleRate, tone.channels);
    AudioFileDecoder decoder(index, format);
    ASSERT_TRUE(decoder.open());
    // The first frame, a frame boundary's neighbourhood, the middle, near the end, back again.
    const qint64 total = index->playableSamples();
    // One decoder seeks in a jumping order, including back to sample 1 after reading to the end.
    // Seeking to total must yield nothing, matching the empty tail of reference.mid.
    for (qint64 sample :
         {qint64(0), qint64(1151), total / 3, total / 2 + 7, total - 100, qint64(1), total}) {
        SCOPED_TRACE(sample);
        decoder.seek(sample);
        const QByteArray tail = decodeAll(decoder);
        EXPECT_TRUE(tail == reference.mid(sample * format.bytesPerFrame()))
            << "decoded " << tail.size() << " bytes";
    }
}

TEST(AudioFileDecoder, ConvertsRateAndChannelsForTheSink) {
    const Tone tone{2.0, 22050, 1, 32};
    auto index = Mp3FrameIndex::scan(AudioFiles::sharedMp3(tone));
    ASSERT_TRUE(index->isValid());
    // A 22050 Hz mono file decoded for a 44100 Hz stereo sink.
    AudioFileDecoder decoder(index, AudioFormat{44100, 2});
    ASSERT_TRUE(decoder.open());
    const QByteArray out = decodeAll(decoder);
    // The test counts four bytes per stereo output frame; 2.0 seconds at 44100 is 88200 frames,
    // with 64 frames of slack for the rate conversion.
    const qint64 frames = out.size() / 4;
    EXPECT_NEAR(double(frames), 88200.0, 64.0);
}

TEST(Mp3FrameIndex, FilesThatAreNotRecordingsGiveNoIndex) {
    QTemporaryDir dir;
    QFile text(dir.filePath("page.mp3"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("<html><body>Not Found</body></html>").repeated(50));
    text.close();
    QFile empty(dir.filePath("empty.mp3"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Text under an .mp3 name, an empty file, and a path that doesn't exist.
    for (const QString& path : {text.fileName(), empty.fileName(), dir.filePath("missing.mp3")}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        // scan still returns an index object here; its validity and the error text carry the
        // failure, and a decoder built from it must refuse to open.
        auto index = Mp3FrameIndex::scan(path, &error);
        EXPECT_FALSE(index->isValid());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(index->duration(), 0.0);
        AudioFileDecoder decoder(index, AudioFormat{});
        EXPECT_FALSE(decoder.open());
    }
}

TEST(Mp3FrameIndex, APlaylistInDisguiseOpensNothingElse) {
    // Saved under a recording's name, a playlist would have FFmpeg read the
    // files or addresses it lists.
    QTemporaryDir dir;
    const QString other = AudioFiles::sharedMp3(Tone{3.0, 44100, 1, 64});
    QFile playlist(dir.filePath("guid.mp3"));
    ASSERT_TRUE(playlist.open(QIODevice::WriteOnly));
    playlist.write("#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + QFile::encodeName(other) +
                   "\n#EXTINF:3,\nhttp://127.0.0.1:9/other.mp3\n#EXT-X-ENDLIST\n");
    playlist.close();
    auto index = Mp3FrameIndex::scan(playlist.fileName());
    EXPECT_FALSE(index->isValid());
}

TEST(Mp3FrameIndex, ATruncatedRecordingPlaysWhatItHolds) {
    QTemporaryDir dir;
    const QString whole = AudioFiles::sharedMp3(Tone{3.0, 44100, 1, 64});
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QFile cut(dir.filePath("cut.mp3"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half the bytes and three more. From a 3-second tone, the index must give between 1 and 2
    // seconds and still decode.
    cut.write(bytes.left(bytes.size() / 2 + 3));
    cut.close();
    auto index = Mp3FrameIndex::scan(cut.fileName());
    ASSERT_TRUE(index->isValid());
    EXPECT_GT(index->duration(), 1.0);
    EXPECT_LT(index->duration(), 2.0);
    AudioFileDecoder decoder(index, AudioFormat{44100, 1});
    ASSERT_TRUE(decoder.open());
    EXPECT_FALSE(decodeAll(decoder).isEmpty());
}
