/*
 * Tests the subtitle helpers. SubtitleDocument turns a map, with English lines under "en",
 * start-end lines under "timeAxis" and optionally a "language" key naming the key of translated
 * lines, into SubtitleParts indexed by their line number; it also finds the part for a moment.
 * SubtitleMode cycles the four display modes and builds the label's text, and ArticleVideo derives
 * a video address from a recording's address. The two helpers in the anonymous namespace build
 * such maps and list part indexes. Most cases are tables checked in loops, with the input streamed
 * into the message on failure.
 */
#include "reader/SubtitleDocument.h"
#include "reader/ArticleVideo.h"
#include "reader/SubtitleMode.h"

#include <gtest/gtest.h>

namespace {

// A null translation, the default, leaves out both "language" and "zh-hans"; an empty but non-null
// string would still add them.
QVariantMap document(const QString& timeAxis, const QString& english,
                     const QString& translation = QString()) {
    QVariantMap d{{"en", english}, {"timeAxis", timeAxis}};
    if (!translation.isNull()) {
        d.insert("language", "zh-hans");
        d.insert("zh-hans", translation);
    }
    return d;
}

QStringList indexes(const QList<SubtitlePart>& parts) {
    QStringList list;
    for (const SubtitlePart& part : parts)
        list << part.kIndex;
    return list;
}

} // namespace

// ---- time lines ----

TEST(SubtitleTimeTest, TimesAddWholeSecondsFirstThenHundredths) {
    // Fields read as minutes, seconds and hundredths: "01:02:03" is 60 + 2 + 0.03 = 62.03.
    // "02:xx:50" keeps the 120 s read before the letters and drops the rest, and "00:0a:25" gives
    // 0, not 0.25.
    const std::pair<const char*, float> cases[] = {
        {"00:01:25", 1.25f}, {"00:04:80", 4.8f},  {"01:02:03", 62.03f}, {"10:00:99", 600.99f},
        {"00:00:00", 0.0f},  {"00:0a:25", 0.0f},  {"00:01", 1.0f},      {"00", 0.0f},
        {"", 0.0f},          {"02:xx:50", 120.0f}};
    for (const auto& [text, seconds] : cases)
        EXPECT_FLOAT_EQ(SubtitleDocument::timeOf(text), seconds) << text;
}

// A line must be exactly 17 characters with exactly one "-"; the two halves are then read as
// leniently as timeOf reads them, so letters give 0 and do not reject the line.
TEST(SubtitleTimeTest, TimeLinesOfSeventeenCharactersWithOneDashCountReadLeniently) {
    struct Case {
        const char* line;
        bool valid;
        float start, end;
    };
    const Case cases[] = {
        {"00:01:25-00:04:80", true, 1.25f, 4.8f},
        {"01:59:99-02:00:00", true, 119.99f, 120.0f},
        {"0:01:25-00:04:80", false, 0, 0},         // 16 characters
        {"00:01:25-00:04:800", false, 0, 0},       // 18 characters
        {"00:01:25-00:04:80\r", false, 0, 0},      // 18 with a carriage return
        {"00:01:25-00-04:80", false, 0, 0},        // two "-"
        {"00:01:2500:04:80x", false, 0, 0},        // no "-"
        {"00:0a:25-00:04:80", true, 0.0f, 4.8f},   // reading stops at the letter
        {"00:01:25-00:04:8 ", true, 1.25f, 4.08f}, // "8 " reads as 8
        {"ab:cd:ef-gh:ij:kl", true, 0.0f, 0.0f},   // no numbers at all: both ends 0
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto span = SubtitleDocument::timeLine(c.line);
        ASSERT_EQ(span.has_value(), c.valid) << c.line;
        if (c.valid) {
            EXPECT_FLOAT_EQ(span->first, c.start) << c.line;
            EXPECT_FLOAT_EQ(span->second, c.end) << c.line;
        }
    }
}

// ---- parsing ----

