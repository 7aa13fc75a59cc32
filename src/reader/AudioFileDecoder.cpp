/*
 * Decodes a scanned MP3 from any playable sample. seek() turns the sample into a window of raw
 * samples to keep and a start frame a few frames earlier. decodeChunk() then reads frames in file
 * order into the frame decoder, which keeps only samples inside the window. Past the last frame,
 * or the first frame beyond the window, the decoder is flushed once.
 */
#include "reader/AudioFileDecoder.h"

namespace {
// Layer 3 frames take up to 511 bytes of their data from earlier frames, and
// each frame's first granule overlaps the previous one; the decoder also needs
// a frame or two to settle after starting cold. Starting this far back gives
// the very samples a decoding from the start gives.
constexpr qint64 kReservoirBytes = 1024;
constexpr int kMinPrerollFrames = 4;
} // namespace

AudioFileDecoder::AudioFileDecoder(std::shared_ptr<const Mp3FrameIndex> index, AudioFormat output)
    : m_index(std::move(index)), m_output(output) {
    m_frameCount = m_index ? int(m_index->frames().size()) : 0;
    seek(0);
}

bool AudioFileDecoder::open(QString* error) {
    if (!m_index || !m_index->isValid()) {
        if (error)
            *error = QStringLiteral("no frames");
        return false;
    }
    if (!m_decoder.open(m_index->codecParameters(), m_output, error))
        return false;
    m_file.setFileName(m_index->path());
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    return true;
}

void AudioFileDecoder::seek(qint64 sample) {
    m_finished = false;
    if (!m_index || m_frameCount == 0) {
        m_nextFrame = 0;
        return;
    }
    m_keepUntil = m_index->rawSamples() - m_index->trailingDiscard();
    // For example, with leadingSkip 100, a request for sample 50 keeps from raw sample 150. A
    // negative sample counts as 0, and one past the end clamps to m_keepUntil.
    m_keepFrom =
        std::clamp<qint64>(m_index->leadingSkip() + std::max<qint64>(0, sample), 0, m_keepUntil);
    const auto& frames = m_index->frames();
    int first = m_index->frameForRawSample(m_keepFrom);
    qint64 covered = 0;
    int preroll = 0;
    // Steps back at least four frames and until at least 1024 bytes precede the target, stopping
    // at frame 0. With 417-byte frames, three already cover 1251 bytes, but the preroll still
    // takes four.
    while (first > 0 && (preroll < kMinPrerollFrames || covered < kReservoirBytes)) {
        --first;
        ++preroll;
        covered += frames[size_t(first)].size;
    }
    m_nextFrame = first;
    m_decoder.reset();
}

bool AudioFileDecoder::decodeChunk(qint64 minFrames, QByteArray& out) {
    const qint64 wanted = out.size() + minFrames * m_output.bytesPerFrame();
    const auto& frames = m_index->frames();
    while (out.size() < wanted && m_nextFrame < m_frameCount) {
        const Mp3Frame& frame = frames[size_t(m_nextFrame++)];
        if (frame.firstSample >= m_keepUntil) {
            m_nextFrame = m_frameCount;
            break;
        }
        m_frameBytes.resize(frame.size);
        // The file is sought only when it is not already at the frame, so consecutive frames are
        // read with no seek.
        if ((m_file.pos() != frame.offset && !m_file.seek(frame.offset)) ||
            m_file.read(m_frameBytes.data(), frame.size) != frame.size)
            return false;
        m_decoder.decode(reinterpret_cast<const uint8_t*>(m_frameBytes.constData()), frame.size,
                         frame.firstSample, out, m_keepFrom, m_keepUntil);
    }
    if (m_nextFrame >= m_frameCount && !m_finished) {
        m_decoder.finish(out);
        m_finished = true;
    }
    return true;
}
