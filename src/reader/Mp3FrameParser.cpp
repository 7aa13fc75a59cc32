/*
 * Decodes MPEG audio frame headers and finds frames in bytes that arrive in pieces. parse appends
 * each piece to m_pending, scan walks it from m_head, compact removes what was consumed and
 * flushPackets hands the frames taken in that call to the packets callback as one batch. Unlocked,
 * scan skips ID3v2 tags and searches for a header that the next header confirms
 * (lockOnFirstFrame); locked, it takes frame after frame while each header matches the stream. The
 * first lock records the format and data offset, reports the properties and, for a Xing, Info or
 * VBRI frame, reads its totals and skips it.
 */
#include "reader/Mp3FrameParser.h"

#include <QtEndian>
#include <algorithm>

namespace {

// Kilobits a second by [MPEG 1 or not][layer - 1][index].
constexpr int kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1}}};
constexpr int kSampleRates[3] = {44100, 48000, 32000};
constexpr int kHighestBitRateIndex = 14;

// Frame length from bit rate and sample rate, truncated by integer division, plus one slot for
// padding (four bytes in layer 1); e.g. layer 3, MPEG 1, 128000 bit/s at 44100 Hz unpadded gives
// 144 * 128000 / 44100 = 417 bytes.
int frameBytesFor(int version, int layer, int bitRate, int sampleRate, bool padding) {
    if (layer == 1)
        return (12 * bitRate / sampleRate + (padding ? 1 : 0)) * 4;
    const int factor = (layer == 3 && version != 1) ? 72 : 144;
    return factor * bitRate / sampleRate + (padding ? 1 : 0);
}

// Side information lies between the header (and its CRC) and a header frame's tag.
int sideInfoBytes(const Mp3FrameHeader& header) {
    if (header.version == 1)
        return header.channels == 1 ? 17 : 32;
    return header.channels == 1 ? 9 : 17;
}

} // namespace

std::optional<Mp3FrameHeader> Mp3FrameHeader::decode(const uchar* p) {
    // The first eleven bits must all be set, the frame sync.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitRateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    // Reserved values and the free-format and invalid bit-rate indices are refused, so each
    // accepted header has a nonzero bit rate and sample rate and a frameBytes() above zero, which
    // scan relies on to move forward.
    if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 ||
        rateIndex == 3)
        return std::nullopt;
    Mp3FrameHeader header;
    // Version bits 3, 2 and 0 give MPEG 1, 2 and 2.5; layer bits count down, so bits 3 mean layer
    // 1.
    header.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    header.layer = 4 - layerBits;
    header.crc = (p[1] & 1) == 0;
    header.bitRate = kBitRates[header.version == 1 ? 0 : 1][header.layer - 1][bitRateIndex] * 1000;
    // MPEG 2 halves and MPEG 2.5 quarters the table's rates: index 0 gives 44100, 22050 or 11025
    // Hz.
    const int divisor = header.version == 1 ? 1 : header.version == 2 ? 2 : 4;
    header.sampleRate = kSampleRates[rateIndex] / divisor;
    header.padding = (p[2] >> 1) & 1;
    // Channel mode 3 is single channel; every other mode counts as two channels.
    header.channels = (p[3] >> 6) == 3 ? 1 : 2;
    return header;
}

int Mp3FrameHeader::frameBytes() const {
    return frameBytesFor(version, layer, bitRate, sampleRate, padding);
}

int Mp3FrameHeader::samplesPerFrame() const {
    if (layer == 1)
        return 384;
    if (layer == 3 && version != 1)
        return 576;
    return 1152;
}

// The highest valid index with padding, so no frame of this version, layer and rate can be longer.
int Mp3FrameHeader::frameBytesUpperBound() const {
    const int highest = kBitRates[version == 1 ? 0 : 1][layer - 1][kHighestBitRateIndex] * 1000;
    return frameBytesFor(version, layer, highest, sampleRate, true);
}

Mp3FrameParser::Mp3FrameParser(PropertyListener propertyListener, PacketsCallback packetsCallback)
    : m_propertyListener(std::move(propertyListener)),
      m_packetsCallback(std::move(packetsCallback)) {}

// A failed parser ignores input; otherwise each call scans everything buffered, frees the consumed
// bytes and delivers its packets before returning.
bool Mp3FrameParser::parse(const char* data, qsizetype size) {
    if (m_failed)
        return false;
    m_pending.append(data, size);
    scan(false);
    compact();
    flushPackets();
    return !m_failed;
}

void Mp3FrameParser::finish() {
    if (m_failed)
        return;
    scan(true);
    compact();
    flushPackets();
}