// One endless line (a hostile or broken server) keeps only what a subtitle
// can show, and a document only so many parts.
TEST(SubtitleDocumentTest, LinesAndPartsAreCapped) {
    const QString huge(5 * 1024 * 1024, QChar('w'));
    const QList<SubtitlePart> parts =
        SubtitleDocument::parse(document("00:00:00-00:01:00\n" + huge + "\n00:01:00-00:02:00",
                                         huge + "\nsecond", "\n\n" + huge.left(1024 * 1024)));
    ASSERT_EQ(indexes(parts), (QStringList{"0", "2"}));
    EXPECT_EQ(parts[0].kText.size(), SubtitleDocument::kMaxLineLength);
    EXPECT_EQ(parts[1].kTranslationText.size(), SubtitleDocument::kMaxLineLength);
    EXPECT_EQ(parts[1].kText, "");

    // kMaxParts + 10 valid time lines with one English line still yield exactly kMaxParts parts.
    QString many;
    for (int i = 0; i < SubtitleDocument::kMaxParts + 10; ++i)
        many += "00:00:00-00:00:01\n";
    EXPECT_EQ(SubtitleDocument::parse(document(many, "line")).size(), SubtitleDocument::kMaxParts);
}

TEST(SubtitleDocumentTest, PartsPairTheLinesOfBothLanguagesByIndex) {
    const QList<SubtitlePart> parts = SubtitleDocument::parse(
        document("00:00:00-00:02:00\n00:02:01-00:04:50", "One.\nTwo.", "一。\n二。"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].kIndex, "0");
    EXPECT_FLOAT_EQ(parts[0].kStart, 0);
    EXPECT_FLOAT_EQ(parts[0].kEnd, 2);
    EXPECT_EQ(parts[0].kText, "One.");
    EXPECT_EQ(parts[0].kTranslationLanguage, "zh-hans");
    EXPECT_EQ(parts[0].kTranslationText, "一。");
    EXPECT_EQ(parts[1].kIndex, "1");
    EXPECT_FLOAT_EQ(parts[1].kStart, 2.01f);
    EXPECT_FLOAT_EQ(parts[1].kEnd, 4.5f);
    EXPECT_EQ(parts[1].kText, "Two.");
    EXPECT_EQ(parts[1].kTranslationText, "二。");
}

// The broken time line removes only part 1; part 2 still takes the third English and translated
// lines instead of moving up to the second.
TEST(SubtitleDocumentTest, SkippedTimeLinesKeepTheOtherLinesOnTheirIndexes) {
    const QList<SubtitlePart> parts = SubtitleDocument::parse(document(
        "00:00:00-00:02:00\nbroken\n00:04:00-00:06:00", "One.\nTwo.\nThree.", "一\n二\n三"));
    EXPECT_EQ(indexes(parts), QStringList({"0", "2"}));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[1].kText, "Three.");
    EXPECT_EQ(parts[1].kTranslationText, "三");
}

// Three time lines but only two English lines and one translation: the parts past the end get
// empty strings.
TEST(SubtitleDocumentTest, MissingLinesAreEmptyAndNothingIsReadPastTheEnd) {
    const QList<SubtitlePart> parts = SubtitleDocument::parse(
        document("00:00:00-00:01:00\n00:01:00-00:02:00\n00:02:00-00:03:00", "One.\nTwo.", "一"));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[1].kText, "Two.");
    EXPECT_EQ(parts[1].kTranslationText, "");
    EXPECT_EQ(parts[2].kText, "");
    EXPECT_EQ(parts[2].kTranslationText, "");
}

