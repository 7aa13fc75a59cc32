/*
 * Tests the incremental MP3 frame parser. It covers header decoding of single frames, packet
 * output that must not depend on how the stream is fed, property reports and their order, skipping
 * of ID3 tags and junk, and refusal of non-audio. Collected wires a parser's two callbacks into
 * vectors: a test feeds bytes with parse, calls finish, and compares the packets and properties
 * gathered. Recordings come from StreamingFixture, whose setup is skipped.
 */
#include "reader/Mp3FrameParser.h"

#include "StreamingFixture.h"

#include <QtEndian>
#include <numeric>

namespace {

// Packets and properties as a parser reports them.
struct Collected {
    std::vector<Mp3FrameParser::Property> properties;
    std::vector<QByteArray> packets;
    int batches = 0;

    // The callbacks capture this, so the Collected must outlive the returned parser. Each packet
    // is cut from the batch bytes at its description's offset and size.
    Mp3FrameParser parser() {
        return Mp3FrameParser(
            [this](Mp3FrameParser::Property p) { properties.push_back(p); },
            [this](const QByteArray& bytes,
                   const std::vector<Mp3FrameParser::PacketDescription>& d) {
                ++batches;
                for (const auto& description : d)
                    packets.push_back(bytes.mid(description.startOffset, description.dataByteSize));
            });
    }
    qint64 packetBytes() const {
        return std::accumulate(packets.begin(), packets.end(), qint64(0),
                               [](qint64 sum, const QByteArray& p) { return sum + p.size(); });
    }
};

// Builds an ID3v2.4 header whose size is syncsafe, seven bits per byte, followed by a zero body.
// E.g. 300 gives size bytes 0, 0, 2, 44 and a 310-byte tag: ten header bytes plus the body.
QByteArray id3Tag(int bodyBytes) {
    QByteArray tag("ID3\x04\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag.append(char((bodyBytes >> shift) & 0x7F));
    tag.append(QByteArray(bodyBytes, '\0'));
    return tag;
}

} // namespace

class Mp3FrameParserTest : public StreamingFixture {
protected:
    // Overridden without calling the base, so StreamingFixture's own setup and teardown never run
    // and only its sharedMp3 helper is used.
    void SetUp() override {} // no server
    void TearDown() override {}
};

TEST_F(Mp3FrameParserTest, HeaderFieldsOfCommonStreams) {
    struct Case {
        uchar bytes[4];
        int version, layer, bitRate, sampleRate, channels, frameBytes, samples;
    };
    // Each row pairs four header bytes with the fields decode must give. For MPEG-1 layer 3, frame
    // bytes follow 144 × bit rate ÷ sample rate, e.g. 144 × 128000 ÷ 44100 = 417 after truncation.
    const Case cases[] = {
        {{0xFF, 0xFB, 0x90, 0xC4}, 1, 3, 128000, 44100, 1, 417, 1152},
        {{0xFF, 0xFB, 0x92, 0x44}, 1, 3, 128000, 44100, 2, 418, 1152},
        {{0xFF, 0xF3, 0x84, 0xC4}, 2, 3, 64000, 24000, 1, 192, 576},
        {{0xFF, 0xE3, 0x48, 0xC4}, 25, 3, 32000, 8000, 1, 288, 576},
        {{0xFF, 0xFD, 0x94, 0x00}, 1, 2, 160000, 48000, 2, 480, 1152},
    };
    for (const Case& c : cases) {
        const auto header = Mp3FrameHeader::decode(c.bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->version, c.version);
        EXPECT_EQ(header->layer, c.layer);
        EXPECT_EQ(header->bitRate, c.bitRate);
        EXPECT_EQ(header->sampleRate, c.sampleRate);
        EXPECT_EQ(header->channels, c.channels);
        EXPECT_EQ(header->frameBytes(), c.frameBytes);
        EXPECT_EQ(header->samplesPerFrame(), c.samples);
    }
    const uchar refused[][4] = {{0xFF, 0xFB, 0x00, 0xC4},  // free format
                                {0xFF, 0xFB, 0xF0, 0xC4},  // bad bit rate
                                {0xFF, 0xFB, 0x9C, 0xC4},  // reserved rate
                                {0xFF, 0xEB, 0x90, 0xC4},  // reserved version
                                {0xFF, 0xF9, 0x90, 0xC4},  // reserved layer
                                {0xFE, 0xFB, 0x90, 0xC4}}; // no sync
    // Each refused header must give no value at all, not a header with odd fields.
    for (const auto& bytes : refused)
        EXPECT_FALSE(Mp3FrameHeader::decode(bytes).has_value());
}

TEST_F(Mp3FrameParserTest, FindsEveryFrameWhateverTheFeedSize) {
    const QByteArray mp3 = sharedMp3(3, 64);
    ASSERT_FALSE(mp3.isEmpty());
    Collected whole;
    auto wholeParser = whole.parser();
    // The whole file in one call is the reference the split feeds are held to.
    ASSERT_TRUE(wholeParser.parse(mp3));
    wholeParser.finish();
    ASSERT_GT(whole.packets.size(), 100u);
    // Every frame lies between the data offset and the end.
    EXPECT_LE(wholeParser.dataOffset() + whole.packetBytes(), mp3.size());

    // Piece sizes run from single bytes to pieces larger than a frame. Frames cut across calls
    // must still come out as the same packets, with the same count and the same data offset.
    for (int piece : {1, 7, 417, 2048, 5000}) {
        Collected split;
        auto parser = split.parser();
        for (qsizetype at = 0; at < mp3.size(); at += piece)
            ASSERT_TRUE(parser.parse(mp3.mid(at, piece))) << piece;
        parser.finish();
        EXPECT_EQ(split.packets.size(), whole.packets.size()) << "piece " << piece;
        EXPECT_TRUE(split.packets == whole.packets) << "piece " << piece;
        EXPECT_EQ(parser.dataOffset(), wholeParser.dataOffset());
    }
}

TEST_F(Mp3FrameParserTest, ReportsFormatOffsetAndTotalsBeforePackets) {
    const QByteArray mp3 = sharedMp3(3, 64);
    Collected got;
    auto parser = got.parser();
    // The first 100 bytes fall inside the leading ID3 tag, so nothing may be reported yet.
    parser.parse(mp3.left(100));
    EXPECT_TRUE(got.properties.empty()) << "the ID3 tag is still being skipped";
    parser.parse(mp3.mid(100));
    using P = Mp3FrameParser::Property;
    ASSERT_GE(got.properties.size(), 3u);
    EXPECT_EQ(got.properties.front(), P::DataOffset);
    EXPECT_EQ(got.properties.back(), P::ReadyToProducePackets);
    EXPECT_EQ(parser.format().sampleRate, 44100);
    EXPECT_EQ(parser.format().channels, 1);
    EXPECT_EQ(parser.format().samplesPerFrame(), 1152);
    EXPECT_EQ(parser.packetSizeUpperBound(), 1045);
    // ffmpeg starts with an ID3v2 tag and an Info header frame whose byte
    // count runs from the data offset to the end of the file.
    EXPECT_GT(parser.dataOffset(), 10);
    ASSERT_NE(std::find(got.properties.begin(), got.properties.end(), P::AudioDataByteCount),
              got.properties.end());
    // The Info frame's byte count plus the data offset must reach exactly the file's end.
    EXPECT_EQ(parser.dataOffset() + qint64(parser.audioDataByteCount()), mp3.size());
}

TEST_F(Mp3FrameParserTest, SkipsTagsAndJunkBetweenFrames) {
    const QByteArray mp3 = sharedMp3(3, 64);
    Collected plain;
    auto plainParser = plain.parser();
    plainParser.parse(mp3);
    plainParser.finish();

    // Two leading tags, a damaged stretch in the middle, an ID3v1 tag at the end.
    const qint64 middle = mp3.indexOf(plain.packets[40]);
    // id3Tag(300) adds 310 bytes in front, and the 333 junk bytes sit between frames. TAG plus 125
    // spaces is a 128-byte ID3v1 tag at the end. Only the front tag may shift the data offset, by
    // 310.
    QByteArray damaged = id3Tag(300) + mp3.left(middle) + QByteArray(333, '\x55') +
                         mp3.mid(middle) + QByteArray("TAG") + QByteArray(125, ' ');
    Collected got;
    auto parser = got.parser();
    for (qsizetype at = 0; at < damaged.size(); at += 1000)
        ASSERT_TRUE(parser.parse(damaged.mid(at, 1000)));
    parser.finish();
    EXPECT_EQ(parser.dataOffset(), plainParser.dataOffset() + 310);
    EXPECT_EQ(got.packets.size(), plain.packets.size());
    EXPECT_TRUE(got.packets == plain.packets);
}

TEST_F(Mp3FrameParserTest, RefusesWhatIsNotAudio) {
    QByteArray page = "<html><body>Not found</body></html>";
    page = page.repeated(3000);
    Collected got;
    auto parser = got.parser();
    bool ok = true;
    // Fed in 2048-byte pieces until the first refusal; once failed, the parser refuses all further
    // input and has delivered no packets.
    for (qsizetype at = 0; at < page.size() && ok; at += 2048)
        ok = parser.parse(page.mid(at, 2048));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(parser.failed());
    EXPECT_FALSE(parser.parse("more"));
    EXPECT_TRUE(got.packets.empty());

    // A stray sync word is not taken for audio without a frame after it.
    QByteArray stray(4000, '\0');
    // The same four bytes as the first header case, placed at offset 100 among zeros. With no
    // frame where the next one should start, they must not count as audio.
    stray[100] = char(0xFF);
    stray[101] = char(0xFB);
    stray[102] = char(0x90);
    stray[103] = char(0xC4);
    Collected none;
    auto strayParser = none.parser();
    strayParser.parse(stray);
    strayParser.finish();
    EXPECT_FALSE(strayParser.foundAudio());
    EXPECT_TRUE(none.packets.empty());
}