// Answers -1 while the bytes so far could still start "ID3", so a tag split across pieces is not
// taken for junk.
qsizetype Mp3FrameParser::id3TagLength() const {
    const qsizetype available = this->available();
    const uchar* p = head();
    if (available < 3)
        return (available > 0 && p[0] != 'I') || (available > 1 && p[1] != 'D') ? 0 : -1;
    if (p[0] != 'I' || p[1] != 'D' || p[2] != '3')
        return 0;
    if (available < 10)
        return -1;
    // A version byte of 0xFF or a size byte with its top bit set is no valid tag, so the bytes are
    // searched as audio instead.
    if (p[3] == 0xFF || p[4] == 0xFF || (p[6] | p[7] | p[8] | p[9]) & 0x80)
        return 0;
    // The size is four 7-bit groups, most significant first: bytes 00 00 02 01 give 2 * 128 + 1 =
    // 257, so the tag takes 267 bytes with its header, 277 with a footer.
    const qsizetype body = (qsizetype(p[6]) << 21) | (p[7] << 14) | (p[8] << 7) | p[9];
    const bool footer = p[5] & 0x10;
    return 10 + body + (footer ? 10 : 0);
}

void Mp3FrameParser::scan(bool atEnd) {
    while (!m_failed) {
        // A pending skip, of a tag or of the header frame, eats what is buffered and waits for
        // more when it runs out; the count carries over between calls.
        if (m_skip > 0) {
            const qsizetype count = std::min<qint64>(m_skip, available());
            drop(count);
            m_skip -= count;
            if (m_skip > 0)
                return;
        }
        const uchar* p = head();
        const qsizetype available = this->available();
        if (m_locked) {
            // The frame at the start was confirmed by the header that ended
            // its predecessor (or by the lock).
            const auto header = available >= 4 ? Mp3FrameHeader::decode(p) : std::nullopt;
            // Fewer than four bytes decide nothing before the end; at the end they fall through
            // and stay in the buffer.
            if (available < 4 && !atEnd)
                return;
            if (header && header->sameStream(*m_format)) {
                const int size = header->frameBytes();
                // A locked frame is taken once it is complete, without waiting for the header
                // after it; an incomplete one waits for more bytes.
                if (available < size)
                    return;
                takeFrame(0, size);
                drop(size);
                continue;
            }
            if (available < 4)
                return;
            // Lost: junk between frames, or a trailing tag. A sync byte here
            // is a header that junk cut short: that frame is gone.
            if (p[0] == 0xFF)
                ++m_brokenFrames;
            // Unlocking and dropping one byte makes the next pass search again; m_format is set by
            // now, so only headers of the same stream are accepted and tags are no longer looked
            // for.
            m_locked = false;
            drop(1);
            continue;
        }
        // ID3 tags are only looked for before the first frame is found.
        if (!m_format) {
            const qsizetype tag = id3TagLength();
            if (tag < 0 && !atEnd)
                return;
            if (tag > 0) {
                m_skip = tag;
                continue;
            }
        }
        qsizetype at = 0;
        bool needMore = false;
        bool locked = false;
        for (; at + 4 <= available; ++at) {
            if (p[at] != 0xFF)
                continue;
            const auto header = Mp3FrameHeader::decode(p + at);
            if (!header || (m_format && !header->sameStream(*m_format)))
                continue;
            if (lockOnFirstFrame(*header, at, atEnd, needMore)) {
                locked = true;
                break;
            }
            if (needMore)
                break;
        }
        // With no candidate and no need for more bytes, all but the last three bytes go, since a
        // header could start there and end in the next piece.
        if (!locked && !needMore)
            at = std::max<qsizetype>(0, available - 3);
        // Only the search for the first frame counts towards kMaxSyncSearch; losing sync later
        // never fails the parser.
        if (!m_format)
            m_scanned += at;
        drop(at);
        if (locked)
            continue;
        if (!m_format && m_scanned > kMaxSyncSearch)
            m_failed = true;
        return;
    }
}

