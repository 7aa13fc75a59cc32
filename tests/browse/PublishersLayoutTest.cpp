#include "browse/PublishersLayout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    int records;
    DeviceIdiom idiom;
    int shown;     // buttons made for the records
    int rowHeight; // of the row once the shown records are the home screen's
};

class PublishersLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PublishersLayoutTable, ButtonsAndRowHeight) {
    const LayoutCase c = GetParam();
    const int shown = PublishersLayout::shownCount(c.records, c.idiom);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(PublishersLayout::rowHeight(shown, c.idiom), c.rowHeight);
}

// A phone drops the last record of an odd count; a tablet keeps all, one per
// row, with the height of an even count.
INSTANTIATE_TEST_SUITE_P(
    ZeroToFive, PublishersLayoutTable,
    ::testing::Values(
        LayoutCase{0, DeviceIdiom::Phone, 0, 8}, LayoutCase{1, DeviceIdiom::Phone, 0, 8},
        LayoutCase{2, DeviceIdiom::Phone, 2, 76}, LayoutCase{3, DeviceIdiom::Phone, 2, 76},
        LayoutCase{4, DeviceIdiom::Phone, 4, 144}, LayoutCase{5, DeviceIdiom::Phone, 4, 144},
        LayoutCase{0, DeviceIdiom::Tablet, 0, 0}, LayoutCase{1, DeviceIdiom::Tablet, 1, 136},
        LayoutCase{2, DeviceIdiom::Tablet, 2, 136}, LayoutCase{3, DeviceIdiom::Tablet, 3, 272},
        LayoutCase{4, DeviceIdiom::Tablet, 4, 272}, LayoutCase{5, DeviceIdiom::Tablet, 5, 408}));

TEST(PublishersLayout, HeightOfAnOddCountBeforeThePhoneDropsOne) {
    EXPECT_EQ(PublishersLayout::rowHeight(5, DeviceIdiom::Phone), 212);
    EXPECT_EQ(PublishersLayout::rowHeight(1, DeviceIdiom::Phone), 76);
}

TEST(PublishersLayout, PhonePlacesTwoPerRowInWholePoints) {
    // (321.7 cut to 321 - 24) / 2 = 148 wide; the right one at 148 + 16.
    const QList<QRect> frames = PublishersLayout::buttonFrames(4, 321.7, DeviceIdiom::Phone);
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames[0], QRect(8, 8, 148, 60));
    EXPECT_EQ(frames[1], QRect(164, 8, 148, 60));
    EXPECT_EQ(frames[2], QRect(8, 76, 148, 60));
    EXPECT_EQ(frames[3], QRect(164, 76, 148, 60));
}

TEST(PublishersLayout, TabletPlacesOnePerRowEightFromEachSide) {
    const QList<QRect> frames = PublishersLayout::buttonFrames(5, 320, DeviceIdiom::Tablet);
    ASSERT_EQ(frames.size(), 5);
    EXPECT_EQ(frames[0], QRect(8, 8, 304, 60));
    EXPECT_EQ(frames[4], QRect(8, 8 + 4 * 68, 304, 60));
    // Every button lies inside the row made for the records.
    EXPECT_LE(frames[4].bottom(), PublishersLayout::rowHeight(5, DeviceIdiom::Tablet));
}

} // namespace
