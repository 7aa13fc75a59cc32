/*
 * Checks how feed rows become the fields that a list cell draws. FeedCellData turns a channel row,
 * or an item row with an optional download entry and a cached-bits value, into a FeedCellContents.
 * The tests compare its title, detail, image, marks and progress fields, and accessibleText reads
 * that same contents back as one comma-joined string. The item helper builds one fixed row, so
 * each case varies only the sizes, the length or the date. Two tests without the fixture check
 * FeedViewCell's title wrapping and eliding against the metrics of the application font.
 */
#include "core/FeedCellContents.h"
#include "core/FeedViewCell.h"
#include "core/MediaDownloadEntry.h"
#include "core/RSSTools.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// Dates are shown in the system time zone: the expectations are made the same way.
QString local(const QString& gmt) {
    // Expected strings go through the same conversion that the cells are compared with, so the
    // tests pass in any system time zone; the undated case below expects nothing in the date's
    // place.
    return RSSTools::convertToLocalDate(gmt);
}

// Builds an item row with guid g1 and a fixed title, date and image, setting only the three media
// fields from the caller; sizes and lengths are passed as text, as the row keeps them.
ItemRow item(const QString& audioSize, const QString& audioLength, const QString& videoSize) {
    ItemRow row;
    row.guid = "g1";
    row.title = "A title";
    row.pubDate = "2024-02-03 04:05:06";
    row.image = "http://example.com/g1.jpg";
    row.audioSize = audioSize;
    row.audioLength = audioLength;
    row.videoSize = videoSize;
    return row;
}

// Each test gets its own TestEnvironment, whose globals are started in SetUp before any cell is
// built.
class FeedCellContentsTest : public ::testing::Test {
protected:
    void SetUp() override { env.startGlobals(); }
    TestEnvironment env;
};

// With zero items the channel detail asks for a refresh; with 12 items it reads "Items: 12 Date: "
// plus the local date and a trailing space. The channel image is kept, no default image is set and
// the disclosure arrow shows.
TEST_F(FeedCellContentsTest, ChannelRowsAskForARefreshUntilTheyHaveItems) {
    const ChannelRow channel{"11", "Health", "2024-02-03 04:05:06", "http://example.com/c.jpg"};
    const FeedCellContents empty = FeedCellData::channelCell(channel, 0);
    EXPECT_EQ(empty.cellType, 0);
    EXPECT_EQ(empty.title, "Health");
    EXPECT_EQ(empty.detail, "No Articles Item, Please refresh!");
    EXPECT_EQ(empty.imageUrl, "http://example.com/c.jpg");
    EXPECT_TRUE(empty.defaultImage.isEmpty());
    EXPECT_TRUE(empty.disclosure);
    EXPECT_EQ(FeedCellData::channelCell(channel, 12).detail,
              "Items: 12 Date: " + local("2024-02-03 04:05:06") + " ");
}

// Size and length join the date only when both are non-zero: 5300000 bytes give 5.3MB and 185
// seconds give 03:05 (3 × 60 + 5). A zero or empty value on either side leaves the date alone.
TEST_F(FeedCellContentsTest, ItemDetailShowsSizeAndLengthOnlyWhenBothAreThere) {
    const QString date = local("2024-02-03 04:05:06");
    EXPECT_EQ(FeedCellData::itemDetail(item("5300000", "185", "0")),
              date + " | 5.3MB | 03:05 mins");
    EXPECT_EQ(FeedCellData::itemDetail(item("0", "185", "0")), date);
    EXPECT_EQ(FeedCellData::itemDetail(item("5300000", "0", "0")), date);
    EXPECT_EQ(FeedCellData::itemDetail(item(QString(), QString(), QString())), date);
    // An unreadable date leaves its place empty while the size and length keep their leading
    // separator: 1000000 bytes and 60 seconds give " | 1.0MB | 01:00 mins".
    ItemRow undated = item("1000000", "60", "0");
    undated.pubDate = "soon";
    EXPECT_EQ(FeedCellData::itemDetail(undated), " | 1.0MB | 01:00 mins");
}

// The video mark shows only for a size strictly above 100000; exactly 100000, zero, an empty
// string and text that is not a number all leave it off.
TEST_F(FeedCellContentsTest, VideoMarkAboveOneHundredThousandBytes) {
    const std::pair<QString, bool> cases[] = {
        {"100000", false}, {"100001", true}, {"0", false}, {QString(), false}, {"abc", false}};
    // The size is streamed with each failure so the failing case can be told apart.
    for (const auto& [videoSize, shown] : cases)
        EXPECT_EQ(
            FeedCellData::itemCell(item("1", "1", videoSize), "sVOA.png", nullptr, 0).videoIcon,
            shown)
            << videoSize.toStdString();
}

