#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

// The header of one MPEG audio frame (layers 1 to 3, MPEG 1, 2 and 2.5).
struct Mp3FrameHeader {
    int version = 1; // 1, 2, or 25 for MPEG 2.5
    int layer = 3;
    bool crc = false;
    int bitRate = 0; // bits a second
    int sampleRate = 0;
    bool padding = false;
    int channels = 2;

    // A header at `p` (4 bytes), or none for anything that is not a frame
    // sync with valid fields (free-format frames are refused).
    static std::optional<Mp3FrameHeader> decode(const uchar* p);

    int frameBytes() const;
    int samplesPerFrame() const;
    // The largest frame this stream's version, layer and rate allow.
    int frameBytesUpperBound() const;
    // Frames of one stream share version, layer and sample rate.
    bool sameStream(const Mp3FrameHeader& other) const {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

// Finds the frames of an MP3 recording in bytes handed over in pieces of any
// size (a frame may be split across pieces). It skips leading ID3v2 tags,
// takes the stream's totals from a Xing, Info or VBRI header frame (which is
// not audio and is not handed on), resynchronises over junk between frames
// (an ID3v1 tag, damage), and reports like a platform audio stream parser:
// property changes first, then packets with their descriptions.
//
// A frame is accepted once the header after it matches (or, for the last one,
// at finish()), so stray sync bytes inside other data are not taken for audio.
// Callbacks run synchronously inside parse() and finish(). One owner, no threads.
class Mp3FrameParser {
public:
    enum class Property {
        DataOffset,         // dataOffset() is known: where the first frame starts
        DataFormat,         // format() is known
        AudioDataByteCount, // audioDataByteCount(): the stream's frames in bytes
        ReadyToProducePackets,
    };
    struct PacketDescription {
        qint64 startOffset = 0; // in the bytes handed to the packets callback
        int dataByteSize = 0;
    };
    using PropertyListener = std::function<void(Property)>;
    using PacketsCallback =
        std::function<void(const QByteArray& bytes, const std::vector<PacketDescription>&)>;

    // How far the search for the first frame goes before the bytes are
    // judged not to be MPEG audio.
    static constexpr int kMaxSyncSearch = 64 * 1024;

    Mp3FrameParser(PropertyListener propertyListener, PacketsCallback packetsCallback);

    // Parses the next piece. False once the bytes are not MPEG audio; a
    // parser that failed stays failed.
    bool parse(const char* data, qsizetype size);
    bool parse(const QByteArray& bytes) { return parse(bytes.constData(), bytes.size()); }
    // The stream ended: the last frame is handed on without a header after it.
    void finish();

    bool failed() const { return m_failed; }
    bool hasFormat() const { return m_format.has_value(); }
    // The first frame's header: rate, channels, samples per frame.
    const Mp3FrameHeader& format() const { return *m_format; }
    qint64 dataOffset() const { return m_dataOffset; }
    quint64 audioDataByteCount() const { return m_audioDataByteCount; }
    // The audio frames the header frame counts (0 when it does not say).
    quint64 audioFrameCount() const { return m_audioFrameCount; }
    int packetSizeUpperBound() const { return m_format ? m_format->frameBytesUpperBound() : 0; }
    int maximumPacketSize() const { return m_maximumPacketSize; }
    qint64 packetCount() const { return m_packetCount; }
    // Bytes of the frames found (the header frame included, junk between
    // frames not), and the stream offset just after the last one.
    quint64 frameBytes() const { return m_frameBytes; }
    qint64 audioEnd() const { return m_audioEnd; }
    // Frames whose header was cut short by junk inside it: lost to damage,
    // not missing from the stream.
    qint64 brokenFrames() const { return m_brokenFrames; }
    // Whether the parsed bytes hold audio: the first frame was confirmed.
    bool foundAudio() const { return m_format.has_value(); }

private:
    // Length of the tag at the start of m_pending, 0 when there is none, -1
    // when more bytes are needed to tell.
    qsizetype id3TagLength() const;
    void scan(bool atEnd);
    bool lockOnFirstFrame(const Mp3FrameHeader& header, qsizetype at, bool atEnd, bool& needMore);
    void readTagFrame(const Mp3FrameHeader& header, qsizetype at);
    bool isTagFrame(const Mp3FrameHeader& header, qsizetype at) const;
    void takeFrame(qsizetype at, int size);
    void flushPackets();
    void drop(qsizetype count);
    void compact();
    const uchar* head() const {
        return reinterpret_cast<const uchar*>(m_pending.constData()) + m_head;
    }
    qsizetype available() const { return m_pending.size() - m_head; }

    PropertyListener m_propertyListener;
    PacketsCallback m_packetsCallback;

    QByteArray m_pending; // bytes not consumed yet, from m_head on
    qsizetype m_head = 0;
    qint64 m_position = 0;   // stream offset of m_pending[0]
    qsizetype m_scanned = 0; // bytes searched without finding the first frame
    qint64 m_skip = 0;       // bytes of a tag still to skip
    bool m_locked = false;
    bool m_failed = false;
    std::optional<Mp3FrameHeader> m_format;
    qint64 m_dataOffset = 0;
    quint64 m_audioDataByteCount = 0;
    quint64 m_audioFrameCount = 0;
    int m_maximumPacketSize = 0;
    qint64 m_packetCount = 0;
    quint64 m_frameBytes = 0;
    qint64 m_audioEnd = 0;
    qint64 m_brokenFrames = 0;

    QByteArray m_outBytes;
    std::vector<PacketDescription> m_outDescriptions;
};