bool Mp3FrameParser::lockOnFirstFrame(const Mp3FrameHeader& header, qsizetype at, bool atEnd,
                                      bool& needMore) {
    const uchar* p = head();
    const qsizetype available = this->available();
    const int size = header.frameBytes();
    // The next header must be buffered to confirm this frame; at the end, a frame that is complete
    // with fewer than four bytes after it is accepted alone, and one cut short is passed over.
    if (available < at + size + 4) {
        if (!atEnd || available < at + size) {
            needMore = !atEnd;
            return false;
        }
    } else {
        const auto next = Mp3FrameHeader::decode(p + at + size);
        // A sync that the following header does not confirm is a stray byte, and the search goes
        // on at the next position.
        if (!next || !next->sameStream(header))
            return false;
    }
    m_locked = true;
    // Relocking after a resync only sets the flag; format, offset and properties are reported
    // once.
    if (m_format)
        return true;
    m_format = header;
    m_dataOffset = m_position + at;
    // Properties arrive in this order: data offset, format, the byte count when the header frame
    // gives one, then ready to produce packets.
    if (m_propertyListener)
        m_propertyListener(Property::DataOffset);
    if (m_propertyListener)
        m_propertyListener(Property::DataFormat);
    // A header frame is not audio: it is skipped once the caller dropped
    // the bytes before it.
    if (isTagFrame(header, at)) {
        readTagFrame(header, at);
        m_skip = size;
        // The header frame counts towards frameBytes and audioEnd like a taken frame, though no
        // packet is made for it.
        m_frameBytes += quint64(size);
        m_audioEnd = m_dataOffset + size;
    }
    if (m_propertyListener)
        m_propertyListener(Property::ReadyToProducePackets);
    return true;
}

// A Xing or Info tag lies right after the header, its CRC and the side information; a VBRI tag
// lies at a fixed 36 bytes in.
bool Mp3FrameParser::isTagFrame(const Mp3FrameHeader& header, qsizetype at) const {
    const auto* frame = reinterpret_cast<const char*>(head() + at);
    const int size = header.frameBytes();
    const int xing = 4 + (header.crc ? 2 : 0) + sideInfoBytes(header);
    if (xing + 8 <= size && (QByteArray::fromRawData(frame + xing, 4) == "Xing" ||
                             QByteArray::fromRawData(frame + xing, 4) == "Info"))
        return true;
    return 36 + 18 <= size && QByteArray::fromRawData(frame + 36, 4) == "VBRI";
}

void Mp3FrameParser::readTagFrame(const Mp3FrameHeader& header, qsizetype at) {
    const uchar* frame = head() + at;
    const int size = header.frameBytes();
    quint64 bytes = 0;
    const int xing = 4 + (header.crc ? 2 : 0) + sideInfoBytes(header);
    // VBRI keeps its byte and frame counts at fixed places after its name. The Xing or Info flags
    // say which fields follow in order, bit 1 the frame count and bit 2 the byte count, so the
    // byte count moves when the frame count is there.
    if (frame[36] == 'V' && frame[37] == 'B' && frame[38] == 'R' && frame[39] == 'I') {
        bytes = qFromBigEndian<quint32>(frame + 36 + 10);
        m_audioFrameCount = qFromBigEndian<quint32>(frame + 36 + 14);
    } else {
        const quint32 flags = qFromBigEndian<quint32>(frame + xing + 4);
        qsizetype field = xing + 8;
        if (flags & 1) {
            m_audioFrameCount = qFromBigEndian<quint32>(frame + field);
            field += 4;
        }
        if ((flags & 2) && field + 4 <= size)
            bytes = qFromBigEndian<quint32>(frame + field);
    }
    // A zero byte count means the tag gave none, and no property is reported.
    if (bytes == 0)
        return;
    m_audioDataByteCount = bytes;
    if (m_propertyListener)
        m_propertyListener(Property::AudioDataByteCount);
}

// Frames are gathered into one batch; each description's offset is the frame's place in that
// batch, which starts at 0 again after each flush.
void Mp3FrameParser::takeFrame(qsizetype at, int size) {
    PacketDescription description;
    description.startOffset = m_outBytes.size();
    description.dataByteSize = size;
    m_outBytes.append(reinterpret_cast<const char*>(head() + at), size);
    m_outDescriptions.push_back(description);
    m_maximumPacketSize = std::max(m_maximumPacketSize, size);
    ++m_packetCount;
    m_frameBytes += quint64(size);
    m_audioEnd = m_position + at + size;
}

void Mp3FrameParser::flushPackets() {
    if (m_outDescriptions.empty())
        return;
    // Both buffers are emptied before the callback runs, so the next batch starts clean.
    const QByteArray bytes = std::exchange(m_outBytes, {});
    const auto descriptions = std::exchange(m_outDescriptions, {});
    if (m_packetsCallback)
        m_packetsCallback(bytes, descriptions);
}

void Mp3FrameParser::drop(qsizetype count) {
    if (count <= 0)
        return;
    // Consuming only moves m_head; the bytes stay in m_pending until compact() at the end of the
    // call, so head() pointers stay valid during a whole scan.
    m_head += count;
    m_position += count;
}

void Mp3FrameParser::compact() {
    m_pending.remove(0, m_head);
    m_head = 0;
}
