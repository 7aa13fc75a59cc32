/*
 * Drives ReplyScanner the way a network reply would, feeding chunks of varying size. It checks
 * that watched byte sequences are found across chunk boundaries and that a search can be limited
 * to the first bytes. It also checks that audio and zip payloads are told apart by their opening
 * bytes.
 */
#include "core/ReplyScanner.h"

#include <gtest/gtest.h>

namespace {
// Feeds `data` in chunks of `chunk` bytes.
ReplyScanner scanned(const QByteArray& data, qsizetype chunk, const QByteArray& needle,
                     qint64 within, int* index) {
    // watch registers the needle before any data arrives and returns the index that is later
    // passed to found; these tests pass -1 for a search with no limit.
    ReplyScanner scanner;
    *index = scanner.watch(needle, within);
    for (qsizetype i = 0; i < data.size(); i += chunk)
        scanner.feed(data.mid(i, chunk));
    return scanner;
}
} // namespace

TEST(ReplyScanner, FindsAMarkerWhereverTheChunksSplitIt) {
    const QByteArray marker = "<meta name=\"guid\" content=\"a1\"";
    const QByteArray page = QByteArray(997, 'x') + marker + QByteArray(500, 'y');
    // The marker starts at byte 997. Chunks of 1000, 1001 and 1020 split it a few bytes in, 1 and
    // 2 split it at every byte, and 4096 delivers it whole.
    for (qsizetype chunk : {1, 2, 7, 100, 1000, 1001, 1020, 4096}) {
        int index = -1;
        EXPECT_TRUE(scanned(page, chunk, marker, -1, &index).found(index)) << chunk;
        EXPECT_FALSE(scanned(page, chunk, "content=\"a2\"", -1, &index).found(index)) << chunk;
    }
}

TEST(ReplyScanner, LooksOnlyWithinTheFirstBytesWhenAsked) {
    const QByteArray data = QByteArray(90, 'x') + "<html" + QByteArray(50, 'x');
    for (qsizetype chunk : {1, 3, 64, 1000}) {
        int index = -1;
        // "<html" occupies bytes 90 to 94, ending at 95. A limit of 95 covers it, while 94 cuts
        // off its last byte, so the whole needle must lie within the limit.
        EXPECT_TRUE(scanned(data, chunk, "<html", 95, &index).found(index)) << chunk;
        EXPECT_FALSE(scanned(data, chunk, "<html", 94, &index).found(index)) << chunk;
        const ReplyScanner s = scanned(data, chunk, "<html", 95, &index);
        // size counts every fed byte, 145 here, even past the search limit.
        EXPECT_EQ(s.size(), data.size());
    }
}

TEST(ReplyScanner, TellsAudioAndArchivesByTheirFirstBytes) {
    struct Case {
        QByteArray head;
        bool audio;
        bool zip;
    } cases[] = {
        {"ID3\x04\x00rest", true, false},
        {QByteArray("\xFF\xFB\x90\x64", 4), true, false},
        {QByteArray("\xFF\xF3\x40\x00", 4), true, false},
        {QByteArray("\xFF\x1B", 2), false, false},
        {"<html><head>", false, false},
        {QByteArray("PK\x03\x04\x14\x00", 6), false, true},
        {QByteArray("PK\x05\x06\x00\x00", 6), false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        ReplyScanner s;
        // One byte at a time: the head is gathered across chunks.
        for (char b : c.head)
            s.feed(&b, 1);
        // The opening bytes are collected across single-byte feeds; empty input counts as neither
        // audio nor zip.
        EXPECT_EQ(s.looksLikeAudio(), c.audio) << c.head.toHex().toStdString();
        EXPECT_EQ(s.looksLikeZip(), c.zip) << c.head.toHex().toStdString();
    }
}