// Without a download entry the cached bits alone pick the right side: 2 keeps the arrow and no
// download area, while 1 shows the download area with the tick and no wait, cross or progress. The
// default image is the badge passed in, and the image URL is the row's.
TEST_F(FeedCellContentsTest, ACachedRecordingShowsTheTickInsteadOfTheArrow) {
    const FeedCellContents plain =
        FeedCellData::itemCell(item("1", "1", "0"), "sPBS.png", nullptr, 2);
    EXPECT_TRUE(plain.disclosure);
    EXPECT_FALSE(plain.showDownload);
    EXPECT_EQ(plain.defaultImage, "sPBS.png");
    EXPECT_EQ(plain.imageUrl, "http://example.com/g1.jpg");
    const FeedCellContents cached =
        FeedCellData::itemCell(item("1", "1", "0"), "sPBS.png", nullptr, 1);
    EXPECT_FALSE(cached.disclosure);
    EXPECT_TRUE(cached.showDownload);
    EXPECT_TRUE(cached.tick);
    EXPECT_FALSE(cached.wait || cached.cross || cached.progressVisible);
    // An item without a guid keeps its arrow even with cached bits 1.
    ItemRow noGuid = item("1", "1", "0");
    noGuid.guid.clear();
    EXPECT_TRUE(FeedCellData::itemCell(noGuid, "sPBS.png", nullptr, 1).disclosure);
}

// With an entry present the download area shows and the arrow does not, and precent picks the
// state: 0 waits, 0.25 shows determinate progress with that value, 1 or more ticks, and -1
// crosses. With an unknown length, 0 shows indeterminate progress instead of waiting, while done
// and failed stay the same.
TEST_F(FeedCellContentsTest, DownloadEntriesShowTheirState) {
    struct Case {
        double precent;
        bool lengthUnknown;
        bool tick, cross, wait, progress, indeterminate;
        double value;
    } cases[] = {
        // waiting
        {0, false, false, false, true, true, false, 0},
        // in progress
        {0.25, false, false, false, false, true, false, 0.25},
        // in progress without a length: never the cross of a failure
        {0, true, false, false, false, true, true, 0},
        // done
        {1, false, true, false, false, false, false, 0},
        {1.5, false, true, false, false, false, false, 0},
        {1, true, true, false, false, false, false, 0},
        // failed
        {-1, false, false, true, false, false, false, 0},
        {-1, true, false, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        MediaDownloadEntry entry;
        entry.guid = "g1";
        entry.precent = c.precent;
        entry.lengthUnknown = c.lengthUnknown;
        // Cached bits 1 alone would give the tick, as the previous test shows; the waiting and
        // failing cases prove that the entry's state takes its place.
        const FeedCellContents cell = FeedCellData::itemCell(item("1", "1", "0"), "x", &entry, 1);
        const std::string label =
            std::to_string(c.precent) + (c.lengthUnknown ? " without length" : "");
        EXPECT_FALSE(cell.disclosure) << label;
        EXPECT_TRUE(cell.showDownload) << label;
        EXPECT_EQ(cell.tick, c.tick) << label;
        EXPECT_EQ(cell.cross, c.cross) << label;
        EXPECT_EQ(cell.wait, c.wait) << label;
        EXPECT_EQ(cell.progressVisible, c.progress) << label;
        EXPECT_EQ(cell.progressIndeterminate, c.indeterminate) << label;
        EXPECT_DOUBLE_EQ(cell.progress, c.value) << label;
    }
}

// Screen readers hear what the row shows: title, date, size, length and marks.
TEST_F(FeedCellContentsTest, RowsAreReadWithTheirDetailAndMarks) {
    // The spoken text is the title, then the date, size and length as separate parts, then "video"
    // when the video mark shows, then one phrase for the download state; 25% comes from precent
    // 0.25.
    const QString date = local("2024-02-03 04:05:06");
    struct Case {
        double precent; // below -1: no download entry
        int cachedBits;
        QString videoSize;
        QString said;
    } cases[] = {
        {-2, 0, "0", "A title, " + date + ", 5.3MB, 03:05 mins"},
        {-2, 1, "200000", "A title, " + date + ", 5.3MB, 03:05 mins, video, downloaded"},
        {0, 0, "0", "A title, " + date + ", 5.3MB, 03:05 mins, waiting to download"},
        {0.25, 0, "0", "A title, " + date + ", 5.3MB, 03:05 mins, downloading 25%"},
        {-1, 0, "0", "A title, " + date + ", 5.3MB, 03:05 mins, download failed"},
    };
    for (const Case& c : cases) {
        MediaDownloadEntry entry;
        entry.guid = "g1";
        entry.precent = c.precent;
        // A precent below -1 means no entry, so the first two cases rely on the cached bits: 1
        // adds "downloaded" and 0 adds nothing, while a video size of 200000, above 100000, adds
        // "video".
        const FeedCellContents cell =
            FeedCellData::itemCell(item("5300000", "185", c.videoSize), "x",
                                   c.precent < -1 ? nullptr : &entry, c.cachedBits);
        EXPECT_EQ(FeedCellData::accessibleText(cell), c.said) << c.said.toStdString();
    }
    // A channel with no items is read as its title and the refresh request, with nothing added for
    // the arrow or the missing image.
    const ChannelRow channel{"11", "Health", "2024-02-03 04:05:06", QString()};
    EXPECT_EQ(FeedCellData::accessibleText(FeedCellData::channelCell(channel, 0)),
              "Health, No Articles Item, Please refresh!");
}

// Ids 101 and 3 have their own badges, 1 and 2 share one, and 4 or an empty id fall back to
// sPicture.png; true as the second argument gives sPicture.png even for id 3.
TEST_F(FeedCellContentsTest, BadgeFollowsThePublisher) {
    const std::pair<QString, QString> cases[] = {
        {"101", "sENZH.png"}, {"3", "sPBS.png"},     {"1", "sVOA.png"},
        {"2", "sVOA.png"},    {"4", "sPicture.png"}, {QString(), "sPicture.png"}};
    for (const auto& [id, badge] : cases)
        EXPECT_EQ(FeedCellData::badgeFor(id, false), badge) << id.toStdString();
    EXPECT_EQ(FeedCellData::badgeFor("3", true), "sPicture.png");
}

} // namespace

