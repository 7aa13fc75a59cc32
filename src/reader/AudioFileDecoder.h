#pragma once

#include "reader/AudioFrameDecoder.h"
#include "reader/Mp3FrameIndex.h"

#include <QFile>
#include <memory>

// The file player's decoding path: reads the frames of a scanned recording
// from its file and decodes them into PCM of the sink's format, from any
// sample on. Runs on the decoding thread (or in a benchmark); one owner.
class AudioFileDecoder {
public:
    AudioFileDecoder(std::shared_ptr<const Mp3FrameIndex> index, AudioFormat output);

    // Opens the file and the decoder; false, with the reason, when either fails.
    bool open(QString* error = nullptr);
    // Goes on from playable sample `sample` (0 = the first one heard). The
    // decoding starts a few frames earlier, so that the bit reservoir and the
    // overlap of the frame holding `sample` are complete, and drops the samples
    // before it.
    void seek(qint64 sample);
    // Appends to `out` the PCM of the next frames, at least `minFrames`
    // frames of it unless the recording ends first. False on a read error.
    bool decodeChunk(qint64 minFrames, QByteArray& out);
    bool atEnd() const { return m_nextFrame >= m_frameCount && m_finished; }

private:
    std::shared_ptr<const Mp3FrameIndex> m_index;
    AudioFormat m_output;
    AudioFrameDecoder m_decoder;
    QFile m_file;
    QByteArray m_frameBytes;
    int m_frameCount = 0;
    int m_nextFrame = 0;
    qint64 m_keepFrom = 0;
    qint64 m_keepUntil = 0;
    bool m_finished = false;
};
