/*
 * Judges a streamed reply chunk by chunk: feed() counts the bytes, keeps the first 16 for the
 * audio and zip checks, and searches each watched needle only in the part of each chunk that lies
 * within its limit. Bytes already fed are never searched again, so needles should be watched
 * before the first feed.
 */
#include "core/ReplyScanner.h"

namespace {
constexpr qsizetype kHeadSize = 16;
}

int ReplyScanner::watch(const QByteArray& needle, qint64 within) {
    Needle n;
    n.text = needle;
    n.within = within;
    n.found = needle.isEmpty();
    m_needles.append(n);
    return int(m_needles.size() - 1);
}

void ReplyScanner::feed(const char* data, qint64 size) {
    if (size <= 0)
        return;
    if (m_head.size() < kHeadSize)
        m_head.append(data, std::min<qint64>(size, kHeadSize - m_head.size()));
    const qint64 start = m_size;
    m_size += size;
    for (Needle& n : m_needles) {
        if (n.found)
            continue;
        qint64 usable = size;
        // Example: with within 100, 90 bytes already seen and a 50-byte chunk, usable is 10. Once
        // start reaches within, usable is 0 and the needle is skipped for good.
        if (n.within >= 0)
            usable = std::clamp<qint64>(n.within - start, 0, size);
        if (usable == 0)
            continue;
        // The carry lets a needle that straddles two chunks be found.
        const QByteArray window = n.carry + QByteArray::fromRawData(data, usable);
        if (window.contains(n.text)) {
            n.found = true;
            n.carry.clear();
            continue;
        }
        const qsizetype keep = std::min<qsizetype>(n.text.size() - 1, window.size());
        n.carry = window.right(keep);
    }
}

bool ReplyScanner::found(int index) const {
    return index >= 0 && index < m_needles.size() && m_needles[index].found;
}

bool ReplyScanner::looksLikeAudio() const {
    if (m_head.startsWith("ID3"))
        return true;
    return m_head.size() >= 2 && quint8(m_head[0]) == 0xFF && (quint8(m_head[1]) & 0xE0) == 0xE0;
}

bool ReplyScanner::looksLikeZip() const {
    return m_head.startsWith(QByteArray("PK\x03\x04", 4)) ||
           m_head.startsWith(QByteArray("PK\x05\x06", 4));
}