// A title that does not fit its one line (a channel) or two lines (an item)
// ends in an ellipsis: it is never cut off in the middle of a word.
TEST(FeedViewCellText, TitlesThatDoNotFitEndInAnEllipsis) {
    // Both the test and the cell measure with the application font, so the expected widths match
    // the shown ones.
    const QFontMetrics metrics(QApplication::font());
    // The width fits "Words and Their Stori", two letters short of the first case, so that title
    // must elide on its one line.
    const int width = metrics.horizontalAdvance("Words and Their Stori");
    struct Case {
        const char* text;
        int lines;
        bool elided;
    } cases[] = {
        {"Words and Their Stories", 1, true},
        {"Words", 1, false},
        {"Scientists Count Fewer Bees in Cities and Towns Across the Whole Country", 2, true},
        {"Old Phones Find New Life", 2, false},
        {"Supercalifragilisticexpialidocious-and-more-without-any-blank", 2, true},
    };
    // Each result must keep to its line count and width and end in U+2026 only when elided. When
    // not elided, it must equal the original once line breaks become spaces, which shows that each
    // break replaced exactly one blank.
    for (const Case& c : cases) {
        const QString shown = FeedViewCell::titleText(metrics, c.text, width, c.lines);
        const QStringList lines = shown.split('\n');
        EXPECT_LE(lines.size(), c.lines) << c.text;
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << c.text;
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.elided) << c.text;
        if (!c.elided) {
            EXPECT_EQ(QString(shown).replace('\n', ' '), c.text);
        }
    }
}

// elided must give exactly what QFontMetrics::elidedText gives and stay within the width, from a
// one-word text up to two million characters and a 10-pixel width.
TEST(FeedViewCellText, LongTextsShowTheSameAsWhenElidedWhole) {
    const QFontMetrics metrics(QApplication::font());
    // Forty copies of a 26-character phrase make 1040 characters of ordinary words.
    const QString words = QString("Bees return to the meadow ").repeated(40);
    struct Case {
        const char* name;
        QString text;
        int width;
    } cases[] = {
        {"short", "Bees", 300},
        {"two lines' worth", words, 600},
        {"narrow", words, 10},
        {"far too long", QString(2'000'000, 'W'), 600},
    };
    for (const Case& c : cases) {
        const QString shown = FeedViewCell::elided(metrics, c.text, c.width);
        EXPECT_EQ(shown, metrics.elidedText(c.text, Qt::ElideRight, c.width)) << c.name;
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << c.name;
    }
}
