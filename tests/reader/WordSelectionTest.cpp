/*
 * Tests the static WordSelection helpers that decide whether a reader's text selection opens the
 * popover, where the popover sits, which word is looked up, what text is shared and which
 * edit-menu actions stay. Most tests run a table of cases through one helper, with SCOPED_TRACE
 * naming the input on failure. No state is shared between tests, so they need no particular order.
 */
#include "reader/WordSelection.h"

#include <QSet>
#include <gtest/gtest.h>

// The list has 37 entries but only 34 distinct characters, so three characters appear twice.
// Checking both counts catches an entry being added, dropped or deduplicated.
TEST(WordSelection, DelimiterSetHas37UnitsOf34Characters) {
    EXPECT_EQ(WordSelection::delimiters().size(), 37);
    QSet<QChar> distinct;
    for (const QChar c : WordSelection::delimiters())
        distinct.insert(c);
    EXPECT_EQ(distinct.size(), 34);
    // These characters cover full-width and CJK punctuation, curly quotes, corner brackets, the
    // backslash and the underscore.
    for (const char16_t c :
         {u'\uFF0C', u'\u3002', u'\uFF01', u'\u201C', u'\u201D', u'\u3010', u'\u3011', u'\\', u'_'})
        EXPECT_TRUE(WordSelection::delimiters().contains(QChar(c)));
}