// Each value must be text. A wrong type for "en" or "timeAxis" gives no parts at all, while a
// wrong type for the translation or for "language" only empties that field. "language" as the
// number 7 is not looked up under "7", and a "zh-hans" key without "language" is ignored.
TEST(SubtitleDocumentTest, DocumentsWithoutTheirTextsGiveNoPartsOrNoTranslation) {
    struct Case {
        const char* name;
        QVariantMap document;
        int parts;
        const char* language;
        const char* translation;
    };
    const QString times = "00:00:00-00:01:00";
    const Case cases[] = {
        {"no en", {{"timeAxis", times}}, 0, "", ""},
        {"no timeAxis", {{"en", "One."}}, 0, "", ""},
        {"en not text", {{"en", 5}, {"timeAxis", times}}, 0, "", ""},
        {"timeAxis not text", {{"en", "One."}, {"timeAxis", QVariantList{times}}}, 0, "", ""},
        {"empty", {}, 0, "", ""},
        {"no language", {{"en", "One."}, {"timeAxis", times}, {"zh-hans", "一"}}, 1, "", ""},
        {"language without lines",
         {{"en", "One."}, {"timeAxis", times}, {"language", "ja"}},
         1,
         "ja",
         ""},
        {"lines not text",
         {{"en", "One."}, {"timeAxis", times}, {"language", "ja"}, {"ja", 3}},
         1,
         "ja",
         ""},
        {"language not text",
         {{"en", "One."}, {"timeAxis", times}, {"language", 7}, {"7", "x"}},
         1,
         "",
         ""},
        {"translated",
         {{"en", "One."}, {"timeAxis", times}, {"language", "ja"}, {"ja", "一つ"}},
         1,
         "ja",
         "一つ"},
    };
    for (const Case& c : cases) {
        const QList<SubtitlePart> parts = SubtitleDocument::parse(c.document);
        ASSERT_EQ(parts.size(), c.parts) << c.name;
        if (c.parts) {
            EXPECT_EQ(parts[0].kText, "One.") << c.name;
            EXPECT_EQ(parts[0].kTranslationLanguage, c.language) << c.name;
            EXPECT_EQ(parts[0].kTranslationText, c.translation) << c.name;
        }
    }
}

// ---- the part of a moment ----

TEST(SubtitleDocumentTest, ThePartShownAtAMomentIncludesBothEnds) {
    // Both ends are inclusive: 1.0, 3.0 and 6.5 hit, while 0.99, 3.5 and 6.51 fall outside; an
    // empty list gives no part.
    const QList<SubtitlePart> parts =
        SubtitleDocument::parse(document("00:01:00-00:03:00\n00:04:00-00:06:50", "One.\nTwo."));
    const std::pair<float, const char*> cases[] = {
        {0.0f, nullptr},                                              // before the first
        {0.99f, nullptr}, {1.0f, "0"}, {2.0f, "0"},      {3.0f, "0"}, // the end shows it
        {3.5f, nullptr},                                              // between
        {4.0f, "1"},      {6.5f, "1"}, {6.51f, nullptr},              // after the last
        {100.0f, nullptr}};
    for (const auto& [seconds, index] : cases) {
        const std::optional<SubtitlePart> found = SubtitleDocument::partAt(parts, seconds);
        if (!index)
            EXPECT_FALSE(found.has_value()) << seconds;
        else
            EXPECT_EQ(found ? found->kIndex : QString("none"), index) << seconds;
    }
    EXPECT_FALSE(SubtitleDocument::partAt({}, 1.0f).has_value());
}

// At 4.0 all three parts cover the moment and B, starting at 3, started last; at 6.0 A (from 1)
// and C (from 2) cover it and C wins; at 8.5 only A is left.
TEST(SubtitleDocumentTest, OfOverlappingPartsTheOneStartingLastShows) {
    const QList<SubtitlePart> parts = SubtitleDocument::parse(
        document("00:01:00-00:09:00\n00:03:00-00:05:00\n00:02:00-00:08:00", "A\nB\nC"));
    EXPECT_EQ(SubtitleDocument::partAt(parts, 4.0f)->kText, "B");
    EXPECT_EQ(SubtitleDocument::partAt(parts, 6.0f)->kText, "C");
    EXPECT_EQ(SubtitleDocument::partAt(parts, 8.5f)->kText, "A");
}

// After a move to another moment, the line that playing up to it shows.
TEST(SubtitleDocumentTest, AfterAMoveTheLineOnShowIsTheLastOneReached) {
    // partShownAt keeps the part last reached even after it ends: at 2.5 A ended at 2 and nothing
    // else has begun, and at 3.8 C (3 to 3.5) stays until B begins at 4. Order is by start time,
    // not by index.
    const QList<SubtitlePart> parts = SubtitleDocument::parse(
        document("00:01:00-00:02:00\n00:04:00-00:05:00\n00:03:00-00:03:50", "A\nB\nC"));
    const std::pair<float, const char*> cases[] = {
        {0.5f, nullptr},              // before the first
        {1.5f, "A"},     {2.5f, "A"}, // between two: the one that ended
        {3.2f, "C"},     {3.8f, "C"}, // by time, not by index
        {4.5f, "B"},     {60.0f, "B"}};
    for (const auto& [seconds, text] : cases) {
        const std::optional<SubtitlePart> shown = SubtitleDocument::partShownAt(parts, seconds);
        EXPECT_EQ(shown ? shown->kText : QString("none"), text ? text : "none") << seconds;
    }
    EXPECT_FALSE(SubtitleDocument::partShownAt({}, 1.0f).has_value());
}

