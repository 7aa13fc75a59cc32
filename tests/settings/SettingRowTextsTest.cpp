/*
 * Tests how a settings item's map becomes the texts and controls of its row, how option lists and
 * their titles are read, which player-bar layout a value picks, and the fixed function rows. The
 * row cases are table-driven: each names an item map and the expected title, detail, switch state
 * and disclosure, and each test takes its name from its case. The detail is the item's detail
 * format with %@ replaced by the chosen text, or by nothing when no title applies.
 */
#include "settings/SettingRowTexts.h"
#include "settings/MiscFunctionItem.h"
#include "settings/SettingOptions.h"

#include <QVariantList>
#include <gtest/gtest.h>

namespace {

// A switch item whose detail shows stringValue when on and stringDisabled when off.
QVariantMap reminder(bool on) {
    return {{"key", "localNotificationTime"},
            {"bool", 1},
            {"value", on},
            {"type", 5},
            {"title", "Study Reminder"},
            {"detail", "Remind me at %@"},
            {"stringValue", "20:00"},
            {"stringDisabled", "No selection"}};
}

// An option item with three options and the given titles; the value indexes the options.
QVariantMap sleepTimer(const QVariant& value, const QVariantList& titles) {
    return {{"key", "sleepTimer"},
            {"bool", 0},
            {"value", value},
            {"title", "Sleep Timer"},
            {"detail", "Currently selected %@"},
            {"options", QVariantList{"0", "10", "15"}},
            {"optionsTitle", titles}};
}

// One expected row, with the name that becomes the test's suffix.
struct RowCase {
    const char* name;
    QVariantMap item;
    QString title;
    QString detail;
    bool showsSwitch;
    bool switchOn;
    bool disclosure;
};

class SettingRowTextsTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(SettingRowTextsTest, ShowsTitleDetailSwitchAndDisclosureOfTheItem) {
    const RowCase& c = GetParam();
    const SettingRowTexts texts = SettingRowTexts::of(c.item);
    EXPECT_EQ(texts.title.toStdString(), c.title.toStdString());
    EXPECT_EQ(texts.detail.toStdString(), c.detail.toStdString());
    EXPECT_EQ(texts.showsSwitch, c.showsSwitch);
    EXPECT_EQ(texts.switchOn, c.switchOn);
    EXPECT_EQ(texts.disclosure, c.disclosure);
}

// One title per option, so titles apply to these items.
const QVariantList kTitles{"Inactive", "10 mins", "15 mins"};

// Switch items show no disclosure, and option items show a disclosure and no switch. An item with
// no bool key still shows a switch, as the markup case shows.
INSTANTIATE_TEST_SUITE_P(
    Items, SettingRowTextsTest,
    ::testing::Values(
        RowCase{"ReminderOn", reminder(true), "Study Reminder", "Remind me at 20:00", true, true,
                false},
        RowCase{"ReminderOff", reminder(false), "Study Reminder", "Remind me at No selection", true,
                false, false},
        RowCase{"OptionChosen", sleepTimer(1, kTitles), "Sleep Timer", "Currently selected 10 mins",
                false, false, true},
        // A settings file with fewer titles than the value needs, a value past
        // the end, a negative one, or one that is not a number shows no title.
        RowCase{"FewerTitles", sleepTimer(2, {"Inactive"}), "Sleep Timer", "Currently selected ",
                false, false, true},
        RowCase{"PastTheEnd", sleepTimer(7, kTitles), "Sleep Timer", "Currently selected ", false,
                false, true},
        RowCase{"Negative", sleepTimer(-1, kTitles), "Sleep Timer", "Currently selected ", false,
                false, true},
        RowCase{"TextValue", sleepTimer("1", kTitles), "Sleep Timer", "Currently selected ", false,
                false, true},
        RowCase{"SwitchWithoutOptions",
                {{"key", "translation"},
                 {"bool", true},
                 {"value", false},
                 {"title", "Translation"},
                 {"detail", "Show translation in articles"}},
                "Translation",
                "Show translation in articles",
                true,
                false,
                false},
        // Texts from the file are shown as they are, markup included.
        RowCase{"MarkupIsText",
                {{"key", "x"}, {"value", true}, {"title", "<b>Bold</b>"}, {"detail", "a & b"}},
                "<b>Bold</b>",
                "a & b",
                true,
                true,
                false}),
    [](const ::testing::TestParamInfo<RowCase>& p) { return std::string(p.param.name); });

TEST(SettingOptionsTest, RowTextsUseTitlesOnlyWhenTheyMatchTheOptionsOneForOne) {
    const QStringList options{"en", "zh-hans", "ja"};
    // Titles are used only when there is one per option; with one title for three options, row 0
    // shows en.
    EXPECT_EQ(SettingOptions::rowText(options, QStringList{"English", "Chinese", "Japanese"}, 2),
              "Japanese");
    EXPECT_EQ(SettingOptions::rowText(options, QStringList{"English"}, 0), "en");
    EXPECT_EQ(SettingOptions::rowText(options, std::nullopt, 1), "zh-hans");
    // Without titles, an index past the end or a negative index gives empty text.
    EXPECT_EQ(SettingOptions::rowText(options, std::nullopt, 3), "");
    EXPECT_EQ(SettingOptions::rowText(options, std::nullopt, -1), "");
}

TEST(SettingOptionsTest, MalformedListsReadAsWhatTheyHold) {
    const QVariantMap item{{"options", QVariantList{"a", 5, QVariantMap()}},
                           {"optionsTitle", "not a list"},
                           {"value", 1}};
    // Entries that are not strings read as empty text, and a titles value that is not a list reads
    // as no titles.
    EXPECT_EQ(SettingOptions::options(item), (QStringList{"a", "", ""}));
    EXPECT_FALSE(SettingOptions::titles(item).has_value());
    // Value 1 picks index 1, even though that entry is not a string.
    EXPECT_EQ(SettingOptions::chosenOption(item), 1);
    // An options value that is not a list gives no chosen option.
    EXPECT_FALSE(SettingOptions::chosenOption({{"options", "x"}, {"value", 0}}).has_value());
}

TEST(SettingOptionsTest, PlayerBarLayoutOfTheValueOrTheDefault) {
    const QVariantList layouts{"favorite,startLoop,endLoop,play,video,replay,rewind5",
                               "favorite,translate,video,play,replay,rewind10,rewind5",
                               "favorite,startLoop,endLoop,play,video,rewind10,replay",
                               "favorite,video,next,play,rewind20,rewind10,rewind5"};
    const QStringList fallback = SettingOptions::defaultPlayerBarLayout();
    // Integer values from 0 to 3 pick that layout; 4, -1, the text "2" and no value all fall back
    // to the default.
    const struct {
        QVariant value;
        QStringList expected;
    } cases[] = {
        {3, {"favorite", "video", "next", "play", "rewind20", "rewind10", "rewind5"}},
        {0, {"favorite", "startLoop", "endLoop", "play", "video", "replay", "rewind5"}},
        {4, fallback},
        {-1, fallback},
        {"2", fallback},
        {QVariant(), fallback},
    };
    for (const auto& c : cases) {
        const QVariantMap item{{"options", layouts}, {"value", c.value}};
        EXPECT_EQ(SettingOptions::playerBarLayout(item), c.expected)
            << c.value.toString().toStdString();
    }
    // The default is a fixed seven-button layout, not one of the listed options.
    EXPECT_EQ(fallback,
              (QStringList{"translate", "video", "next", "play", "rewind5", "rewind10", "replay"}));
}

TEST(MiscFunctionItemTest, SixRowsInOrderWithTheirButtonsAndValues) {
    // The two arguments become the details of the last two rows.
    const QList<MiscFunctionItem> rows = MiscFunctionItem::load("12.35MB", "1.0.0");
    ASSERT_EQ(rows.size(), 6);
    QStringList titles, functions, buttons, details;
    for (const MiscFunctionItem& row : rows) {
        titles << row.titleText();
        functions << row.function;
        // Rows without a button record "-", so the list keeps one entry per row.
        buttons << (row.hasButton() ? row.buttonText() : QString("-"));
        details << row.detailText();
    }
    EXPECT_EQ(titles, (QStringList{"Restore Deleted", "Review Us", "About", "Clear Cache",
                                   "Storage Space Used", "Software Version"}));
    EXPECT_EQ(functions,
              (QStringList{"restoreDeleted", "reviewUs", "aboutUs", "clearCache", "", ""}));
    EXPECT_EQ(buttons, (QStringList{"Restore", "Review Us", "About", "Clear Cache", "-", "-"}));
    EXPECT_EQ(details, (QStringList{"Channels & Article Items", "On our web site, in your browser",
                                    "", "Delete All downloaded files", "12.35MB", "1.0.0"}));
}

} // namespace