// The popover opens only for at most three parts and at most 50 characters: 50 'a' opens, 51 does
// not. Two adjacent delimiters leave an empty part between them. An empty string still splits into
// one empty part.
TEST(WordSelection, ShortSelectionsOfAtMostThreePartsOpenThePopover) {
    struct Case {
        QString text;
        qsizetype parts;
        bool opens;
    } cases[] = {
        {"hello", 1, true},
        {"New York", 2, true},
        {"hello, world", 3, true}, // the comma and the blank give an empty part
        {"one two three four", 4, false},
        {QString(50, u'a'), 1, true},
        {QString(51, u'a'), 1, false},
        {QString::fromUtf16(u"\u3010word\u3011"), 3, true},
        {"", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(WordSelection::splitOnDelimiters(c.text).size(), c.parts);
        EXPECT_EQ(WordSelection::opensPopover(c.text), c.opens);
    }
    EXPECT_EQ(WordSelection::splitOnDelimiters("hello, world"),
              QStringList({"hello", "", "world"}));
}

// Text made only of blanks, tabs or delimiter punctuation holds no word. A single CJK ideograph
// counts as a word.
TEST(WordSelection, OnlyASelectionWithAWordIsLookedUp) {
    const struct {
        QString text;
        bool word;
    } cases[] = {
        {"hello", true},
        {"hello, world", true},
        {QString::fromUtf16(u"\u3010word\u3011"), true},
        {QString::fromUtf16(u"\u5B66"), true},
        {"", false},
        {" ", false},
        {"  \t", false},
        {", ", false},
        {QString::fromUtf16(u"\u3002\uFF01"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(WordSelection::holdsAWord(c.text), c.word);
    }
}

// The answer reads as x,y,w,h. For y up to 120 the anchor is (x + w/2, y + h) with arrow Up.
// Beyond that it is (x + w/2, y) with arrow Down. A negative x or y, an x + w past the width, a y
// past the height or a field count other than four shows nothing. So 760 + 41 = 801 > 800 fails,
// while y = 600 equal to the height passes.
TEST(WordSelection, PlacementFollowsTheSelectionRectangle) {
    using A = WordSelection::Arrow;
    const QSize view(800, 600);
    struct Case {
        const char* answer;
        bool shown;
        QPoint anchor;
        A arrow;
    } cases[] = {
        {"100,120,50,20", true, QPoint(125, 140), A::Up},   // at y 120: below, bottom middle
        {"100,121,50,20", true, QPoint(125, 121), A::Down}, // at y 121: above, top middle
        {"0,0,5,20", true, QPoint(2, 20), A::Up},           // half widths round down
        {"100,600,50,20", true, QPoint(125, 600), A::Down},
        {"100,601,50,20", false, {}, A::Up}, // below the view
        {"760,300,41,20", false, {}, A::Up}, // beyond its width
        {"760,300,40,20", true, QPoint(780, 300), A::Down},
        {"-1,300,40,20", false, {}, A::Up},
        {"10,-3,40,20", false, {}, A::Up},
        {"", false, {}, A::Up},
        {"1,2,3", false, {}, A::Up},
        {"1,2,3,4,5", false, {}, A::Up},
        {"12px,130.7,x,20", true, QPoint(12, 130), A::Down}, // leading digits only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto placement = WordSelection::placement(c.answer, view);
        // ASSERT ends the test before an empty optional would be dereferenced below.
        ASSERT_EQ(placement.has_value(), c.shown);
        if (!placement)
            continue;
        EXPECT_EQ(placement->anchor, c.anchor);
        EXPECT_EQ(placement->arrow, c.arrow);
    }
}

// Leading blanks are skipped and a sign is accepted. Reading stops at the first non-digit, and 0
// comes back when no digits lead.
TEST(WordSelection, LeadingIntegersReadLikeTheNumbersOfThePage) {
    const std::pair<const char*, int> cases[] = {{"42", 42}, {" 7", 7},  {"-5", -5}, {"+3", 3},
                                                 {"9.9", 9}, {"abc", 0}, {"", 0},    {"12px", 12}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(WordSelection::leadingInt(text), value) << text;
}

// A selection of at most 10 characters gets the title in book-title brackets in front. An
// 11-character one comes back unchanged.
TEST(WordSelection, SharedTextQuotesTheTitleBeforeShortSelections) {
    EXPECT_EQ(WordSelection::shareText("world", "Hello"),
              QString::fromUtf16(u"\u300AHello\u300Bworld"));
    EXPECT_EQ(WordSelection::shareText("0123456789", "T"),
              QString::fromUtf16(u"\u300AT\u300B0123456789"));
    EXPECT_EQ(WordSelection::shareText("0123456789a", "T"), "0123456789a");
    // Percent placeholders in the selection or the title pass through literally, with neither
    // substituted into the other.
    EXPECT_EQ(WordSelection::shareText("%1 %2", "%2"), QString::fromUtf16(u"\u300A%2\u300B%1 %2"));
}

// Surrounding blanks, quotes, brackets, dashes and punctuation are stripped, but an inner
// apostrophe stays. The first word ends at the first blank and is trimmed the same way, so
// "hello,world" with no blank stays whole.
TEST(WordSelection, TheWordIsTheSelectionWithoutWhatSurroundsIt) {
    const struct {
        QString selection;
        const char* trimmed;
        const char* firstWord;
    } cases[] = {
        {" year", "year", "year"},
        {"year \n", "year", "year"},
        {"year.", "year", "year"},
        {QString::fromUtf16(u"\u201Cyear\u201D,"), "year", "year"},
        {QString::fromUtf16(u"\u3010year\u3011\u3002"), "year", "year"},
        {"(year) -", "year", "year"},
        {"don't", "don't", "don't"},
        {" New York, ", "New York", "New"},
        {"hello, world", "hello, world", "hello"},
        {"hello,world", "hello,world", "hello,world"},
        {", ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.toStdString());
        EXPECT_EQ(WordSelection::trimmed(c.selection), QString::fromUtf8(c.trimmed));
        EXPECT_EQ(WordSelection::firstWord(c.selection), QString::fromUtf8(c.firstWord));
    }
}

// An empty optional leaves an unknown action to the default handling. While the dictionary shows,
// every listed action is hidden. Without it, define, copy, vocabulary and share actions are kept,
// while cut, paste, select, selectAll and shortcuts stay hidden.
TEST(WordSelection, EditMenuFilter) {
    struct Case {
        const char* action;
        std::optional<bool> withDictionary;
        std::optional<bool> without;
    } cases[] = {
        {"showDictionary:", false, false},
        {"_define:", false, true},
        {"copy:", false, true},
        {"addToVocabulary:", false, true},
        {"shareToFriends:", false, true},
        {"_share:", false, true},
        {"cut:", false, false},
        {"selectAll:", false, false},
        {"_addShortcut:", false, false},
        {"paste:", false, false},
        {"select:", false, false},
        {"reload:", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(WordSelection::canPerformAction(c.action, true), c.withDictionary);
        EXPECT_EQ(WordSelection::canPerformAction(c.action, false), c.without);
    }
}

// "won't" would read as "won", the past of "win": the page asks a negative
// contraction whole, whatever its apostrophe.
TEST(WordSelection, ANegativeContractionIsLookedUpWhole) {
    const struct {
        QString selection;
        QString word;
    } cases[] = {
        {"won't", "won't"},      {QString::fromUtf16(u"won\u2019t"), "won't"},
        {"Can't", "Can't"},      {"don't know", "don't"},
        {"haven't,", "haven't"}, {"won", "won"},
        {"it's", "it"},          {"o'clock", "o"},
        {"won'tt", "won"},       {"hello, world", "hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.toStdString());
        EXPECT_EQ(WordSelection::lookupWord(c.selection), c.word);
    }
}
