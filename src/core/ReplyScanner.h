#pragma once

#include <QByteArray>
#include <QList>

// Looks at a reply while it streams past, so that a download can be judged
// (its size, its first bytes, whether it holds a marker) without keeping it
// whole in memory or reading the file back.
class ReplyScanner {
public:
    // Watches for `needle` within the first `within` bytes (-1: anywhere);
    // answers the index to ask found() with.
    int watch(const QByteArray& needle, qint64 within = -1);
    void feed(const char* data, qint64 size);
    void feed(const QByteArray& chunk) { feed(chunk.constData(), chunk.size()); }

    bool found(int index) const;
    qint64 size() const { return m_size; }
    // The first bytes of the reply (at most 16).
    QByteArray head() const { return m_head; }

    // An ID3 tag or an MPEG audio frame sync at the start.
    bool looksLikeAudio() const;
    // A local file header, or the end record of an empty archive.
    bool looksLikeZip() const;

private:
    struct Needle {
        QByteArray text;
        qint64 within = -1;
        QByteArray carry; // the last text.size() - 1 bytes seen
        bool found = false;
    };
    QList<Needle> m_needles;
    QByteArray m_head;
    qint64 m_size = 0;
};
