/*
 * Tests the player bar layout's geometry and its reading of settings. Slot frames are checked as a
 * function of the bar width. The seven button ids are chosen from the general/playerBar setting,
 * with a fallback for any malformed value. Ids are then mapped to frames: an unknown id leaves its
 * slot empty, and a repeated id keeps its later slot. setPlayerBarItem edits the stored user
 * settings in place, so idsFromSettings reads them as a loaded settings file would.
 */
#include "reader/PlayerBarLayout.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Sets fields of the "general"/"playerBar" item as the settings file holds them.
void setPlayerBarItem(GlobalVariables& g, const QVariantMap& fields) {
    // Works on a copy of the general list and writes it back at the end, because the list and maps
    // taken from QVariants are copies. Only the item keyed playerBar changes; the given fields
    // overwrite or add to its own.
    QVariantList general = g.settings().userSettings.value("general").toList();
    for (QVariant& element : general) {
        QVariantMap item = element.toMap();
        if (item.value("key") != "playerBar")
            continue;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            item[it.key()] = it.value();
        element = item;
    }
    g.settings().userSettings["general"] = general;
}

} // namespace

TEST(PlayerBarLayoutTest, SlotsFollowTheWidth) {
    const auto frames = PlayerBarLayout::slotFrames(320);
    // The slot pitch is width * 31 / 224, which is about 44.2857 at 320. A 36-wide frame is
    // centred in a pitch that starts at 5, so x = 5 + (44.2857 - 36) / 2 = 9.142857, and each
    // later slot adds 44.2857.
    const double step = 320 * 31.0 / 224;
    EXPECT_NEAR(frames[0].x(), 5 + (step - 36) / 2, 1e-9);
    EXPECT_NEAR(frames[0].x(), 9.142857, 1e-6);
    EXPECT_NEAR(frames[1].x(), 53.428571, 1e-6);
    EXPECT_NEAR(frames[2].x(), 97.714286, 1e-6);
    for (int i = 0; i < PlayerBarLayout::kSlots; ++i) {
        EXPECT_NEAR(frames[i].x() - frames[0].x(), step * i, 1e-9);
        // y and size stay fixed whatever the width; only x scales.
        EXPECT_EQ(frames[i].y(), 33);
        EXPECT_EQ(frames[i].size(), QSizeF(36, 36));
    }
    // The seven slots stay inside the bar at any width.
    const auto wide = PlayerBarLayout::slotFrames(1024);
    // At 1024 the pitch is about 141.71, so slot 6 starts near 908.1 and ends near 944.1, short of
    // 1024.
    EXPECT_LT(wide[6].right(), 1024);
}

TEST(PlayerBarLayoutTest, SettingValuesGiveSevenIdsOrTheDefault) {
    const QStringList fallback{"translate", "video",    "next",  "play",
                               "rewind5",   "rewind10", "replay"};
    struct Case {
        const char* name;
        QVariantMap fields;
        QStringList expected;
    };
    // value picks an option by index. A non-number, an index outside the options, or an option
    // that does not split into exactly seven ids gives the fallback order. An unknown name is kept
    // in its slot.
    const QList<Case> cases{
        {"chosen option",
         {{"value", 3}},
         QStringList{"favorite", "video", "next", "play", "rewind20", "rewind10", "rewind5"}},
        {"first option",
         {{"value", 0}},
         QStringList{"favorite", "startLoop", "endLoop", "play", "video", "replay", "rewind5"}},
        {"value not a number", {{"value", "third"}}, fallback},
        {"value past the options", {{"value", 12}}, fallback},
        {"negative value", {{"value", -1}}, fallback},
        {"six ids",
         {{"value", 0}, {"options", QStringList{"play,next,video,replay,rewind5,rewind10"}}},
         fallback},
        {"eight ids",
         {{"value", 0},
          {"options", QStringList{"play,next,video,replay,rewind5,rewind10,rewind20,favorite"}}},
         fallback},
        {"unknown name kept in its slot",
         {{"value", 0}, {"options", QStringList{"play,next,radio,replay,rewind5,rewind10,video"}}},
         QStringList{"play", "next", "radio", "replay", "rewind5", "rewind10", "video"}},
    };
    for (const Case& c : cases) {
        // A fresh environment for each case, so one case's settings never reach the next.
        TestEnvironment env;
        GlobalVariables& g = env.startGlobals();
        setPlayerBarItem(g, c.fields);
        EXPECT_EQ(PlayerBarLayout::idsFromSettings(g), c.expected) << c.name;
    }
}

TEST(PlayerBarLayoutTest, WithoutTheSettingTheDefaultOrderShows) {
    // Both a null variant and an empty string give defaultIds.
    EXPECT_EQ(PlayerBarLayout::idsFromSetting(QVariant()), PlayerBarLayout::defaultIds());
    EXPECT_EQ(PlayerBarLayout::idsFromSetting(QString()), PlayerBarLayout::defaultIds());
}

TEST(PlayerBarLayoutTest, UnknownIdLeavesItsSlotEmpty) {
    const QStringList ids{"play", "next", "radio", "replay", "rewind5", "rewind10", "video"};
    const auto frames = PlayerBarLayout::slotFrames(320);
    const QMap<QString, QRectF> placed = PlayerBarLayout::placements(ids, 320);
    // Seven ids with one unknown place six buttons; radio's slot 2 gets none, and favorite, named
    // nowhere, gets no frame.
    EXPECT_EQ(placed.size(), 6);
    EXPECT_EQ(placed.value("play"), frames[0]);
    EXPECT_EQ(placed.value("replay"), frames[3]);
    EXPECT_EQ(placed.value("video"), frames[6]);
    for (const QRectF& frame : placed)
        EXPECT_NE(frame, frames[2]);
    EXPECT_FALSE(placed.contains("favorite"));
}

TEST(PlayerBarLayoutTest, ButtonNamedTwiceTakesTheLaterSlot) {
    const QStringList ids{"play", "next", "video", "replay", "rewind5", "rewind10", "play"};
    const QMap<QString, QRectF> placed = PlayerBarLayout::placements(ids, 448);
    // play is named twice, so six distinct buttons are placed, and play lands in the later slot,
    // index 6.
    EXPECT_EQ(placed.size(), 6);
    EXPECT_EQ(placed.value("play"), PlayerBarLayout::slotFrames(448)[6]);
}
