/*
 * Drives AudioResampler with frames built in memory through libavutil. The tests cover conversion
 * to interleaved signed 16-bit output, a rebuild when the input format changes between frames, a
 * rate change followed by drain(), input that gives only a channel count, and a frame that is
 * refused. Each test calls prepare() on a frame, then convert() with that frame's data and sample
 * count, and optionally drain() to flush what the converter still holds. Output is read back as
 * int16 values, two per frame for stereo targets.
 */
#include "core/AudioResampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

namespace {

// A frame of `count` samples of `format` whose every sample is `value`
// (in float for float formats, in 16-bit steps otherwise).
FramePtr makeFrame(AVSampleFormat format, int rate, int channels, int count, double value,
                   bool unspecifiedLayout = false) {
    FramePtr frame(av_frame_alloc());
    frame->format = format;
    frame->sample_rate = rate;
    frame->nb_samples = count;
    if (unspecifiedLayout) {
        frame->ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
        frame->ch_layout.nb_channels = channels;
    } else {
        // The default layout for the count is an ordered layout, whereas the branch above sets
        // only the count, as a stream without a layout would.
        av_channel_layout_default(&frame->ch_layout, channels);
    }
    // This allocates the sample buffers for the format, count and layout set above. A failure is
    // recorded as a test failure, but the frame is still returned.
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    const bool planar = av_sample_fmt_is_planar(format);
    const int planes = planar ? channels : 1;
    // Planar formats hold one plane per channel with count samples each. Packed formats interleave
    // all channels in one plane, so 400 stereo samples fill 800 slots.
    const int perPlane = planar ? count : count * channels;
    for (int p = 0; p < planes; ++p) {
        for (int i = 0; i < perPlane; ++i) {
            // Only the two float formats are written as float, and every other format is written
            // as int16.
            if (format == AV_SAMPLE_FMT_FLTP || format == AV_SAMPLE_FMT_FLT)
                reinterpret_cast<float*>(frame->extended_data[p])[i] = float(value);
            else
                reinterpret_cast<int16_t*>(frame->extended_data[p])[i] = int16_t(value);
        }
    }
    return frame;
}

QByteArray convertFrame(AudioResampler& resampler, const AVFrame* frame) {
    QByteArray out;
    EXPECT_TRUE(resampler.prepare(frame));
    // prepare() must succeed for this frame before convert() reads its planes into out.
    resampler.convert(frame->extended_data, frame->nb_samples, out);
    return out;
}

int16_t sampleAt(const QByteArray& pcm, int index) {
    return reinterpret_cast<const int16_t*>(pcm.constData())[index];
}

} // namespace

TEST(AudioResampler, ConvertsSampleFormatAndChannelsIntoInterleaved16Bit) {
    AudioResampler resampler(AudioFormat{8000, 2});
    const FramePtr mono = makeFrame(AV_SAMPLE_FMT_FLTP, 8000, 1, 400, 0.5);
    const QByteArray out = convertFrame(resampler, mono.get());
    // Mono in and stereo out at 16 bits gives 400 frames * 2 channels * 2 bytes = 1600 bytes.
    ASSERT_EQ(out.size(), 400 * 4);
    // FFmpeg spreads a mono centre over both speakers at -3 dB.
    for (int frame : {0, 199, 399}) {
        // 0.5 at -3 dB is 0.5 / sqrt(2), about 0.3536, and 0.3536 * 32768 is about 11585. Both
        // channels must carry the same value.
        EXPECT_NEAR(sampleAt(out, 2 * frame), 11585, 2) << frame;
        EXPECT_EQ(sampleAt(out, 2 * frame), sampleAt(out, 2 * frame + 1)) << frame;
    }
}

TEST(AudioResampler, RebuildsWhenTheInputChangesBetweenFrames) {
    AudioResampler resampler(AudioFormat{8000, 1});
    const FramePtr first = makeFrame(AV_SAMPLE_FMT_FLTP, 8000, 1, 200, -0.25);
    // -0.25 of full scale in 16 bits is -0.25 * 32768 = -8192.
    EXPECT_NEAR(sampleAt(convertFrame(resampler, first.get()), 100), -8192, 2);

    // Same rate, other sample format and layout: read with the old converter
    // these bytes would be noise.
    const FramePtr second = makeFrame(AV_SAMPLE_FMT_S16, 8000, 2, 200, 1000);
    const QByteArray out = convertFrame(resampler, second.get());
    // The stereo S16 input is mixed down to the mono target, giving 200 frames * 2 bytes.
    ASSERT_EQ(out.size(), 200 * 2);
    // Both input channels carry 1000, and the mixed mono sample is expected to come out at that
    // same level.
    EXPECT_NEAR(sampleAt(out, 100), 1000, 2);
}

TEST(AudioResampler, ChangesRateAndDrainsWhatItHolds) {
    AudioResampler resampler(AudioFormat{44100, 2});
    const FramePtr frame = makeFrame(AV_SAMPLE_FMT_S16, 22050, 2, 2205, 500);
    QByteArray out = convertFrame(resampler, frame.get());
    resampler.drain(out);
    // Going from 22050 Hz to 44100 Hz doubles the 2205 input frames to about 4410. The count is in
    // 4-byte stereo frames, taken after the drain has released the held tail.
    EXPECT_NEAR(out.size() / 4, 4410, 4);
    EXPECT_NEAR(sampleAt(out, 2 * 2000), 500, 5);
    // A second drain finds nothing left, returns 0 and adds no bytes.
    EXPECT_EQ(resampler.drain(out), 0);
}

TEST(AudioResampler, TakesAChannelCountWithoutALayout) {
    AudioResampler resampler(AudioFormat{8000, 2});
    // The last argument builds the frame with AV_CHANNEL_ORDER_UNSPEC, so the resampler only knows
    // there are two channels.
    const FramePtr frame = makeFrame(AV_SAMPLE_FMT_S16, 8000, 2, 100, -300, true);
    const QByteArray out = convertFrame(resampler, frame.get());
    ASSERT_EQ(out.size(), 100 * 4);
    // Index 51 is the right channel of frame 25, and the value passes through because rate and
    // channel count already match.
    EXPECT_NEAR(sampleAt(out, 51), -300, 2);
}

TEST(AudioResampler, RefusesInputItCannotConvertAndConvertsNothing) {
    AudioResampler resampler(AudioFormat{8000, 2});
    FramePtr frame = makeFrame(AV_SAMPLE_FMT_S16, 8000, 2, 100, 1);
    // A rate of zero makes prepare() refuse the frame. The resampler then reports not ready, and
    // convert() returns 0 and writes nothing.
    frame->sample_rate = 0;
    EXPECT_FALSE(resampler.prepare(frame.get()));
    EXPECT_FALSE(resampler.isReady());
    QByteArray out;
    EXPECT_EQ(resampler.convert(frame->extended_data, frame->nb_samples, out), 0);
    EXPECT_TRUE(out.isEmpty());
}