// ---- modes ----

TEST(SubtitleModeTest, TheButtonCyclesTheFourModesWithTheirImages) {
    // Modes 0 to 3 cycle; out-of-range modes such as 7 and -1 go next to 0 and show mode 0's
    // image.
    const std::tuple<int, int, const char*> cases[] = {
        {0, 1, "btnTranslate"},     {1, 2, "btnEnglish"},   {2, 3, "btnChinese"},
        {3, 0, "btnNoTranslation"}, {7, 0, "btnTranslate"}, {-1, 0, "btnTranslate"}};
    for (const auto& [mode, next, image] : cases) {
        EXPECT_EQ(SubtitleMode::next(mode), next) << mode;
        EXPECT_EQ(SubtitleMode::buttonImage(mode), image) << mode;
        EXPECT_FALSE(SubtitleMode::accessibleName(mode).isEmpty());
    }
}

// Mode 0 joins the English and the translation with a newline; the speaker label "Maria:" is
// removed but the space after it stays. An unknown mode such as 9 reads like mode 0.
TEST(SubtitleModeTest, TheLabelShowsTheLinesOfTheMode) {
    SubtitlePart part;
    part.kText = "Hello there.";
    part.kTranslationText = "Maria: 你好。";
    EXPECT_EQ(SubtitleMode::text(0, part), "Hello there.\n 你好。");
    EXPECT_EQ(SubtitleMode::text(1, part), "Hello there.");
    EXPECT_EQ(SubtitleMode::text(2, part), " 你好。");
    EXPECT_EQ(SubtitleMode::text(3, part), "");
    EXPECT_EQ(SubtitleMode::text(9, part), SubtitleMode::text(0, part)) << "as its button shows";
}

// Only a first colon with at most 59 characters before it ends a label: 59 x's and the colon are
// removed, 60 are kept. Any such prefix goes, so "10:30" loses its hours.
TEST(SubtitleModeTest, ASpeakerLabelBeforeTheFirstColonIsNotShown) {
    const QString sixty(60, QChar('x'));
    const QString fiftyNine(59, QChar('x'));
    const std::pair<QString, QString> cases[] = {
        {"Maria Santos: I waited.", " I waited."},
        {"A: b: c", " b: c"},                    // only the first label goes
        {fiftyNine + ":said", "said"},           // at most 59 characters is a label
        {sixty + ":said", sixty + ":said"},      // 60 is shown whole
        {"10:30 is the time", "30 is the time"}, // a clock time loses its hours, as stored
        {"No label here.", "No label here."},
        {":lead", "lead"},
        {"", ""}};
    for (const auto& [translation, shown] : cases)
        EXPECT_EQ(SubtitleMode::shownTranslation(translation), shown) << translation.toStdString();
}

// ---- addresses ----

TEST(ArticleVideoTest, TheVideoComesFromTheRecordingsAddress) {
    // In the first case "_64k" before ".mp3" is dropped, but with another "_" earlier in the
    // address it stays. Every ".mp3" becomes ".mp4", even one inside a query.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/media/2024/a_64k.mp3", "http://h/media/2024/a.mp4"},
        {"http://h/media/2024/a.mp3", "http://h/media/2024/a.mp4"},
        {"http://h/x_y/a_64k.mp3", "http://h/x_y/a_64k.mp4"}, // two "_": every .mp3 replaced
        {"http://h/a.mp3?v=.mp3", "http://h/a.mp4?v=.mp4"},
        {"", ""}};
    for (const auto& [audio, video] : cases)
        EXPECT_EQ(ArticleVideo::videoAddress(audio), video) << audio;
}
